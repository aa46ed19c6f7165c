/*
 * Lists the chosen company's equipment. Each company announcement resets the page and starts one
 * read of that company's equipment node. The answer fills four parallel lists, which redraw turns
 * into cards. A tap posts the equipment's serial number for the next page.
 */
#include "documents/history/SlideSearchViewController.h"

#include "common/CardListView.h"
#include "documents/model/HistoryNotifications.h"
#include "documents/model/HistoryRows.h"
#include "platform/app/Log.h"

using platform::cloud::CloudError;
using platform::cloud::DataSnapshot;

const QString SlideSearchViewController::emptyText
    = QStringLiteral("Seleccione una empresa para desplegar sus equipos");

SlideSearchViewController::SlideSearchViewController(QWidget *parent)
    : HistoryListPage(parent)
{
    setObjectName(QStringLiteral("SlideSearchViewController"));
    setTitle(QStringLiteral("Equipos"));
}

void SlideSearchViewController::viewDidLoad()
{
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveData,
        [this](const QVariantMap &info) { onDidReceiveData(info); });
    // No company has been chosen yet, so the page opens on the message asking for one.
    redraw();
}

void SlideSearchViewController::onDidReceiveData(const QVariantMap &userInfo)
{
    const std::optional<QString> company = chosenCompanyKey(userInfo);
    if (!company)
        return;
    companyKey_ = *company;
    SerialNum.clear();
    Equipo.clear();
    Marca.clear();
    Modelo.clear();
    // Redrawing before the read starts removes the previous company's cards at once.
    redraw();

    // Each choice gets a new number, and the callbacks below compare it with choice_, so only the
    // latest read fills the lists or clears reading_. For example, with choices 1 and 2 made in
    // quick succession, the answer for choice 1 sees choice_ == 2 and returns.
    const quint64 choice = ++choice_;
    reading_ = true;
    equipmentOf(companyKey_)
        .observeSingleEvent(
            this,
            [this, choice](const DataSnapshot &snapshot) {
                if (choice != choice_)
                    return;
                reading_ = false;
                qCDebug(lcDocs) << snapshot.childrenCount();
                for (const EquipmentRow &row : equipmentRows(snapshot)) {
                    SerialNum.append(row.serial);
                    Equipo.append(row.equipo);
                    Marca.append(row.marca);
                    Modelo.append(row.modelo);
                }
                redraw();
                qCDebug(lcDocs) << "fin";
            },
            [this, choice](const CloudError &error) {
                if (choice != choice_)
                    return;
                // A failed read leaves the lists empty, so the redraw shows the empty message.
                reading_ = false;
                qCDebug(lcDocs).noquote() << "equipment not read:" << error.message;
                redraw();
            });
}

void SlideSearchViewController::redraw()
{
    QList<CardRow> rows;
    for (qsizetype i = 0; i < Equipo.size(); ++i) {
        // A record another device wrote without these children shows a dash where they go.
        QStringList brandModel;
        // Blank parts are skipped: brand "A" with model "B" gives "A · B", a blank model gives
        // "A", and both blank give the dash.
        for (const QString &part : { Marca.at(i), Modelo.at(i) }) {
            if (!part.trimmed().isEmpty())
                brandModel << part;
        }
        const QString dash = QStringLiteral("—");
        rows.append({ Equipo.at(i).trimmed().isEmpty() ? dash : Equipo.at(i),
            { brandModel.isEmpty() ? dash : brandModel.join(QStringLiteral(" · ")),
                QStringLiteral("Serie: %1").arg(SerialNum.at(i)) },
            {} });
    }
    showRows(rows, emptyText);
}

void SlideSearchViewController::rowSelected(int row)
{
    // The bounds check uses SerialNum because that is the list whose entry gets posted.
    if (row < 0 || row >= SerialNum.size())
        return;
    qCDebug(lcDocs) << "equipment row" << row;
    HistoryNotifications::postEquipmentChosen(SerialNum.at(row));
}
