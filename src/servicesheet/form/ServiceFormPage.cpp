/*
 * Builds the widget tree of the service-sheet form page and wires no signals. The constructor
 * makes a status row, calls the five card builders in screen order, and ends with the PDF button
 * and a closing stretch. Each builder creates its card, lays its controls out and stores them in
 * the public members, so the owner of the page can reach them after construction. Object names are
 * set on the controls, and the stylesheets here select widgets by those names. Small helpers in
 * the anonymous namespace give every text field, drop-down, required mark and card column the same
 * look.
 */
#include "servicesheet/form/ServiceFormPage.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/ui/Assets.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/form/FormPhotos.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::CheckBox;
using platform::FloatingLabelTextField;
using platform::Theme;

namespace {

// The floating title colour of every text field and drop-down on the page, whether selected or
// not.
const QColor titleBlue(0x1E, 0x6F, 0xD9);

// Makes one floating-label text field. The placeholder text is also its accessible name. Its title
// keeps the same blue when selected, so only the selected line turns to the accent colour.
FloatingLabelTextField *makeField(QWidget *parent, const QString &name, const QString &placeholder)
{
    auto *field = new FloatingLabelTextField(parent);
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setTitleColor(titleBlue);
    field->setSelectedTitleColor(titleBlue);
    field->setSelectedLineColor(Theme::accent());
    return field;
}

// Makes a drop-down with a light-gray placeholder and the same text as its blue title. A list
// height of 200 at rows of 40 is room for five rows.
DropDownScroll *makeDropDown(QWidget *parent, const QString &name, const QString &title)
{
    auto *field = new DropDownScroll(parent);
    field->setObjectName(name);
    field->setPlaceholderText(title);
    QPalette pal = field->palette();
    pal.setColor(QPalette::PlaceholderText, Qt::lightGray);
    field->setPalette(pal);
    field->setTituloColor(titleBlue);
    field->setTitulo(title);
    field->setMinimumHeight(Theme::fieldHeight);
    field->setRowHeight(40);
    field->setListHeight(200);
    field->setSelectedRowColor(Theme::accentTint());
    // The text line where the floating-label fields have theirs, and so the floating title too.
    field->setTextMargins(0, 20, 0, 8);
    return field;
}

// A tap anywhere on a card works like the card's button (its labels let mouse presses through).
class CardTap : public QObject
{
public:
    // The filter object is a child of the card, so it is deleted with the card. Only the card
    // itself is filtered, not its children.
    CardTap(QWidget *card, QAbstractButton *button)
        : QObject(card)
        , button_(button)
    {
        card->setCursor(Qt::PointingHandCursor);
        card->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only the release counts, so one tap clicks once. Every other event goes on as normal.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // button_ turns null if the button is destroyed first. A disabled button ignores the card
        // just as it would ignore a direct tap. In both cases the release is passed on.
        if (mouse->button() != Qt::LeftButton || !button_ || !button_->isEnabled())
            return false;
        // The release is consumed once the button has been clicked.
        button_->click();
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};

// The red star beside a required field or section, in the theme's error colour, with an accessible
// name of its own.
QLabel *requiredMark(QWidget *parent)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    mark->setFont(Theme::font(18, QFont::Bold));
    mark->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::error().name()));
    mark->setAccessibleName(QStringLiteral("Obligatorio"));
    return mark;
}

// The vertical layout inside each card except the photo card. It uses cardPadding at the sides, 14
// on top, 16 below and 6 between controls.
QVBoxLayout *cardColumn(QFrame *card)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(screenstyle::cardPadding, 14, screenstyle::cardPadding, 16);
    column->setSpacing(6);
    return column;
}

} // namespace

ServiceFormPage::ServiceFormPage(QWidget *parent)
    : QWidget(parent)
{
    // The ID selector in the stylesheet below matches this name, so the background colour applies
    // to the page alone and its children keep their own. WA_StyledBackground is what lets a plain
    // QWidget paint a stylesheet background.
    setObjectName(QStringLiteral("InnerScroll"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#InnerScroll { background: %1; }").arg(Theme::background().name()));
    column = new QVBoxLayout(this);
    // pageBottom leaves 28 below the last widget.
    column->setContentsMargins(screenstyle::pageMargin, 16, screenstyle::pageMargin, pageBottom);
    column->setSpacing(14);

    auto *status = new QHBoxLayout;
    status->setSpacing(12);
    // A fixed 64 by 52 box that holds ImageStatus centred. Nothing here sets its picture.
    Station = new QWidget(this);
    Station->setObjectName(QStringLiteral("Station"));
    Station->setAttribute(Qt::WA_StyledBackground);
    Station->setFixedSize(64, 52);
    auto *stationRow = new QHBoxLayout(Station);
    stationRow->setContentsMargins(0, 0, 0, 0);
    ImageStatus = new QLabel(Station);
    ImageStatus->setObjectName(QStringLiteral("ImageStatus"));
    ImageStatus->setAlignment(Qt::AlignCenter);
    stationRow->addWidget(ImageStatus);
    status->addWidget(Station);
    auto *intro = new QVBoxLayout;
    intro->setSpacing(2);
    auto *introTitle = new QLabel(QStringLiteral("Datos del servicio"), this);
    introTitle->setFont(Theme::font(Theme::titleSize, QFont::Bold));
    introTitle->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::text().name()));
    intro->addWidget(introTitle);
    intro->addWidget(screenstyle::makeCaption(QStringLiteral("Los campos con * son obligatorios."), this));
    // The stretch factor of 1 gives the title and caption all the width the status box leaves.
    status->addLayout(intro, 1);
    column->addLayout(status);

    // The builders append to column, so the call order is the order on screen.
    buildClientCard(column);
    buildEquipmentCard(column);
    buildServiceCard(column);
    buildReportCard(column);
    buildPhotoCard(column);

    pdfButton = new platform::StyledButton(QStringLiteral("Generar PDF"), this);
    // Its object name is ButtonPDF rather than the member's name, so a lookup by name must use
    // that string.
    pdfButton->setObjectName(QStringLiteral("ButtonPDF"));
    pdfButton->setMinimumHeight(Theme::controlHeight + 6);
    column->addSpacing(4);
    column->addWidget(pdfButton);
    // Any height the page has beyond its content goes below the button, so the cards stay packed
    // at the top.
    column->addStretch(1);
}

// A fixed order that buildServiceCard relies on to pair each box with its object name and grid
// cell. Called before the boxes exist, it returns null pointers.
QList<CheckBox *> ServiceFormPage::checkBoxes() const
{
    return { Preventivo, Correctivo, Diagnostico, Otro };
}

void ServiceFormPage::buildClientCard(QVBoxLayout *into)
{
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("clientCard"));
    QVBoxLayout *inner = cardColumn(card);
    inner->addWidget(screenstyle::makeSectionTitle(QStringLiteral("CLIENTE"), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    Empresa = makeDropDown(card, QStringLiteral("Empresa"), QStringLiteral("Empresa"));
    // Stretch 1 lets the drop-down take the row's width, while the star and the similar-name
    // button keep their own sizes.
    row->addWidget(Empresa, 1);
    row->addWidget(requiredMark(card), 0, Qt::AlignVCenter);
    // Its click is not connected here; only its icon, size and flat look are set.
    RepeatedBtn = new QToolButton(card);
    RepeatedBtn->setObjectName(QStringLiteral("RepeatedBtn"));
    RepeatedBtn->setAccessibleName(QStringLiteral("Nombre similar"));
    RepeatedBtn->setIcon(platform::Assets::icon(QStringLiteral("customer-service")));
    RepeatedBtn->setIconSize(QSize(28, 28));
    RepeatedBtn->setAutoRaise(true);
    RepeatedBtn->setCursor(Qt::PointingHandCursor);
    row->addWidget(RepeatedBtn, 0, Qt::AlignVCenter);
    inner->addLayout(row);
    Direccion = makeField(card, QStringLiteral("Direccion"), QStringLiteral("Dirección"));
    Estado = makeField(card, QStringLiteral("Estado"), QStringLiteral("Estado"));
    Ciudad = makeField(card, QStringLiteral("Ciudad"), QStringLiteral("Ciudad"));
    Telefono = makeField(card, QStringLiteral("Telefono"), QStringLiteral("Teléfono"));
    // The keyboard types are set after makeField, on the fields that take a phone number or an
    // email address.
    Telefono->setKeyboardType(FloatingLabelTextField::KeyboardType::PhonePad);
    Celular = makeField(card, QStringLiteral("Celular"), QStringLiteral("Celular"));
    Celular->setKeyboardType(FloatingLabelTextField::KeyboardType::PhonePad);
    Correo = makeField(card, QStringLiteral("Correo"), QStringLiteral("Correo electrónico"));
    Correo->setKeyboardType(FloatingLabelTextField::KeyboardType::EmailAddress);
    // Added in this order, so this is the order of the fields inside the card.
    for (QWidget *field : { Direccion, Estado, Ciudad, Telefono, Celular, Correo })
        inner->addWidget(field);
    into->addWidget(card);
}

void ServiceFormPage::buildEquipmentCard(QVBoxLayout *into)
{
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("equipmentCard"));
    QVBoxLayout *inner = cardColumn(card);
    inner->addWidget(screenstyle::makeSectionTitle(QStringLiteral("EQUIPO"), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    SerialNum = makeDropDown(card, QStringLiteral("SerialNum"), QStringLiteral("Número de serie"));
    row->addWidget(SerialNum, 1);
    row->addWidget(requiredMark(card), 0, Qt::AlignVCenter);
    inner->addLayout(row);
    Marca = makeField(card, QStringLiteral("Marca"), QStringLiteral("Marca"));
    Modelo = makeField(card, QStringLiteral("Modelo"), QStringLiteral("Modelo"));
    Equipo = makeField(card, QStringLiteral("Equipo"), QStringLiteral("Equipo"));
    Accesorios = makeField(card, QStringLiteral("Accesorios"), QStringLiteral("Accesorios"));
    Departamento = makeField(card, QStringLiteral("Departamento"), QStringLiteral("Departamento"));
    for (QWidget *field : { Marca, Modelo, Equipo, Accesorios, Departamento })
        inner->addWidget(field);
    into->addWidget(card);
}

void ServiceFormPage::buildServiceCard(QVBoxLayout *into)
{
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("serviceCard"));
    QVBoxLayout *inner = cardColumn(card);
    auto *title = new QHBoxLayout;
    title->addWidget(screenstyle::makeSectionTitle(QStringLiteral("TIPO DE SERVICIO"), card));
    title->addWidget(requiredMark(card));
    title->addStretch(1);
    inner->addLayout(title);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    Preventivo = new CheckBox(QStringLiteral("Preventivo"), card);
    Correctivo = new CheckBox(QStringLiteral("Correctivo"), card);
    Diagnostico = new CheckBox(QStringLiteral("Diagnóstico"), card);
    Otro = new CheckBox(QStringLiteral("Otro"), card);
    // Object names without the accent, unlike the Diagnóstico label. Index i follows the order of
    // checkBoxes().
    const QStringList names { QStringLiteral("Preventivo"), QStringLiteral("Correctivo"),
        QStringLiteral("Diagnostico"), QStringLiteral("Otro") };
    int i = 0;
    for (CheckBox *box : checkBoxes()) {
        box->setObjectName(names.at(i));
        // i / 2 gives the row and i % 2 the column. Indexes 0 to 3 land at (0,0), (0,1), (1,0) and
        // (1,1), which makes two boxes per row.
        grid->addWidget(box, i / 2, i % 2);
        ++i;
    }
    inner->addLayout(grid);
    // OtroTexto sits right under the grid, before the fault and guarantee fields.
    OtroTexto = makeField(card, QStringLiteral("OtroTexto"), QStringLiteral("¿Qué otro servicio?"));
    // Its place stays while it is hidden, so nothing below jumps when Otro is switched.
    QSizePolicy keep = OtroTexto->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    OtroTexto->setSizePolicy(keep);
    Falla = makeField(card, QStringLiteral("Falla"), QStringLiteral("Falla reportada"));
    FolioG = makeField(card, QStringLiteral("FolioG"), QStringLiteral("Folio de garantía"));
    DiasG = makeField(card, QStringLiteral("DiasG"), QStringLiteral("Días de garantía"));
    for (QWidget *field : { OtroTexto, Falla, FolioG, DiasG })
        inner->addWidget(field);
    into->addWidget(card);
}

void ServiceFormPage::buildReportCard(QVBoxLayout *into)
{
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("reportCard"));
    QVBoxLayout *inner = cardColumn(card);
    inner->addWidget(screenstyle::makeSectionTitle(QStringLiteral("REPORTE"), card));
    Inspeccion = makeField(card, QStringLiteral("Inspeccion"), QStringLiteral("Inspección del equipo"));
    Actividades = makeField(card, QStringLiteral("Actividades"), QStringLiteral("Actividades realizadas"));
    Observaciones = makeField(card, QStringLiteral("Observaciones"), QStringLiteral("Observaciones"));
    for (FloatingLabelTextField *field : { Inspeccion, Actividades, Observaciones }) {
        // Written in its pop-over editor, which a tap opens; the field only shows the text.
        field->setReadOnly(true);
        // NoFocus keeps clicks and Tab from giving the field keyboard focus, so no caret appears
        // in a field that is only shown.
        field->setFocusPolicy(Qt::NoFocus);
        field->setCursor(Qt::PointingHandCursor);
        inner->addWidget(field);
    }
    into->addWidget(card);
}

void ServiceFormPage::buildPhotoCard(QVBoxLayout *into)
{
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("photoCard"));
    auto *row = new QHBoxLayout(card);
    // The photo card has a single row instead of a card column: the camera button on the left and
    // the texts on the right.
    row->setContentsMargins(screenstyle::cardPadding, 12, screenstyle::cardPadding, 12);
    row->setSpacing(14);
    addImage = new QPushButton(card);
    addImage->setObjectName(QStringLiteral("addImage"));
    addImage->setAccessibleName(QStringLiteral("Fotos"));
    addImage->setIcon(platform::Assets::icon(QStringLiteral("Cam1xy")));
    addImage->setIconSize(QSize(46, 46));
    addImage->setFixedSize(64, 64);
    addImage->setCursor(Qt::PointingHandCursor);
    // The ID selectors confine the rounded tint background and its pressed colour to this button
    // alone.
    addImage->setStyleSheet(QStringLiteral("#addImage { background: %1; border: none; border-radius: 14px; }"
                                           "#addImage:pressed { background: %2; }")
                                .arg(Theme::accentTint().name(), Theme::line().name()));
    row->addWidget(addImage);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = screenstyle::makeBody(QStringLiteral("Fotos del equipo"), card);
    title->setFont(Theme::font(16, QFont::DemiBold));
    texts->addWidget(title);
    // The caption reads the limit from FormPhotos::maximumPhotos, so the text follows that
    // constant.
    texts->addWidget(screenstyle::makeCaption(
        QStringLiteral("Hasta %1 fotos, de la galería o de la cámara.").arg(FormPhotos::maximumPhotos),
        card));
    row->addLayout(texts, 1);
    // CardTap parents itself to the card, so the result needs no keeping. A tap anywhere on the
    // card clicks addImage while the button is enabled.
    new CardTap(card, addImage);
    into->addWidget(card);
}
