/*
 * Lets a technician tie the label saved under "QrReaded" to one equipment. The screen has a
 * company picker fed live from the database, a serial picker filled from the chosen company's
 * equipment, a details panel and an Asociar button. Choosing a company resets everything below it
 * and bumps generation counters, so late replies from earlier choices are ignored. Asociar checks
 * the connection and reads the equipment and the label's current link once each. decide then
 * refuses, does nothing, or asks before write stores both records in one update and closes the
 * screens.
 */
#include "documents/qrregistry/QrRegisterViewController.h"

#include "common/ApplyCardShadow.h"
#include "common/ConfirmLiveSession.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "common/dropdown/DropDownScroll.h"
#include "documents/model/QrCodeKey.h"
#include "documents/model/QrLink.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/ui/WrapLabel.h"
#include "servicesheet/model/EmpresaKey.h"
#include "servicesheet/model/FormLookup.h"
#include "shell/OrientationLock.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;

namespace {

// Builds the path "Servicio/<company key>/Equipos/<serial>": the company goes through empresaKey,
// while the serial is used as given.
DatabaseReference equipmentRef(const QString &empresa, const QString &serial)
{
    return Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .childKey(empresaKey(empresa))
        .child(QStringLiteral("Equipos"))
        .childKey(serial);
}

// A value that is not text reads as empty, so a details label never shows a number or a map.
QString textOf(const QVariantMap &map, const QString &key)
{
    const QVariant v = map.value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// The fixed 96x40 left half of a details row; its rounded left corners meet the value label's
// rounded right corners in the grid.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::font(13, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: white; background: #1C2533; border-top-left-radius: 10px;"
                                        " border-bottom-left-radius: 10px; padding: 0 12px;"));
    label->setFixedSize(96, 40);
    return label;
}

} // namespace

QrRegisterViewController::QrRegisterViewController(QWidget *parent)
    : ViewController(parent)
    , QrReaded(platform::UserDefaults::standard().string(QStringLiteral("QrReaded")).value_or(QString()))
{
    setTitle(QStringLiteral("Registrar QR"));
}

QrRegisterViewController::~QrRegisterViewController() = default;

void QrRegisterViewController::viewDidLoad()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const screenstyle::ModalHeader header = screenstyle::makeModalHeader(
        this, QStringLiteral("Registrar etiqueta QR"), QStringLiteral("DismissButton"));
    connect(header.close, &QPushButton::clicked, this, &QrRegisterViewController::DismissButton);
    layout->addWidget(header.widget);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("qrRegisterBody"));
    auto *box = new QVBoxLayout(body);
    box->setContentsMargins(20, 20, 20, 24);
    box->setSpacing(16);

    QFrame *codeCard = screenstyle::makeCard(body, QStringLiteral("codeCard"));
    auto *codeBox = new QVBoxLayout(codeCard);
    const int pad = screenstyle::cardPadding;
    codeBox->setContentsMargins(pad, pad - 4, pad, pad - 4);
    QLabel *codeTitle = screenstyle::makeSectionTitle(QStringLiteral("ETIQUETA LEÍDA"), codeCard);
    // The label as printed, whatever form its key takes in the database.
    // A web address has no spaces to break at: it wraps inside its words rather than being cut.
    codeLabel = new platform::WrapLabel(qrCodeFromKey(QrReaded), codeCard);
    codeLabel->setObjectName(QStringLiteral("codeLabel"));
    codeLabel->setFont(Theme::font(16, QFont::DemiBold));
    codeBox->addWidget(codeTitle);
    codeBox->addWidget(codeLabel);
    box->addWidget(codeCard);

    BuscarEmpresa = new DropDownScroll(body);
    BuscarEmpresa->setObjectName(QStringLiteral("BuscarEmpresa"));
    BuscarEmpresa->setPlaceholderText(QStringLiteral("Empresa"));
    BuscarEmpresa->setTitulo(QStringLiteral("Empresa"));
    NSerieDropDw = new DropDownScroll(body);
    NSerieDropDw->setObjectName(QStringLiteral("NSerieDropDw"));
    NSerieDropDw->setPlaceholderText(QStringLiteral("Número de serie"));
    NSerieDropDw->setTitulo(QStringLiteral("Número de serie"));
    for (DropDownScroll *field : { BuscarEmpresa, NSerieDropDw }) {
        field->setMinimumFontSize(4);
        field->setAdjustsFontSizeToFitWidth(true);
        field->setCheckMarkEnabled(false);
        // The app's own colours and touch-sized rows, as on the history's company picker.
        field->setTituloColor(Theme::accent());
        field->setSelectedRowColor(Theme::accentTint());
        field->setRowHeight(44);
        field->setTableFontSize(16);
        field->setParentController(this);
        field->setBorderWidth(1);
        field->setBorderColor(Theme::line());
        field->setCornerRadius(Theme::cardRadius);
        // The text sits low enough for the floating title to stand inside the border above it.
        field->setTextMargins(12, 16, 12, 2);
        field->setFixedHeight(Theme::fieldHeight);
        box->addWidget(field);
    }
    // Both pickers start disabled: the company list opens once the companies arrive, and the
    // serial list once a company with equipment is chosen.
    BuscarEmpresa->setEnabled(false);
    NSerieDropDw->setEnabled(false);

    details = new QWidget(body);
    details->setObjectName(QStringLiteral("details"));
    auto *grid = new QGridLayout(details);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    const QString names[] = { QStringLiteral("Equipo"), QStringLiteral("Marca"), QStringLiteral("Modelo") };
    // Pointers to the members, so the loop fills DetailLbl1, DetailLbl2 and DetailLbl3 in the
    // order Equipo, Marca, Modelo.
    QLabel **values[] = { &DetailLbl1, &DetailLbl2, &DetailLbl3 };
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(caption(names[i], details), i, 0);
        // A long type, brand or model takes a second line rather than being cut.
        auto *value = new platform::WrapLabel(details);
        value->setObjectName(QStringLiteral("DetailLbl%1").arg(i + 1));
        value->setMinimumHeight(40);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setFont(Theme::font(15));
        value->setStyleSheet(
            QStringLiteral("color: #1C2533; background: white; border-top-right-radius: 10px;"
                           " border-bottom-right-radius: 10px; padding: 0 12px;"));
        *values[i] = value;
        grid->addWidget(value, i, 1);
    }
    // The details and the button stay hidden until a serial is chosen.
    details->hide();
    box->addWidget(details);
    box->addStretch(1);

    AsociarBtn = new platform::StyledButton(QStringLiteral("Asociar"), body);
    AsociarBtn->setObjectName(QStringLiteral("AsociarBtn"));
    AsociarBtn->hide();
    connect(AsociarBtn, &QPushButton::clicked, this, &QrRegisterViewController::AsociarButton);
    box->addWidget(AsociarBtn);
    layout->addWidget(body, 1);

    BuscarEmpresa->onOptionSelected([this](const QString &text, int, int) { companyChosen(text); });
    // empresaDrop marks the company list as open, so a press elsewhere closes it; closing the list
    // runs companyCheck.
    BuscarEmpresa->onListWillShow([this] { empresaDrop = true; });
    BuscarEmpresa->onListWillHide([this] { companyCheck(); });
    NSerieDropDw->onOptionSelected([this](const QString &text, int, int) { serialChosen(text); });

    // The offered companies follow the database while the screen is open, read as the form reads
    // them: the keys only, never the companies' equipment and services.
    auto *companies = new FormLookup(Database::database().reference(), this);
    companies->observeCompanies([this](const QStringList &shown) {
        // An empty reply keeps the previous choices and the picker's state, so an empty read never
        // wipes the offered list.
        if (shown.isEmpty())
            return;
        Empresas = shown;
        BuscarEmpresa->setOptionArray(Empresas);
        BuscarEmpresa->setEnabled(true);
    });
}

void QrRegisterViewController::viewDidAppear(bool)
{
    // The orientation lock is released in viewWillDisappear, so it never outlives the screen.
    lockScreenOrientation(2, 1);
}

void QrRegisterViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void QrRegisterViewController::companyCheck()
{
    // Text that names no offered company is wiped, so Asociar only ever reads a listed company or
    // nothing.
    if (!Empresas.contains(BuscarEmpresa->text()))
        BuscarEmpresa->setText(QString());
    empresaDrop = false;
}

void QrRegisterViewController::Tap()
{
    // Acts only while the company list is open; other presses pass on unchanged.
    if (!empresaDrop)
        return;
    BuscarEmpresa->clearFocus();
    BuscarEmpresa->dismissOptionList();
}

void QrRegisterViewController::mousePressEvent(QMouseEvent *event)
{
    // Runs before the base handler, so a press on the page background closes an open company list.
    Tap();
    ViewController::mousePressEvent(event);
}

void QrRegisterViewController::companyChosen(const QString &name)
{
    AsociarBtn->hide();
    details->hide();
    NumSeries.clear();
    NSerieDropDw->setText(QString());
    NSerieDropDw->setOptionArray({});
    NSerieDropDw->setEnabled(false);
    // Bumping the serial generation as well drops details still arriving for a serial of the
    // previous company.
    const quint64 generation = ++companyGeneration_;
    ++serialGeneration_;
    // observe keeps delivering while the screen lives, so later equipment changes refresh the
    // serials. The generation check silences observations left over from companies chosen earlier.
    Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .childKey(empresaKey(name))
        .child(QStringLiteral("Equipos"))
        .observe(this, [this, generation](const DataSnapshot &equipos) {
            // Only the company chosen last fills the serial numbers.
            if (generation != companyGeneration_)
                return;
            // Example: an Equipos node with keys A1 and B2 offers those two serials; a company
            // without equipment leaves the serial picker disabled.
            NumSeries = equipos.childKeys();
            NSerieDropDw->setOptionArray(NumSeries);
            NSerieDropDw->setEnabled(!NumSeries.isEmpty());
        });
}

void QrRegisterViewController::serialChosen(const QString &serial)
{
    // The button shows at once, and the details fill in when the equipment's reply arrives.
    AsociarBtn->show();
    const quint64 generation = ++serialGeneration_;
    DetailLbl1->clear();
    DetailLbl2->clear();
    DetailLbl3->clear();
    details->show();
    // The company is read from the picker at this moment; companyChosen has already cleared the
    // serial for any other company.
    equipmentRef(BuscarEmpresa->text(), serial)
        .observe(this, [this, generation](const DataSnapshot &equipment) {
            // A reply for an older serial, or a value that is not a map, leaves the cleared labels
            // as they are.
            if (generation != serialGeneration_ || !equipment.isMap())
                return;
            const QVariantMap map = equipment.toMap();
            DetailLbl1->setText(textOf(map, QStringLiteral("Equipo")));
            DetailLbl2->setText(textOf(map, QStringLiteral("Marca")));
            DetailLbl3->setText(textOf(map, QStringLiteral("Modelo")));
        });
}

void QrRegisterViewController::AsociarButton()
{
    const QString empresa = BuscarEmpresa->text();
    const QString serial = NSerieDropDw->text();
    // writing_ blocks a second tap while an update is in flight, and empty choices do nothing.
    if (writing_ || empresa.isEmpty() || serial.isEmpty())
        return;
    Database::database()
        .reference()
        .child(QStringLiteral(".info/connected"))
        .observeSingleEvent(this, [this, empresa, serial](const DataSnapshot &connected) {
            // The connection flag is checked first, so the decision never starts while the
            // database is unreachable.
            if (!connected.isBool() || !connected.toBool()) {
                showAlert(this, QStringLiteral("Sin Internet"), QStringLiteral("Intenta de nuevo más tarde"),
                    QStringLiteral("conexion_nube"), { closingAction(QStringLiteral("Ok")) });
                qCDebug(lcDocs) << "no conectado";
                return;
            }
            qCDebug(lcDocs) << "connected";
            // One read of the equipment and one of the label decide; a later change never asks again.
            equipmentRef(empresa, serial)
                .observeSingleEvent(this, [this, empresa, serial](const DataSnapshot &equipment) {
                    // The label is read only after the equipment. The equipment's value is copied
                    // into the callback, so decide receives both replies together.
                    Database::database()
                        .reference()
                        .child(QStringLiteral("QRDatabase"))
                        .childKey(QrReaded)
                        .observeSingleEvent(
                            this,
                            [this, empresa, serial, value = equipment.value()](
                                const DataSnapshot &link) { decide(empresa, serial, value, link.value()); },
                            [this](const CloudError &) {
                                // A failed label read ends here with an alert, and nothing is
                                // written.
                                showAlert(this, QStringLiteral("Etiqueta no válida"),
                                    QStringLiteral("No se puede registrar esta etiqueta."),
                                    QStringLiteral("ExMark1xy"), { closingAction(QStringLiteral("Ok")) });
                            });
                });
        });
}

void QrRegisterViewController::decide(
    const QString &empresa, const QString &serial, const QVariant &equipment, const QVariant &linkValue)
{
    // Counted on every call, including calls that stop because the equipment is not a map.
    ++decisions;
    // Without a map there is no equipment record to tie the label to, so nothing is asked or
    // written.
    if (equipment.typeId() != QMetaType::QVariantMap)
        return;
    const QString key = empresaKey(empresa);
    // A label already tied to another equipment stays with it: re-tying it here would leave that
    // equipment pointing at a label that no longer names it.
    if (const std::optional<QrLink> link = QrLink::fromValue(linkValue)) {
        // Companies are compared by their keys, so two names that give the same key count as the
        // same company. A link that already names this very equipment passes on.
        if (empresaKey(link->empresa) != key || link->serialNum != serial) {
            showAlert(this, QStringLiteral("Etiqueta en uso"),
                QStringLiteral("Esta etiqueta ya está registrada para el equipo %1 de %2.")
                    .arg(link->serialNum, link->empresa),
                QStringLiteral("ExMark1xy"), { closingAction(QStringLiteral("Ok")) });
            return;
        }
    }
    const QVariant current = equipment.toMap().value(QStringLiteral("QR"));
    const bool hasCode = current.typeId() == QMetaType::QString && !current.toString().isEmpty();
    // The equipment already holds this label, so there is nothing to write and no prompt.
    if (hasCode && current.toString() == QrReaded) {
        qCDebug(lcDocs) << "QR Exist";
        return;
    }
    // The prompt names the equipment type once its details have arrived, else the serial; the
    // company is shown by its key.
    const QString what = DetailLbl1->text().isEmpty() ? serial : DetailLbl1->text();
    // Both prompts lead to the same write. They differ only in wording and image: replace when a
    // different code is already stored.
    if (hasCode) {
        qCDebug(lcDocs) << "QR Exist"
                        << "Alerta de sustituir";
        showAlert(this, QStringLiteral("Sustituir Qr"),
            QStringLiteral("¿Desea sustituir QR para ") + what + QStringLiteral(" de ") + key
                + QStringLiteral("?"),
            QStringLiteral("ExMark1xy"),
            { closingAction(QStringLiteral("No")),
                { QStringLiteral("Sí"), [this, empresa, serial] { write(empresa, serial); } } });
    } else {
        qCDebug(lcDocs) << "Alerta de asociar";
        showAlert(this, QStringLiteral("Asociar Qr"),
            QStringLiteral("¿Desea asociar QR para ") + what + QStringLiteral(" de ") + key
                + QStringLiteral("?"),
            QStringLiteral("QrAlert1xy"),
            { closingAction(QStringLiteral("No")),
                { QStringLiteral("Sí"), [this, empresa, serial] { write(empresa, serial); } } });
    }
}

void QrRegisterViewController::write(const QString &empresa, const QString &serial)
{
    // When confirmLiveSession refuses, the screen returns before anything is built or written.
    if (!confirmLiveSession(this))
        return;
    // Example: label key K with company E and serial S1 gives "Servicio/<empresaKey of
    // E>/Equipos/S1/QR" set to K and "QRDatabase/K" set to {Empresa: E, SerialNum: S1}.
    const QVariantMap update = QrLink::registration(QrReaded, empresa, serial);
    if (update.isEmpty()) {
        showAlert(this, QStringLiteral("No se pudo registrar"),
            QStringLiteral("La empresa, el número de serie o la etiqueta no se pueden guardar así."),
            QStringLiteral("ExMark1xy"), { closingAction(QStringLiteral("Ok")) });
        return;
    }
    // writing_ and the loading state are cleared in the completion, on success and on error alike,
    // so a failed write can be retried.
    writing_ = true;
    AsociarBtn->setLoading(true);
    // Both records in one step, and the screens close only once it is stored.
    Database::database().reference().updateChildValues(
        update,
        [this](const CloudError &error) {
            writing_ = false;
            AsociarBtn->setLoading(false);
            if (error.isError()) {
                qCDebug(lcDocs) << "error" << error.message;
                showAlert(this, QStringLiteral("No se pudo registrar"),
                    QStringLiteral("La etiqueta no se guardó. Intenta de nuevo más tarde."),
                    QStringLiteral("ExMark1xy"), { closingAction(QStringLiteral("Ok")) });
                return;
            }
            qCDebug(lcDocs) << "success";
            closeBoth();
        },
        this);
}

void QrRegisterViewController::DismissButton()
{
    closeBoth();
}

void QrRegisterViewController::closeBoth()
{
    // When this screen was presented by a scanner that was itself presented, dismissing the
    // scanner's presenter closes both. Otherwise only this screen closes.
    if (platform::ViewController *scanner = presentingViewController()) {
        if (platform::ViewController *origin = scanner->presentingViewController()) {
            origin->dismiss(true);
            return;
        }
    }
    dismiss(true);
}
