/*
 * Draws a year of bars. Each drawMonthBars call replaces the series and both axes, rounds every
 * value with the pie's rule, and sizes the value axis from the tallest bar. It also keeps the
 * labels, which drawForeground writes below the plot in the margin the constructor reserves. A
 * note covers the view until the first drawing.
 */
#include "statistics/pages/MonthBarsView.h"

#include "common/ScreenStyle.h"
#include "platform/ui/Theme.h"
#include "statistics/model/ServiceTypePie.h"

#include <QGraphicsLayout>
#include <QLabel>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

using platform::Theme;

namespace {

const QColor barColor(0, 72, 109);
constexpr int monthLabelHeight = 18;

// A top for the value axis in four whole steps, with room above the tallest bar for its number;
// at least 4, so a year of zeros or ones still draws a readable scale.
int axisTop(double highest)
{
    // For a highest bar of 10: 10 × 1.15 / 4 = 2.875, so the step is 3 and the top is 12, with
    // ticks at 0, 3, 6, 9 and 12. A highest bar of 0 gives step 1 and top 4.
    const int step = std::max(1, int(std::ceil(highest * 1.15 / 4.0)));
    return step * 4;
}

} // namespace

MonthBarsView::MonthBarsView(QWidget *parent)
    : StatisticsChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setMinimumHeight(230);
    chart()->setBackgroundVisible(false);
    // The bottom margin is the strip that drawForeground writes the month names into.
    chart()->setMargins(QMargins(0, 0, 0, monthLabelHeight));
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    chart()->legend()->setVisible(false);

    noData_ = screenstyle::makeEmptyNote(QString(), viewport());
    noData_->setObjectName(QStringLiteral("barsNoData"));
}

void MonthBarsView::drawMonthBars(const QStringList &labels, const QList<double> &values)
{
    // removeAllSeries deletes the old series together with its bar set, so set_ is replaced
    // straight away below.
    chart()->removeAllSeries();
    // The chart hands a removed axis back to its caller: the old ones go with the old bars.
    for (QAbstractAxis *axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }

    set_ = new QBarSet(QStringLiteral("Servicios"));
    set_->setColor(barColor);
    set_->setBorderColor(barColor);
    set_->setLabelColor(Theme::text());
    set_->setLabelFont(Theme::font(10));
    double highest = 0;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        // The labels decide how many bars there are: a missing value draws 0, and values past the
        // last label are dropped.
        const double whole = ServiceTypePie::wholeCount(i < values.size() ? values.at(i) : 0);
        set_->append(whole);
        highest = std::max(highest, whole);
    }
    categories_ = labels;

    auto *series = new QBarSeries;
    series->append(set_);
    series->setBarWidth(0.6);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsFormat(QStringLiteral("@value"));
    chart()->addSeries(series);

    auto *months = new QBarCategoryAxis;
    months->append(labels);
    months->setGridLineVisible(false);
    // The axis would elide three letters in a phone-wide bar; drawForeground writes them instead.
    months->setLabelsVisible(false);
    months->setLinePenColor(Theme::line());
    chart()->addAxis(months, Qt::AlignBottom);
    series->attachAxis(months);

    auto *counts = new QValueAxis;
    // With five ticks, a top made of four whole steps keeps every tick on a whole number.
    counts->setRange(0, axisTop(highest));
    counts->setTickCount(5);
    counts->setLabelFormat(QStringLiteral("%.0f"));
    counts->setLabelsFont(Theme::font(9));
    counts->setLabelsColor(Theme::secondaryText());
    counts->setGridLineColor(Theme::line());
    counts->setLineVisible(false);
    chart()->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);

    chart()->legend()->setVisible(false);
    // Once bars are drawn the note stays hidden, and showsNoData reports false because set_ is no
    // longer null.
    noData_->hide();
}

void MonthBarsView::setNoDataText(const QString &text)
{
    noData_->setText(text);
}

bool MonthBarsView::showsNoData() const
{
    return !set_ && !noData_->isHidden();
}

void MonthBarsView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    // There is nothing to write before the first drawing or when there are no labels, and this
    // check also keeps the division below from dividing by zero.
    if (!set_ || categories_.isEmpty())
        return;
    const QRectF plot = chart()->mapRectToScene(chart()->plotArea());
    const qreal width = plot.width() / categories_.size();
    painter->save();
    painter->setFont(Theme::font(10));
    painter->setPen(Theme::secondaryText());
    for (qsizetype i = 0; i < categories_.size(); ++i) {
        // A 240-pixel plot with 12 labels gives 20-pixel cells, each widened by 4 pixels on both
        // sides and placed 3 pixels under the plot.
        const QRectF cell(plot.left() + i * width - 4, plot.bottom() + 3, width + 8, monthLabelHeight);
        painter->drawText(cell, Qt::AlignHCenter | Qt::AlignTop, categories_.at(i));
    }
    painter->restore();
}

void MonthBarsView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    // The note spans the viewport minus 16 pixels on each side.
    noData_->setGeometry(viewport()->rect().adjusted(16, 0, -16, 0));
}
