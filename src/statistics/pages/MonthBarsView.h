#pragma once

#include "statistics/pages/StatisticsChartView.h"
#include <QList>
#include <QStringList>

class QBarSet;
class QLabel;

// The year's bars, one per month, each with its label under it and its whole count above it, on
// one value axis and no legend. Until the first drawing it shows the no-data text.
class MonthBarsView : public StatisticsChartView
{
    Q_OBJECT
public:
    explicit MonthBarsView(QWidget *parent = nullptr);

    void drawMonthBars(const QStringList &labels, const QList<double> &values);
    void setNoDataText(const QString &text);

    // What is drawn: the bar set (null before the first drawing) and the month labels.
    QBarSet *barSet() const { return set_; }
    QStringList categories() const { return categories_; }
    bool showsNoData() const;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QBarSet *set_ = nullptr;
    QStringList categories_;
    QLabel *noData_ = nullptr;
};
