/*
 * Builds and runs the service-sheet form. loadView lays out the top bar and a scrolling
 * ServiceFormPage and copies the page's widgets into this controller. viewDidLoad then wires the
 * character filters, return-key tags, check boxes, long-text editors, company and serial lookups,
 * and photos. Each appearance reloads the stored sheet, and takeOver fills the fields when a map
 * pick, an unfinished service or a QR scan asks for it. Edits go back to the store through
 * currentSheet, which pairs textFieldsInOrder and checkBoxes with the store's key lists by index.
 */
#include "servicesheet/form/ScrollServiceViewController.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/app/NotificationCenter.h"
#include "platform/cloud/Database.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Assets.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/ServiceSheetScreens.h"
#include "servicesheet/form/EdgeShadowLayer.h"
#include "servicesheet/form/FieldInputFilter.h"
#include "servicesheet/form/FieldUnderline.h"
#include "servicesheet/form/FormPhotos.h"
#include "servicesheet/form/ServiceFormPage.h"
#include "servicesheet/model/FormLookup.h"
#include "servicesheet/model/SheetPreviewCheck.h"
#include "servicesheet/model/SimilarCompany.h"
#include "servicesheet/popovers/LongTextEditors.h"
#include "servicesheet/popovers/SimilarCompanyHint.h"
#include "shell/OrientationLock.h"
#include "technician/TechnicianIdentity.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using platform::CheckBox;
using platform::FloatingLabelTextField;
using platform::Theme;

namespace {

// Fade length in milliseconds; it passes through platform::Animation::duration, which can shorten
// it to zero.
constexpr int otroFadeMs = 600;
// Extra room above the keyboard while a drop-down field is edited, for its list.
constexpr int listRoom = 90;

// An icon-only round bar button; the label is its only name, given both as accessible name and as
// tooltip.
QToolButton *barButton(QWidget *parent, const QString &name, const QString &icon, const QString &label)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setIcon(platform::Assets::icon(icon));
    button->setIconSize(QSize(26, 26));
    button->setFixedSize(42, 42);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 21px; background: transparent; }"
                       "QToolButton:pressed { background: rgba(0,0,0,0.08); }"));
    return button;
}

} // namespace

ScrollServiceViewController::ScrollServiceViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("ScrollServiceViewController"));
    setTitle(QStringLiteral("Hoja de servicio"));
}

ScrollServiceViewController::~ScrollServiceViewController()
{
    // Before the widgets go: a pop-over up at this moment holds their content.
    delete hint_;
    delete editors_;
}

// --- Layout -----------------------------------------------------------------------------------

void ScrollServiceViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("formBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#formBar { background: white; }"));
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(6, 0, 8, 0);
    barRow->setSpacing(2);
    auto *back
        = barButton(bar, QStringLiteral("AtrasButton"), QStringLiteral("back"), QStringLiteral("Atrás"));
    connect(back, &QToolButton::clicked, this, &ScrollServiceViewController::Atras);
    barRow->addWidget(back);
    auto *heading = new QLabel(QStringLiteral("Hoja de servicio"), bar);
    heading->setFont(Theme::font(18, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: #1F3A5F;"));
    barRow->addWidget(heading, 1);
    auto *map = barButton(bar, QStringLiteral("MapButton"), QStringLiteral("placeholder-filled-point"),
        QStringLiteral("Ubicar en el mapa"));
    connect(map, &QToolButton::clicked, this, &ScrollServiceViewController::MapIconPress);
    barRow->addWidget(map);
    auto *qr = barButton(bar, QStringLiteral("QRScanButton"), QStringLiteral("QrAlert1xy"),
        QStringLiteral("Llenar con código QR"));
    connect(qr, &QToolButton::clicked, this, &ScrollServiceViewController::QRScan);
    barRow->addWidget(qr);
    layout->addWidget(bar);

    scrollBgView = new QWidget(this);
    scrollBgView->setObjectName(QStringLiteral("scrollBgView"));
    auto *bgLayout = new QVBoxLayout(scrollBgView);
    bgLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollBgView, 1);

    scrollView = new QScrollArea(scrollBgView);
    scrollView->setObjectName(QStringLiteral("scrollView"));
    scrollView->setWidgetResizable(true);
    scrollView->setFrameShape(QFrame::NoFrame);
    // A tap on an option list would otherwise hand the focus to the page and end the field's
    // editing before its choice lands.
    scrollView->setFocusPolicy(Qt::NoFocus);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    bgLayout->addWidget(scrollView);

    // The page owns every form widget; the members below only point into it, so they are valid
    // only after loadView has run.
    auto *page = new ServiceFormPage;
    InnerScroll = page;
    column_ = page->column;
    Station = page->Station;
    ImageStatus = page->ImageStatus;
    Empresa = page->Empresa;
    RepeatedBtn = page->RepeatedBtn;
    Direccion = page->Direccion;
    Estado = page->Estado;
    Ciudad = page->Ciudad;
    Telefono = page->Telefono;
    Celular = page->Celular;
    Correo = page->Correo;
    SerialNum = page->SerialNum;
    Marca = page->Marca;
    Modelo = page->Modelo;
    Equipo = page->Equipo;
    Accesorios = page->Accesorios;
    Departamento = page->Departamento;
    Preventivo = page->Preventivo;
    Correctivo = page->Correctivo;
    Diagnostico = page->Diagnostico;
    Otro = page->Otro;
    OtroTexto = page->OtroTexto;
    Falla = page->Falla;
    FolioG = page->FolioG;
    DiasG = page->DiasG;
    Inspeccion = page->Inspeccion;
    Actividades = page->Actividades;
    Observaciones = page->Observaciones;
    addImage = page->addImage;
    pdfButton = page->pdfButton;
    connect(RepeatedBtn, &QToolButton::clicked, this, &ScrollServiceViewController::Repeated);
    connect(addImage, &QPushButton::clicked, this, &ScrollServiceViewController::AddImages);
    connect(pdfButton, &QPushButton::clicked, this, &ScrollServiceViewController::ButtonPDF);
    // setWidget puts the page inside the scroll area; with widgetResizable the page follows the
    // viewport's width, and the hidden scroll bars leave scrolling to touch or wheel.
    scrollView->setWidget(InnerScroll);
}

QList<CheckBox *> ScrollServiceViewController::checkBoxes() const
{
    // The order must match InProgressSheet::booleanKeys, because takeOver and currentSheet pair
    // box i with key i.
    return { Preventivo, Correctivo, Diagnostico, Otro };
}

// The fields in the order of the sheet's text keys.
QList<QLineEdit *> ScrollServiceViewController::textFieldsInOrder() const
{
    // takeOver and currentSheet pair entry i with textKeys().at(i), so inserting or moving a field
    // here shifts every key after it.
    return { Empresa, Direccion, Estado, Ciudad, Telefono, Celular, Correo, SerialNum, Marca, Modelo, Equipo,
        Accesorios, Departamento, OtroTexto, Falla, FolioG, DiasG, Inspeccion, Actividades, Observaciones };
}

// --- Life cycle -------------------------------------------------------------------------------

void ScrollServiceViewController::viewDidLoad()
{
    // Hidden until checkSimilarCompany finds a near match.
    RepeatedBtn->hide();
    hint_ = new SimilarCompanyHint(this, RepeatedBtn);
    // Lets eventFilter see presses on the page's empty area.
    InnerScroll->installEventFilter(this);

    auto &center = platform::NotificationCenter::defaultCenter();
    for (const QString &name :
        { platform::keyboard::willHideNotification, platform::keyboard::willChangeFrameNotification }) {
        // The captured name lets one handler tell a hide from a frame change.
        center.addObserver(
            this, name, [this, name](const QVariantMap &info) { KeyboardWithNotification(name, info); });
    }

    // Owned by scrollBgView, so no pointer to it is kept.
    new EdgeShadowLayer(
        scrollBgView, EdgeShadowLayer::Edge::Top, 25, QColor::fromRgbF(0.5, 0.5, 0.5, 0.2), Qt::transparent);

    // The form's own text handling, and its character filter, on every field but the company's,
    // which keeps the drop-down field's own; for the serial number the form takes the field's place.
    SerialNum->setOwnTextDelegate(false);
    SerialNum->setIsSearchEnable(false);
    for (QLineEdit *field : { static_cast<QLineEdit *>(Direccion), static_cast<QLineEdit *>(Estado),
             static_cast<QLineEdit *>(Ciudad), static_cast<QLineEdit *>(Telefono),
             static_cast<QLineEdit *>(Celular), static_cast<QLineEdit *>(Correo),
             static_cast<QLineEdit *>(SerialNum), static_cast<QLineEdit *>(Marca),
             static_cast<QLineEdit *>(Modelo), static_cast<QLineEdit *>(Equipo),
             static_cast<QLineEdit *>(Accesorios), static_cast<QLineEdit *>(Departamento),
             static_cast<QLineEdit *>(OtroTexto), static_cast<QLineEdit *>(Falla),
             static_cast<QLineEdit *>(FolioG), static_cast<QLineEdit *>(DiasG) })
        wireTextField(field);

    // The tags drive textFieldShouldReturn's hop to tag + 1: Empresa gets 1 through Departamento
    // 13, then OtroTexto 15 through Observaciones 21.
    int tag = 1;
    for (QLineEdit *field : textFieldsInOrder()) {
        // No field has 14: the return key on Departamento (13) closes the keyboard.
        if (tag == 14)
            ++tag;
        field->setProperty("tag", tag++);
    }

    for (CheckBox *box : checkBoxes())
        connect(box, &QAbstractButton::clicked, this, [this, box] { didTapCheckBox(box); });
    // Starts hidden without a fade; takeOver shows it again when a restored sheet has Otro ticked.
    showOtroTexto(false, false);

    // Their mouse releases are caught in eventFilter, which opens the long-text editor in place of
    // editing the field inline.
    for (FloatingLabelTextField *field : { Inspeccion.data(), Actividades.data(), Observaciones.data() })
        field->installEventFilter(this);
    editors_ = new LongTextEditors(this);
    editors_->addEditor(Inspeccion, QStringLiteral("Inspección del equipo"));
    editors_->addEditor(Actividades, QStringLiteral("Actividades realizadas en el equipo"));
    editors_->addEditor(Observaciones, QStringLiteral("Observaciones del equipo"));
    // Whatever the editor hands back is stored at once.
    editors_->onTextTaken([this](QLineEdit *) { saveSheetOnListClose(); });

    Empresa->setParentController(InnerScroll);
    SerialNum->setParentController(InnerScroll);
    // Each underline is parented to its field, so it lives as long as the field.
    empresaLine_ = new FieldUnderline(Empresa);
    serialLine_ = new FieldUnderline(SerialNum);
    lookup_ = new FormLookup(platform::cloud::Database::database().reference(), this);
    attachLookupCallbacks();

    // The radius is half of Station's height at this moment, giving rounded ends; a later height
    // change leaves it as it was.
    Station->setStyleSheet(QStringLiteral("#Station { background: %1; border-radius: %2px; }")
                               .arg(Theme::accentTint().name())
                               .arg(Station->height() / 2));
    setSectionIcon(QStringLiteral("ad_doc"));
    photos_ = new FormPhotos(this, addImage);

    // Escape closes both option lists through handleSwipe.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &ScrollServiceViewController::handleSwipe);
}

void ScrollServiceViewController::viewWillAppear(bool)
{
    if (auto *nav = navigationController())
        nav->setNavigationBarHidden(true);
}

void ScrollServiceViewController::viewDidAppear(bool)
{
    ref = platform::cloud::Database::database().reference();
    NumSeries.clear();
    // The names are also kept in empresas, which checkSimilarCompany compares against.
    lookup_->observeCompanies([this](const QStringList &names) {
        empresas = names;
        // An empty node leaves the options as they were.
        if (!names.isEmpty()) {
            Empresa->setOptionArray(names);
            Empresa->setDataArray(names);
        }
    });
    // Loaded before takeOver, which takes field text only from sheetR.
    sheetR = InProgressSheet::load();
    nameR = InProgressSheet::readText(QStringLiteral("NameDefault"));
    apellidoR = InProgressSheet::readText(QStringLiteral("ApellidoDefault"));
    // Released again in viewWillDisappear.
    lockScreenOrientation(2, 1);
    takeOver();
}

void ScrollServiceViewController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}

void ScrollServiceViewController::takeOver()
{
    const bool current = InProgressSheet::readBool(InProgressSheet::CurrentService);
    qCDebug(lcSheet).noquote() << "¿voy a recuperar la hoja? \n" << (current ? "true" : "false");
    const bool map = InProgressSheet::readBool(InProgressSheet::MapSelect);
    qCDebug(lcSheet) << "MapSelect" << map;
    // A map pick restores only the four address fields, whatever the other flags say, and the flag
    // is removed so this happens once.
    if (map) {
        Empresa->setText(sheetR.text(InProgressSheet::Empresa));
        Direccion->setText(sheetR.text(InProgressSheet::Direccion));
        Estado->setText(sheetR.text(InProgressSheet::Estado));
        Ciudad->setText(sheetR.text(InProgressSheet::Ciudad));
        InProgressSheet::remove(InProgressSheet::MapSelect);
    }
    const bool qr = InProgressSheet::readBool(InProgressSheet::QrScanData);
    // With neither flag set, the other fields keep what they show. A QR flag alone still restores
    // the whole sheet.
    if (!current && !qr)
        return;
    const QStringList keys = InProgressSheet::textKeys();
    const QList<QLineEdit *> fields = textFieldsInOrder();
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(sheetR.text(keys.at(i)));
    const QStringList booleans = InProgressSheet::booleanKeys();
    const QList<CheckBox *> boxes = checkBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes.at(i)->setChecked(sheetR.boolean(booleans.at(i)));
    // A restored "Otro" shows its text, which is part of the sheet like every other field.
    showOtroTexto(Otro->isChecked(), false);
    // Only the QR flag is cleared here; CurrentService is left as it was.
    InProgressSheet::remove(InProgressSheet::QrScanData);
}

// --- Saves ------------------------------------------------------------------------------------

InProgressSheet ScrollServiceViewController::currentSheet() const
{
    // Built fresh from the widgets, so every save writes each field and box exactly as shown now.
    InProgressSheet sheet;
    const QStringList keys = InProgressSheet::textKeys();
    const QList<QLineEdit *> fields = textFieldsInOrder();
    for (int i = 0; i < fields.size(); ++i)
        sheet.setText(keys.at(i), fields.at(i)->text());
    const QStringList booleans = InProgressSheet::booleanKeys();
    const QList<CheckBox *> boxes = checkBoxes();
    for (int i = 0; i < boxes.size(); ++i)
        sheet.setBoolean(booleans.at(i), boxes.at(i)->isChecked());
    return sheet;
}

void ScrollServiceViewController::saveSheetInProgress()
{
    currentSheet().saveAll();
}

void ScrollServiceViewController::saveSheetOnListClose()
{
    currentSheet().saveOnListClose();
    qCDebug(lcSheet) << "userD Guardado";
}

// --- Text fields ------------------------------------------------------------------------------

void ScrollServiceViewController::wireTextField(QLineEdit *field)
{
    // Both field kinds report the start and end of editing, but through signals of different
    // classes, hence the two branches; any other line edit gets only the filter and the return
    // key.
    FieldInputFilter::install(field);
    if (auto *floating = qobject_cast<FloatingLabelTextField *>(field)) {
        connect(floating, &FloatingLabelTextField::editingBegan, this,
            [this, field] { textFieldDidBeginEditing(field); });
        connect(floating, &FloatingLabelTextField::editingEnded, this,
            &ScrollServiceViewController::saveSheetInProgress);
    } else if (auto *dropDown = qobject_cast<DropDownScroll *>(field)) {
        connect(dropDown, &DropDownScroll::editingBegan, this,
            [this, field] { textFieldDidBeginEditing(field); });
        connect(
            dropDown, &DropDownScroll::editingEnded, this, &ScrollServiceViewController::saveSheetInProgress);
    }
    connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
}

void ScrollServiceViewController::textFieldShouldReturn(QLineEdit *field)
{
    // Ends editing and saves before looking for the next field. When no visible field has tag + 1,
    // the focus stays cleared, as after Departamento (13).
    endEditingInView();
    saveSheetInProgress();
    const int next = field->property("tag").toInt() + 1;
    QWidget *container = field->parentWidget();
    if (!container)
        return;
    // The search covers only the field's parent widget and its descendants, so a field with the
    // next tag in another container is not reached.
    const QList<QLineEdit *> candidates = container->findChildren<QLineEdit *>();
    for (QLineEdit *candidate : candidates) {
        // A hidden match does not move the hop on to a later tag; the search ends with no focus.
        if (candidate->property("tag").toInt() == next && candidate->isVisible()) {
            candidate->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ScrollServiceViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    const QList<QLineEdit *> client { Direccion, Estado, Ciudad, Telefono, Celular, Correo };
    const QList<QLineEdit *> equipment { Marca, Modelo, Equipo, Accesorios, Departamento, OtroTexto, Falla,
        FolioG, DiasG };
    if (client.contains(field)) {
        setSectionIcon(QStringLiteral("hospital"));
    } else if (equipment.contains(field)) {
        setSectionIcon(QStringLiteral("imac"));
    } else if (field == Inspeccion || field == Actividades || field == Observaciones) {
        // The three long-text fields each pick their own icon: research, tools-1 or binoculars.
        setSectionIcon(field == Inspeccion ? QStringLiteral("research")
                : field == Actividades     ? QStringLiteral("tools-1")
                                           : QStringLiteral("binoculars"));
        // The editor's text takes over the keyboard: the field edited before ends here (and is
        // saved), so that closing the editor hands the keyboard back to no field.
        endEditingInView();
        editors_->open(field);
    }
}

void ScrollServiceViewController::setSectionIcon(const QString &name)
{
    sectionIcon_ = name;
    // The name is stored even when the label is gone.
    if (ImageStatus)
        ImageStatus->setPixmap(platform::Assets::pixmap(name, QSize(36, 36)));
}

void ScrollServiceViewController::endEditingInView()
{
    QWidget *focused = QApplication::focusWidget();
    // Only focus inside this form is cleared; a widget elsewhere in the window keeps it.
    if (focused && isAncestorOf(focused))
        focused->clearFocus();
}

void ScrollServiceViewController::EndEditing()
{
    saveSheetInProgress();
    endEditingInView();
}

bool ScrollServiceViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (FloatingLabelTextField *field :
            { Inspeccion.data(), Actividades.data(), Observaciones.data() }) {
            // A release on one of the three long-text fields opens its editor and is consumed, so
            // the field does not take it as an edit.
            if (watched == field) {
                textFieldDidBeginEditing(field);
                return true;
            }
        }
    }
    // A tap on the page itself ends the editing; one that lands on anything on it (a field, a
    // card, an open option list) passes by the page first and is left to that.
    if (watched == InnerScroll && event->type() == QEvent::MouseButtonPress
        && !InnerScroll->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
        EndEditing();
    return ViewController::eventFilter(watched, event);
}

void ScrollServiceViewController::KeyboardWithNotification(const QString &name, const QVariantMap &userInfo)
{
    qCDebug(lcSheet) << "teclado";
    // The keyboard frame comes in window coordinates; only its top-left corner is mapped into this
    // view, and its size is kept.
    const QRect end = userInfo.value(platform::keyboard::frameEndKey).toRect();
    const QRect converted(window() ? mapFrom(window(), end.topLeft()) : end.topLeft(), end.size());
    qCDebug(lcSheet) << "El endframe es " << end << converted.bottom();
    // Hiding sets the inset to zero. Otherwise it is the keyboard's height, plus listRoom while a
    // drop-down field has focus: a keyboard 300 high gives 390 for Empresa or SerialNum and 300
    // for any other field.
    if (name == platform::keyboard::willHideNotification)
        insetBottom_ = 0;
    else if (Empresa->hasFocus() || SerialNum->hasFocus())
        insetBottom_ = converted.height() + listRoom;
    else
        insetBottom_ = converted.height();
    // The inset is added to the page's fixed bottom margin, so the scroll range grows enough to
    // bring the lowest fields above the keyboard.
    column_->setContentsMargins(
        screenstyle::pageMargin, 16, screenstyle::pageMargin, ServiceFormPage::pageBottom + insetBottom_);
}

// --- Check boxes ------------------------------------------------------------------------------

void ScrollServiceViewController::didTapCheckBox(CheckBox *box)
{
    if (box == Otro)
        showOtroTexto(Otro->isChecked(), true);
    // Kept at once: a box is a change like a keystroke and must survive a screen change.
    saveSheetOnListClose();
}

void ScrollServiceViewController::showOtroTexto(bool shown, bool animated)
{
    // The field fades by its own drawing: a graphics effect inside the shadowed card would be drawn
    // away from the field, which would vanish from its place and leave marks on its neighbours.
    if (otroFade_)
        otroFade_->stop();
    const int duration = animated ? platform::Animation::duration(otroFadeMs) : 0;
    // Made visible before fading in, so the rising opacity can be seen.
    if (shown)
        OtroTexto->setVisible(true);
    // With animations off, or with animated false, the opacity and visibility are set at once.
    if (duration <= 0) {
        OtroTexto->setContentOpacity(shown ? 1 : 0);
        OtroTexto->setVisible(shown);
        return;
    }
    // No start value is given, so the fade starts from the current contentOpacity; a reversal
    // halfway through goes on from there.
    auto *fade = new QPropertyAnimation(OtroTexto, "contentOpacity", OtroTexto);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(shown ? 1.0 : 0.0);
    if (!shown) {
        // Hides the field only if Otro is still unticked when the fade ends.
        connect(fade, &QAbstractAnimation::finished, OtroTexto, [this] {
            if (!Otro->isChecked())
                OtroTexto->setVisible(false);
        });
    }
    otroFade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// --- Lookup -----------------------------------------------------------------------------------

void ScrollServiceViewController::attachLookupCallbacks()
{
    // A chosen option starts a lookup. Opening a list thickens its underline and sets the section
    // icon. Closing it saves, thins the line and, for the company, checks for a similar name.
    Empresa->onOptionSelected([this](const QString &text, int, int) { companyChosen(text); });
    Empresa->onListWillShow([this] {
        empresaLine_->thicken();
        setSectionIcon(QStringLiteral("hospital"));
    });
    Empresa->onListWillHide([this] {
        saveSheetOnListClose();
        // Checked on close, so the verdict sees the final typed or chosen name.
        checkSimilarCompany();
        empresaLine_->thin();
    });
    SerialNum->onOptionSelected([this](const QString &text, int, int) { serialChosen(text); });
    Empresa->onListDidHide([this] {
        if (Empresa->hasFocus())
            Empresa->clearFocus();
    });
    SerialNum->onListDidHide([this] {
        if (SerialNum->hasFocus())
            SerialNum->clearFocus();
    });
    SerialNum->onListWillShow([this] {
        serialLine_->thicken();
        setSectionIcon(QStringLiteral("imac"));
    });
    SerialNum->onListWillHide([this] {
        saveSheetOnListClose();
        endEditingInView();
        serialLine_->thin();
    });
}

void ScrollServiceViewController::companyChosen(const QString &name)
{
    // The previous company's serials are dropped before the new lookup answers.
    NumSeries.clear();
    lookup_->chooseCompany(
        name,
        [this](const QHash<QString, QString> &fields) {
            // Filled by position against FormLookup::companyFields, so the two lists must keep the
            // same order.
            const QList<QLineEdit *> targets { Direccion, Estado, Ciudad, Telefono, Celular, Correo };
            for (int i = 0; i < targets.size(); ++i)
                targets.at(i)->setText(fields.value(FormLookup::companyFields().at(i)));
            saveSheetOnListClose();
        },
        [this](const QStringList &serials) {
            NumSeries = serials;
            // An empty answer leaves the previous serial options in the list, even though
            // NumSeries is now empty.
            if (!serials.isEmpty()) {
                SerialNum->setOptionArray(serials);
                SerialNum->setDataArray(serials);
            }
        });
}

void ScrollServiceViewController::serialChosen(const QString &serial)
{
    // The company is read at the moment of choice, as the field shows it then.
    lookup_->chooseSerial(Empresa->text(), serial, [this](const QHash<QString, QString> &fields) {
        Equipo->setText(fields.value(QStringLiteral("Equipo")));
        Marca->setText(fields.value(QStringLiteral("Marca")));
        Modelo->setText(fields.value(QStringLiteral("Modelo")));
        saveSheetOnListClose();
    });
    qCDebug(lcSheet) << "select";
}

void ScrollServiceViewController::checkSimilarCompany()
{
    switch (similarcompany::check(Empresa->text(), empresas)) {
    case similarcompany::Verdict::Similar:
        RepeatedBtn->show();
        hint_->show();
        break;
    case similarcompany::Verdict::NotSimilar:
        RepeatedBtn->hide();
        break;
    // An unchanged verdict leaves the button as it was.
    case similarcompany::Verdict::Unchanged:
        break;
    }
}

void ScrollServiceViewController::Repeated()
{
    hint_->show();
}

void ScrollServiceViewController::handleSwipe()
{
    Empresa->dismissOptionList();
    SerialNum->dismissOptionList();
}

// --- Photos and navigation --------------------------------------------------------------------

void ScrollServiceViewController::AddImages()
{
    // Saved before the photo flow, which may cover the form.
    saveSheetInProgress();
    photos_->AddImages();
}

void ScrollServiceViewController::ButtonPDF()
{
    saveSheetInProgress();
    // True when at least one of the four service-type boxes is ticked.
    bool anyType = false;
    for (CheckBox *box : checkBoxes())
        anyType = anyType || box->isChecked();
    // A returned problem is shown and stops the preview; no problem lets it go ahead. A missing
    // technician prefix is passed as an empty string.
    if (const auto problem = checkSheetForPreview(
            Empresa->text(), SerialNum->text(), anyType, TechnicianIdentity::prefix().value_or(QString()))) {
        auto *alert = new platform::AlertView(problem->title, problem->description, problem->imageName, 0);
        alert->addButton(QStringLiteral("Ok"), 1, [] {});
        alert->show(this);
        return;
    }
    // Kept in a member so prepareForSegue can hand the photos to the PDF screen.
    ImageDataArray = photos_->photosForPreview();
    qCDebug(lcSheet) << "ImageDataArray es" << ImageDataArray.size() << "fotos";
    performSegue(QLatin1String(servicesheetscreens::toPdf), this);
}

void ScrollServiceViewController::prepareForSegue(const platform::StoryboardSegue &segue)
{
    // Only the PDF segue carries the photos, under the property DataImage; the map and QR segues
    // set nothing here.
    if (segue.identifier() == QLatin1String(servicesheetscreens::toPdf) && segue.destination())
        segue.destination()->setProperty("DataImage", QVariant::fromValue(ImageDataArray));
}

void ScrollServiceViewController::MapIconPress()
{
    // The whole sheet, not only the company: the map picker's return restores the form from the
    // store, and nothing typed or chosen may be lost on the way.
    saveSheetOnListClose();
    performSegue(QLatin1String(servicesheetscreens::toTheMap), this);
}

void ScrollServiceViewController::QRScan()
{
    // Saved so the stored sheet is current while the QR screen is up.
    saveSheetOnListClose();
    performSegue(QLatin1String(servicesheetscreens::scQRData), this);
}

void ScrollServiceViewController::Atras()
{
    // Focus is dropped first, so no field is left editing while the form leaves.
    endEditingInView();
    // Judged on what is stored now, not on the sheet as it was when the form appeared: a sheet
    // begun on an empty form is unfinished too, and must be restored or asked about next time.
    if (!InProgressSheet::load().isEmpty())
        InProgressSheet::writeBool(InProgressSheet::CurrentService, true);
    leave();
}

void ScrollServiceViewController::leave()
{
    // A presented form is dismissed. A pushed one is popped only when it is the top of the
    // navigation stack, so another screen is never popped in its place; if neither holds, nothing
    // happens.
    if (presentingViewController()) {
        dismiss(true);
        return;
    }
    if (platform::NavigationController *nav = navigationController(); nav && nav->topViewController() == this)
        nav->popViewController(true);
}
