/*
 * Gives each history list page what it shares with the others: a card list filling the page, the
 * company key taken from the picker's announcement, the company's equipment reference in the
 * database, and the step that puts rows on the list together with the page's empty-list message.
 */
#include "documents/history/HistoryListPage.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "common/ScreenStyle.h"
#include "documents/model/HistoryNotifications.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "servicesheet/model/EmpresaKey.h"

#include <QVBoxLayout>

HistoryListPage::HistoryListPage(QWidget *parent)
    : ViewController(parent)
{ }

void HistoryListPage::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tableView = new CardListView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setSpacingHeight(cellSpacingHeight);
    layout->addWidget(tableView);
    // Taps reach the page through its own override of rowSelected, carrying the row index the list
    // reports.
    connect(tableView, &CardListView::rowSelected, this, [this](int row) { rowSelected(row); });
}

std::optional<QString> HistoryListPage::chosenCompanyKey(const QVariantMap &userInfo)
{
    const auto company = HistoryNotifications::value(
        userInfo, HistoryNotifications::selectedTextKey, HistoryNotifications::Report::Print);
    if (!company)
        return std::nullopt;
    // The picker announces the name as listed, and empresaKey turns it back into the key the
    // database stores the company under.
    const QString key = empresaKey(*company);
    qCDebug(lcDocs).noquote() << key;
    return key;
}

platform::cloud::DatabaseReference HistoryListPage::equipmentOf(const QString &companyKey)
{
    return platform::cloud::Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .childKey(companyKey)
        .child(QStringLiteral("Equipos"));
}

void HistoryListPage::showRows(const QList<CardRow> &rows, const QString &emptyText)
{
    tableView->setRows(rows);
    // The row count goes along so that the page's emptyText can appear when no row is listed.
    emptyListRowCount(tableView, int(rows.size()), emptyText);
}
