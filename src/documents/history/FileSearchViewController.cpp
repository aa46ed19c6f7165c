/*
 * Keeps four parallel lists for the services of the chosen equipment and rebuilds the cards from
 * them after every change. A company choice records the company key and empties the lists. An
 * equipment choice then observes Servicios under that company's equipment serial and refills the
 * lists on each snapshot. Every new choice raises choice_ and removes the old observer, and
 * callbacks that carry an older choice are dropped.
 */
#include "documents/history/FileSearchViewController.h"

#include "common/CardListView.h"
#include "documents/model/HistoryNotifications.h"
#include "documents/model/HistoryRows.h"
#include "platform/app/Log.h"

using platform::cloud::CloudError;
using platform::cloud::DataSnapshot;

const QString FileSearchViewController::emptyText
    = QStringLiteral("Seleccione un equipo para desplegar sus servicios");

FileSearchViewController::FileSearchViewController(QWidget *parent)
    : HistoryListPage(parent)
{
    setObjectName(QStringLiteral("FileSearchViewController"));
    setTitle(QStringLiteral("Servicios"));
}

void FileSearchViewController::viewDidLoad()
{
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu,
        [this](const QVariantMap &info) { onDidReceiveDataSerie(info); });
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveData,
        [this](const QVariantMap &info) { onDidReceiveData(info); });
    redraw();
}

void FileSearchViewController::onDidReceiveData(const QVariantMap &userInfo)
{
    // When no company key comes back, the list and empresaNot stay as they were.
    const std::optional<QString> company = chosenCompanyKey(userInfo);
    if (!company)
        return;
    empresaNot = *company;
    // The services shown belong to the company before.
    stopObserving();
    clearLists();
    redraw();
}

void FileSearchViewController::onDidReceiveDataSerie(const QVariantMap &userInfo)
{
    // Runs before the serial is read, so even a notification without a serial empties the list and
    // ends the old observation.
    stopObserving();
    clearLists();
    redraw();
    const auto serial = HistoryNotifications::value(
        userInfo, HistoryNotifications::selectedTextKey, HistoryNotifications::Report::Print);
    if (!serial)
        return;
    qCDebug(lcDocs).noquote() << "Serialnum: " + *serial;
    qCDebug(lcDocs).noquote() << empresaNot;

    // Captured by both callbacks: any later choice or stopObserving raises choice_, so answers for
    // this choice that arrive after that are ignored.
    const quint64 choice = ++choice_;
    observed_ = equipmentOf(empresaNot).childKey(*serial).child(QStringLiteral("Servicios"));
    handle_ = observed_.observe(
        this,
        [this, choice](const DataSnapshot &snapshot) {
            if (choice != choice_)
                return;
            qCDebug(lcDocs) << snapshot.childrenCount();
            clearLists();
            for (const ServiceRow &row : serviceRows(snapshot)) {
                Folio.append(row.folio);
                Fecha.append(row.fecha);
                Hora.append(row.hora);
                Filename.append(row.fileName);
            }
            redraw();
            qCDebug(lcDocs) << "fin";
        },
        [choice, this](const CloudError &error) {
            if (choice == choice_)
                qCDebug(lcDocs).noquote() << "services not read:" << error.message;
        });
}

void FileSearchViewController::stopObserving()
{
    // Raised even when no observer is held, so callbacks captured earlier with the old value are
    // dropped.
    ++choice_;
    if (handle_)
        observed_.removeObserver(handle_);
    handle_ = 0;
}

void FileSearchViewController::clearLists()
{
    Fecha.clear();
    Hora.clear();
    Folio.clear();
    Filename.clear();
}

void FileSearchViewController::redraw()
{
    QList<CardRow> rows;
    for (qsizetype i = 0; i < Folio.size(); ++i) {
        // A missing date shows as a dash, so the card keeps its date line.
        const QString date = Fecha.at(i).isEmpty() ? QStringLiteral("—") : Fecha.at(i);
        rows.append({ QStringLiteral("Folio %1").arg(Folio.at(i)), { date }, displayTime(Hora.at(i)) });
    }
    showRows(rows, emptyText);
}

void FileSearchViewController::rowSelected(int row)
{
    // Guards against rows outside the lists, such as a tap arriving after clearLists emptied them.
    if (row < 0 || row >= Filename.size())
        return;
    qCDebug(lcDocs) << "service row" << row;
    HistoryNotifications::postDocumentChosen(Filename.at(row));
}
