/*
 * Draws a doughnut of four service-type counts, with a centre label and a no-data note laid over
 * the viewport as plain widgets. Each drawServiceTypePie call rebuilds two series: the type
 * slices, and a one-slice translucent band that shares their hole. placeOverlays puts the centre
 * label and the note back in place whenever the plot area, the view's size, the drawing or the
 * shown state changes. setPieShown swaps the chart and the centre label for the note, and emits
 * pieShownChanged only when the state really changes.
 */
#include "statistics/pages/ServiceTypePieView.h"

#include "common/ScreenStyle.h"
#include "platform/ui/Theme.h"

#include <QGraphicsLayout>
#include <QLabel>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <algorithm>

using platform::Theme;

namespace {

// The slices fill 90 % of the chart's square; the hole is half of the pie's radius, and a
// translucent white band runs just outside the hole, over the slices' inner edge.
constexpr qreal pieSize = 0.9;
// The hole's size is 0.45 of the chart's square and the band's is 0.495. So the band is a ring
// 0.045 wide that starts at the hole and lies over the slices, which reach 0.9.
constexpr qreal holeSize = pieSize * 0.5;
constexpr qreal bandSize = pieSize * 0.55;

} // namespace

ServiceTypePieView::ServiceTypePieView(QWidget *parent)
    : StatisticsChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent;"));
    setMinimumHeight(260);
    chart()->setBackgroundVisible(false);
    chart()->setMargins(QMargins(0, 0, 0, 0));
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
    chart()->legend()->setLabelColor(QColor(0, 72, 109));
    chart()->legend()->setVisible(false);

    // The label is a viewport child, not a chart item, so nothing in the chart moves it. It
    // ignores the mouse so that presses still reach the chart below it.
    centre_ = new QLabel(viewport());
    centre_->setObjectName(QStringLiteral("pieCentre"));
    centre_->setAlignment(Qt::AlignCenter);
    centre_->setFont(Theme::font(19));
    QPalette pal = centre_->palette();
    pal.setColor(QPalette::WindowText, Theme::text());
    centre_->setPalette(pal);
    centre_->setAttribute(Qt::WA_TransparentForMouseEvents);

    noData_ = screenstyle::makeEmptyNote(QString(), viewport());
    noData_->setObjectName(QStringLiteral("pieNoData"));
    noData_->hide();

    // The plot area moves when the chart lays itself out again, for example after new series are
    // added. The overlays are re-centred on it each time.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeOverlays(); });
}

void ServiceTypePieView::drawServiceTypePie(const std::array<double, 4> &money)
{
    pie_ = ServiceTypePie::fromCounts(money);
    // Deletes the previous type series and band together, so series_ and ring_ point to deleted
    // objects until they are assigned again below.
    chart()->removeAllSeries();

    series_ = new QPieSeries;
    series_->setName(QStringLiteral("Tipo de servicio"));
    series_->setPieSize(pieSize);
    series_->setHoleSize(holeSize);
    QFont valueFont = Theme::font(12, QFont::Bold);
    // Slice i takes count i, label i and colour i, so the slice order always matches the colour
    // key built by makeTypeKey.
    for (int i = 0; i < 4; ++i) {
        const double count = pie_.counts[size_t(i)];
        auto *slice = new QPieSlice(ServiceTypePie::labels().at(i), count, series_);
        slice->setColor(ServiceTypePie::colors()[size_t(i)]);
        slice->setBorderColor(Qt::white);
        slice->setBorderWidth(1);
        // The slice shows its rounded count; a type with none has no angle and no number.
        slice->setLabel(ServiceTypePie::wholeText(count));
        slice->setLabelFont(valueFont);
        slice->setLabelColor(count != 0 ? QColor(Qt::white) : QColor(Qt::transparent));
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelVisible(count != 0);
        series_->append(slice);
    }
    chart()->addSeries(series_);

    ring_ = new QPieSeries;
    ring_->setPieSize(bandSize);
    ring_->setHoleSize(holeSize);
    QColor band(Qt::white);
    band.setAlphaF(0.4f);
    // A single slice of value 1 fills the whole band, so it stays a full ring whatever the counts
    // are.
    auto *bandSlice = ring_->append(QString(), 1);
    bandSlice->setColor(band);
    bandSlice->setBorderColor(Qt::transparent);
    bandSlice->setBorderWidth(0);
    // When pie_ reports no services, the band is hidden, so it is not drawn without slices under
    // it.
    ring_->setVisible(!pie_.isEmpty());
    chart()->addSeries(ring_);
    chart()->legend()->setVisible(false);

    centre_->setText(pie_.centreText());
    centre_->setAccessibleName(pie_.centreText());
    placeOverlays();
}

void ServiceTypePieView::setPieShown(bool shown)
{
    // The change is worked out before shown_ is overwritten, so the signal fires only on a real
    // change. Because shown_ starts true, a first call with true emits nothing.
    const bool changed = shown != shown_;
    shown_ = shown;
    chart()->setVisible(shown);
    centre_->setVisible(shown);
    // The note appears only while the pie is hidden and a non-empty note text has been set.
    noData_->setVisible(!shown && !noData_->text().isEmpty());
    placeOverlays();
    if (changed)
        Q_EMIT pieShownChanged(shown);
}

void ServiceTypePieView::setNoDataText(const QString &text)
{
    noData_->setText(text);
    noData_->setVisible(!shown_ && !text.isEmpty());
}

QString ServiceTypePieView::centreText() const
{
    return centre_->text();
}

void ServiceTypePieView::resizeEvent(QResizeEvent *event)
{
    QChartView::resizeEvent(event);
    placeOverlays();
}

void ServiceTypePieView::placeOverlays()
{
    const QRectF plot = chart()->plotArea();
    // Before the chart has been laid out, its plot area is empty; the viewport's centre and size
    // are used then. Otherwise the plot centre is mapped from chart to scene to view coordinates.
    const QPointF middle = plot.isEmpty() ? QPointF(viewport()->rect().center())
                                          : mapFromScene(chart()->mapToScene(plot.center()));
    const qreal side = std::min(plot.isEmpty() ? viewport()->width() : plot.width(),
                           plot.isEmpty() ? viewport()->height() : plot.height())
        * holeSize;
    // Worked example: a 300×240 plot gives a side of 240 × 0.45 = 108, so the box is 108×108. A
    // 100×80 plot gives 36, which the minimums raise to a 60×50 box.
    const QSize box(std::max(60, int(side)), std::max(50, int(side)));
    centre_->setGeometry(
        QRect(QPoint(int(middle.x()) - box.width() / 2, int(middle.y()) - box.height() / 2), box));
    // The note spans the whole viewport, with 16 px kept free on the left and right.
    noData_->setGeometry(viewport()->rect().adjusted(16, 0, -16, 0));
}
