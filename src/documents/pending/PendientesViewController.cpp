/*
 * Shows the stored pending queue as cards, keeping parallel string lists for display and a list of
 * identities for acting on rows. Every appearance and every delete reloads all lists from the
 * store, so row numbers match what the store held at the last read. A tap records the chosen
 * identity and its storage path, and the segue hands them to the document viewer. A long press
 * asks for confirmation and removes by identity, using the row only as a hint.
 */
#include "documents/pending/PendientesViewController.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "common/ShowAlert.h"
#include "documents/DocumentScreens.h"
#include "documents/model/HistoryRows.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/app/Log.h"
#include "platform/ui/StoryboardSegue.h"
#include "servicesheet/model/PendingQueue.h"

#include <QToolButton>
#include <QVBoxLayout>

const QString PendientesViewController::emptyText = QStringLiteral("No existen envíos pendientes");

PendientesViewController::PendientesViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("PendientesViewController"));
    setTitle(QStringLiteral("Pendientes"));
}

void PendientesViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Envíos pendientes"), ScreenHeader::Leading::Back, this);
    backButton = header->leadingButton();
    backButton->setObjectName(QStringLiteral("backButton"));
    connect(backButton, &QToolButton::clicked, this, &PendientesViewController::backButtonPressed);
    layout->addWidget(header);

    tableView = new CardListView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setSpacingHeight(cellSpacingHeight);
    layout->addWidget(tableView, 1);
}

void PendientesViewController::viewDidLoad()
{
    connect(tableView, &CardListView::rowSelected, this, &PendientesViewController::rowSelected);
    connect(tableView, &CardListView::rowLongPressed, this, &PendientesViewController::longPress);
    reloadFromStore();
}

void PendientesViewController::viewWillAppear(bool)
{
    // The viewer may have taken a sheet off the stored list while this screen was covered.
    reloadFromStore();
}

void PendientesViewController::reloadFromStore()
{
    // All five lists are cleared and refilled together, so they always have the same length and
    // redraw and the row handlers can index them with the same row.
    Pendientes_E.clear();
    Pendientes_F.clear();
    Pendientes_H.clear();
    numSerie.clear();
    entries_.clear();
    for (const Folio_S &record : PendingQueue::records()) {
        Pendientes_E.append(record.Empresa_S);
        // Example: a stored date "7:3:2019" is shown as "7/3/2019".
        Pendientes_F.append(QString(record.Fecha_S).replace(QLatin1Char(':'), QLatin1Char('/')));
        Pendientes_H.append(record.Hora_S);
        numSerie.append(record.NumSerie_S);
        entries_.append(PendingEntry::of(record));
    }
    redraw();
}

void PendientesViewController::redraw()
{
    QList<CardRow> rows;
    for (qsizetype i = 0; i < Pendientes_E.size(); ++i) {
        rows.append(
            { Pendientes_E.at(i), { QStringLiteral("Serie: %1").arg(numSerie.at(i)), Pendientes_F.at(i) },
                displayTime(Pendientes_H.at(i)) });
    }
    tableView->setRows(rows);
    emptyListRowCount(tableView, int(rows.size()), emptyText);
}

void PendientesViewController::longPress(int row)
{
    // Rejects a row number that lies outside entries_ as it stands after the last reload.
    if (row < 0 || row >= entries_.size())
        return;
    qCDebug(lcDocs) << "long press on row" << row;
    // The sheet is taken now: whatever happens to the list while the prompt is up, "Sí" removes
    // this one.
    const PendingEntry entry = entries_.at(row);
    showAlert(this, QStringLiteral("Eliminar"),
        QStringLiteral("¿Desea eliminar el envío de %1?").arg(entry.company), QStringLiteral("conexion_nube"),
        { { QStringLiteral("Sí"),
              [this, entry, row] {
                  qCDebug(lcDocs) << "Capture action OK";
                  deleteEntry(entry, row);
              } },
            { QStringLiteral("No"), [] { qCDebug(lcDocs) << "Capture action OK"; } } });
}

void PendientesViewController::deleteEntry(const PendingEntry &entry, int row)
{
    // The row is only a hint: if the store has changed, removePendingEntry searches by identity.
    // The reload then redraws whatever the store now holds, whether or not anything was removed.
    removePendingEntry(entry, row);
    reloadFromStore();
}

void PendientesViewController::rowSelected(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    qCDebug(lcDocs) << "row" << row << "chosen";
    // Everything the viewer needs is captured here, because prepareForSegue reads these members
    // and not the row.
    chosen_ = entries_.at(row);
    indexpend = row;
    pathPDF = chosen_.storagePath();
    filename = chosen_.fileName;
    performSegue(QLatin1String(documentscreens::envPend), this);
}

void PendientesViewController::prepareForSegue(const platform::StoryboardSegue &segue)
{
    // Only the document viewer is fed; any other destination is left untouched.
    auto *viewer = qobject_cast<HistorialViewerViewController *>(segue.destination());
    if (!viewer)
        return;
    viewer->pathPDF = pathPDF;
    viewer->PDFSegue = true;
    viewer->filename = filename;
    viewer->indexpend = indexpend;
    viewer->pendingEntry = chosen_;
}

void PendientesViewController::backButtonPressed()
{
    dismiss(true);
}
