#pragma once

#include "documents/history/HistoryListPage.h"

#include <QStringList>

// The history browser's first page: the equipment of the company chosen in the browser's picker,
// one card each (type, brand, model, serial number). A tap announces the equipment to the other
// pages.
//
// Each company choice empties the list at once and reads that company's equipment; an answer that
// arrives for a company chosen before is dropped, so two quick choices never mix their equipment.
class SlideSearchViewController : public HistoryListPage
{
    Q_OBJECT
public:
    explicit SlideSearchViewController(QWidget *parent = nullptr);

    // Parallel, one entry per listed equipment.
    QStringList SerialNum;
    QStringList Equipo;
    QStringList Marca;
    QStringList Modelo;

    void viewDidLoad() override;

    void onDidReceiveData(const QVariantMap &userInfo);

    // The company key whose equipment the list shows (or is being read); empty before a choice.
    QString companyKey() const { return companyKey_; }
    bool isReading() const { return reading_; }

    static const QString emptyText;

private:
    void redraw();
    void rowSelected(int row) override;

    QString companyKey_;
    quint64 choice_ = 0;
    bool reading_ = false;
};
