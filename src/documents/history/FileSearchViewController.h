#pragma once

#include "documents/history/HistoryListPage.h"

#include <QStringList>

// The history browser's second page: the services of the equipment chosen on the first page, one
// card each (folio, date, time), followed as they change. A tap hands the service's sheet file name
// to the viewer.
//
// Only the latest choice drives the list: choosing another equipment ends the observation of the
// one before, and choosing another company empties the list, so a tap never pairs a document of
// one company or equipment with the choices of another.
class FileSearchViewController : public HistoryListPage
{
    Q_OBJECT
public:
    explicit FileSearchViewController(QWidget *parent = nullptr);

    // Parallel, one entry per listed service.
    QStringList Fecha; // "Fecha" with "/" (5/3/2020)
    QStringList Hora; // "Hora" as stored (9:7)
    QStringList Folio;
    QStringList Filename;
    QString empresaNot; // the chosen company's database key

    void viewDidLoad() override;

    void onDidReceiveDataSerie(const QVariantMap &userInfo);
    void onDidReceiveData(const QVariantMap &userInfo);

    static const QString emptyText;

private:
    void clearLists();
    void stopObserving();
    void redraw();
    void rowSelected(int row) override;

    platform::cloud::DatabaseReference observed_;
    platform::cloud::ObserverHandle handle_ = 0;
    quint64 choice_ = 0;
};
