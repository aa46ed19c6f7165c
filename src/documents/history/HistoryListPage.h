#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>

#include <optional>

class CardListView;
struct CardRow;

// What the history browser's list pages share: a card list filling the page whose taps go to the
// page, the company the browser's picker chose (as its database key) and the company's equipment
// node, and the rows put on the list with the page's message for an empty list.
class HistoryListPage : public platform::ViewController
{
    Q_OBJECT
public:
    QPointer<CardListView> tableView;
    int cellSpacingHeight = 5;

    void loadView() override;

protected:
    explicit HistoryListPage(QWidget *parent = nullptr);

    // The chosen company's key from the picker's announcement; nullopt when it names none.
    static std::optional<QString> chosenCompanyKey(const QVariantMap &userInfo);
    // "/Servicio/<company>/Equipos".
    static platform::cloud::DatabaseReference equipmentOf(const QString &companyKey);

    void showRows(const QList<CardRow> &rows, const QString &emptyText);
    // A tap on a row of the list.
    virtual void rowSelected(int row) = 0;
};
