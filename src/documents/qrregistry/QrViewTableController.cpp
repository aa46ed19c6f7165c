/*
 * Lists the services stored under Servicio, then the company key, then Equipos, the serial and
 * Servicios, as a column of tappable cards. EmpQR and SerQR must be set before viewDidLoad runs,
 * because both the header subtitle and the database path are built from them there. Each snapshot
 * the observer delivers refills the four parallel lists and rebuilds every card, so the screen
 * follows the node as it changes. Tapping a card puts that row's Filename in path and performs
 * qrTableToPDF, and prepareForSegue hands path to the viewer. The orientation lock taken on appear
 * is released on disappear.
 */
#include "documents/qrregistry/QrViewTableController.h"

#include "common/ApplyCardShadow.h"
#include "common/ScreenStyle.h"
#include "documents/DocumentScreens.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/EmpresaKey.h"
#include "servicesheet/model/SheetFileName.h"
#include "shell/OrientationLock.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::Database;
using platform::cloud::DataSnapshot;

namespace {

// Drives both the top margin of the list (10 + 6 = 16) and the gap between cards (10 + 4 = 14).
constexpr int cellSpacingHeight = 10;
constexpr int rowHeight = 80;

// A missing child or one that is not a string gives an empty text, so a service without Fecha or
// Hora still gets a row, with that label blank.
QString textAt(const DataSnapshot &node, const QString &key)
{
    const DataSnapshot child = node.childSnapshot(key);
    return child.isString() ? child.toString() : QString();
}

} // namespace

QrViewTableController::QrViewTableController(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("Servicios del equipo"));
}

QrViewTableController::~QrViewTableController() = default;

void QrViewTableController::viewDidLoad()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const screenstyle::ModalHeader header = screenstyle::makeModalHeader(
        this, QStringLiteral("Servicios del equipo"), QStringLiteral("DissBtn"), true);
    connect(header.close, &QPushButton::clicked, this, &QrViewTableController::DissBtn);
    subtitle_ = header.subtitle;
    // Written once from EmpQR and SerQR; it does not change while the screen is open.
    subtitle_->setText(QStringLiteral("%1 · Serie %2").arg(EmpQR, SerQR));
    layout->addWidget(header.widget);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("MyTableView"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #qrRows { background: transparent; }"));
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("qrRows"));
    rows_ = new QVBoxLayout(content);
    rows_->setContentsMargins(16, cellSpacingHeight + 6, 16, 16);
    rows_->setSpacing(cellSpacingHeight + 4);
    // The trailing stretch keeps the cards packed at the top. rebuildRows relies on it staying the
    // last item: it removes everything before it and inserts cards ahead of it.
    rows_->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    qCDebug(lcDocs) << "Empresa:" << EmpQR << ", Serial:" << SerQR;
    // A list, not a decision: it follows the services as they are added.
    Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .childKey(empresaKey(EmpQR))
        .child(QStringLiteral("Equipos"))
        .childKey(SerQR)
        .child(QStringLiteral("Servicios"))
        .observe(
            this,
            [this](const DataSnapshot &services) {
                // Every snapshot carries the whole Servicios node, so the lists are cleared first
                // and a delivery replaces the rows instead of appending to them.
                Folio.clear();
                Fecha.clear();
                Filename.clear();
                Hora.clear();
                for (const DataSnapshot &service : services.children()) {
                    const QString fecha = textAt(service, QStringLiteral("Fecha"));
                    const QString hora = textAt(service, QStringLiteral("Hora"));
                    Folio << service.key();
                    // Only the displayed date swaps ':' for '/', for example "x:y:z" becomes
                    // "x/y/z". The file name below is built from the unchanged text.
                    Fecha << QString(fecha).replace(QLatin1Char(':'), QLatin1Char('/'));
                    // The path uses EmpQR as given, not its database key, followed by SerQR and
                    // the sheet name derived from the raw date and time.
                    Filename << EmpQR + QLatin1Char('/') + SerQR + QLatin1Char('/')
                            + SheetFileName::fromDateAndTimeTexts(fecha, hora);
                    Hora << hora;
                }
                rebuildRows();
            },
            [](const platform::cloud::CloudError &error) {
                qCWarning(lcDocs) << "services of the labelled equipment not readable:" << error.message;
            });
}

void QrViewTableController::rebuildRows()
{
    // Every item except the final stretch is removed and its card deleted, so a rebuild never
    // leaves cards from an earlier snapshot behind.
    while (rows_->count() > 1) {
        QLayoutItem *item = rows_->takeAt(0);
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < rowCount(); ++i) {
        auto *card = new QPushButton(rows_->parentWidget());
        card->setObjectName(QStringLiteral("QrCell"));
        card->setProperty("row", i);
        card->setFixedHeight(rowHeight);
        card->setCursor(Qt::PointingHandCursor);
        card->setAccessibleName(QStringLiteral("Servicio %1 del %2").arg(Folio.at(i), Fecha.at(i)));
        card->setStyleSheet(QStringLiteral(
            "#QrCell { background: white; border-radius: 10px; border: none; text-align: left; }"
            "#QrCell:pressed { background: #E6F0FC; }"));
        applyCardShadow(card);
        auto *grid = new QGridLayout(card);
        grid->setContentsMargins(18, 12, 18, 12);
        auto *fecha = new QLabel(Fecha.at(i), card);
        fecha->setObjectName(QStringLiteral("FechaLlb"));
        fecha->setFont(Theme::font(17, QFont::DemiBold));
        fecha->setStyleSheet(QStringLiteral("color: #1C2533;"));
        auto *hora = new QLabel(Hora.at(i), card);
        hora->setObjectName(QStringLiteral("HoraLbl"));
        hora->setFont(Theme::font(14));
        hora->setStyleSheet(QStringLiteral("color: #5F6B7A;"));
        auto *folio = new QLabel(Folio.at(i), card);
        folio->setObjectName(QStringLiteral("Foliolbl"));
        folio->setFont(Theme::font(15, QFont::DemiBold));
        folio->setStyleSheet(QStringLiteral("color: #1E6FD9;"));
        // The labels let clicks pass through, so a press anywhere on the card reaches the button
        // and its clicked signal.
        for (QLabel *label : { fecha, hora, folio })
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->addWidget(fecha, 0, 0);
        grid->addWidget(hora, 1, 0);
        // The folio spans both grid rows on the right side, opposite the date and the time.
        grid->addWidget(folio, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
        // The index is captured by value. A new snapshot rebuilds every card, so a card's index
        // always matches the lists it was built from.
        connect(card, &QPushButton::clicked, this, [this, i] { didSelectRow(i); });
        // Inserting at i keeps the cards in list order and ahead of the stretch.
        rows_->insertWidget(i, card);
    }
}

void QrViewTableController::didSelectRow(int row)
{
    // Indexes outside the current lists are ignored rather than read.
    if (row < 0 || row >= rowCount())
        return;
    path = Filename.at(row);
    performSegue(QString::fromLatin1(documentscreens::qrTableToPDF), this);
}

void QrViewTableController::prepareForSegue(const platform::StoryboardSegue &segue)
{
    // Only the viewer segue is prepared, and only when a destination exists.
    if (segue.identifier() != QLatin1String(documentscreens::qrTableToPDF) || !segue.destination())
        return;
    qCDebug(lcDocs) << path;
    // PDFSegue makes the viewer show its own header, fetch pathPDF when it loads, and use its
    // segue-only fallbacks.
    segue.destination()->setProperty("PDFSegue", true);
    segue.destination()->setProperty("pathPDF", path);
}

// When the scanner that presented this list has a presenter of its own, dismissing from that
// origin closes both screens at once. Without such a chain, only this list closes.
void QrViewTableController::DissBtn()
{
    // Closes the list and the scanner under it: back to whoever opened the scanner.
    if (platform::ViewController *scanner = presentingViewController()) {
        if (platform::ViewController *origin = scanner->presentingViewController()) {
            origin->dismiss(true);
            return;
        }
    }
    dismiss(true);
}

void QrViewTableController::viewWillAppear(bool)
{
    // Taken on every appearance and paired with the release in viewWillDisappear.
    lockScreenOrientation(2, 1);
}

void QrViewTableController::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}
