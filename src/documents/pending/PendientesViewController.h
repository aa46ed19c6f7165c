#pragma once

#include "documents/model/PendingEntry.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class CardListView;
class QToolButton;

// The pending list: the sheets saved while offline that still have to be handed over (the stored
// "OfflinePend"), one card per sheet with its company, date and time. A tap opens the sheet's PDF in
// the document viewer; a long press offers to take the sheet off the list.
//
// The rows are rebuilt from the stored list each time the screen appears, and a delete or a share
// takes out the stored record of the sheet the row shows, found again by its identity, never by a
// row number that an earlier change may have shifted.
class PendientesViewController : public platform::ViewController
{
    Q_OBJECT
public:
    explicit PendientesViewController(QWidget *parent = nullptr);

    // Per row, parallel: company, date with "/" (7/3/2019), time as stored (9:5), serial number.
    QStringList Pendientes_E;
    QStringList Pendientes_F;
    QStringList Pendientes_H;
    QStringList numSerie;
    // The chosen row's storage path, file name and index.
    QString pathPDF;
    QString filename;
    qint64 indexpend = 0;
    int cellSpacingHeight = 10;

    QPointer<CardListView> tableView;
    QPointer<QToolButton> backButton;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(const platform::StoryboardSegue &segue) override;

    static const QString emptyText;

public Q_SLOTS:
    void backButtonPressed();

private:
    void reloadFromStore();
    void redraw();
    void longPress(int row);
    void rowSelected(int row);
    void deleteEntry(const PendingEntry &entry, int row);

    QList<PendingEntry> entries_; // parallel to the rows
    PendingEntry chosen_;
};
