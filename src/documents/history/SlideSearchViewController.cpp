#include "documents/history/SlideSearchViewController.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "common/ScreenStyle.h"
#include "documents/model/HistoryNotifications.h"
#include "documents/model/HistoryRows.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"

#include <QVBoxLayout>

using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DataSnapshot;

const QString SlideSearchViewController::emptyText
    = QStringLiteral("Seleccione una empresa para desplegar sus equipos");

SlideSearchViewController::SlideSearchViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("SlideSearchViewController"));
    setTitle(QStringLiteral("Equipos"));
}

void SlideSearchViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tableView = new CardListView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setSpacingHeight(cellSpacingHeight);
    layout->addWidget(tableView);
}

void SlideSearchViewController::viewDidLoad()
{
    connect(tableView, &CardListView::rowSelected, this, &SlideSearchViewController::rowSelected);
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveData,
        [this](const QVariantMap &info) { onDidReceiveData(info); });
    redraw();
}

void SlideSearchViewController::onDidReceiveData(const QVariantMap &userInfo)
{
    const auto company = HistoryNotifications::value(
        userInfo, HistoryNotifications::selectedTextKey, HistoryNotifications::Report::Print);
    if (!company)
        return;
    companyKey_ = QString(*company).replace(QLatin1Char('.'), QLatin1Char(':'));
    qCDebug(lcDocs).noquote() << companyKey_;
    SerialNum.clear();
    Equipo.clear();
    Marca.clear();
    Modelo.clear();
    redraw();

    const quint64 choice = ++choice_;
    reading_ = true;
    const auto equipos = Database::database()
                             .reference()
                             .child(QStringLiteral("Servicio"))
                             .childKey(companyKey_)
                             .child(QStringLiteral("Equipos"));
    equipos.observeSingleEvent(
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
    tableView->setRows(rows);
    emptyListRowCount(tableView, int(rows.size()), emptyText);
}

void SlideSearchViewController::rowSelected(int row)
{
    if (row < 0 || row >= SerialNum.size())
        return;
    qCDebug(lcDocs) << "equipment row" << row;
    HistoryNotifications::postEquipmentChosen(SerialNum.at(row));
}
