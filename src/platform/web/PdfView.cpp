/*
 * A widget that shows a PDF as a scrollable, zoomable column of pages. open loads the document,
 * reads every page size once and hands the document to PdfPageRenders; relayout then builds a
 * PdfPageLayout at the current scale and re-bounds scroll_. Painting asks the renders for each
 * damaged page and trims their pictures to pages within a screen of the view. Wheel, drag, keys,
 * touch and touchpad gestures all end in scrollBy, scrollTo, zoomBy, zoomTo or toggleZoom. zoomTo
 * keeps the content point under the pointer still across a change of scale.
 */
#include "platform/web/PdfView.h"

#include "platform/app/MainQueue.h"
#include "platform/app/Paths.h"
#include "platform/web/PdfPageRenders.h"

#include <QDir>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSet>
#include <QTemporaryFile>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace platform {

namespace {

// One notch of the wheel with ctrl zooms by this much.
constexpr qreal zoomPerNotch = 1.2;
// An arrow key moves the pages by this many pixels.
constexpr int keyStep = 40;
// The bars that show where the view is fade this long after the pages last moved.
constexpr int indicatorsMs = 900;

// None gives an empty string, which open takes as success. A wrong password and an unsupported
// security scheme read alike.
QString describe(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file does not exist");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("the file is not a readable PDF");
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the PDF is protected");
    default:
        return QStringLiteral("the PDF could not be opened");
    }
}

} // namespace

// touches_ reports back through these three callbacks: scroll by a delta, zoom by a ratio about a
// point, and toggle zoom at a point.
PdfView::PdfView(QWidget *parent)
    : QWidget(parent)
    , renders_(new PdfPageRenders(this))
    , touches_({ [this](QPointF delta) { scrollBy(delta); },
          [this](qreal ratio, QPointF at) { zoomBy(ratio, at); }, [this](QPointF at) { toggleZoom(at); } })
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The opaque flag holds because paintEvent fills its whole rectangle with the dark brush
    // before anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Each arriving picture repaints the widget; qOverload picks the argument-less update slot.
    connect(renders_, &PdfPageRenders::rendered, this, qOverload<>(&QWidget::update));
}

PdfView::~PdfView()
{
    // The renders go first: one under way still reads the document and its file.
    delete renders_;
}

bool PdfView::open(const QString &path, QString *error)
{
    // The document is loaded apart from the shown one, so a failed open leaves the current
    // document on screen.
    auto document = std::make_shared<QPdfDocument>();
    const QPdfDocument::Error result = document->load(path);
    QString message;
    // A file that loads but has no pages fails too; otherwise describe gives the message, which is
    // empty when all went well.
    if (result == QPdfDocument::Error::None && document->pageCount() <= 0)
        message = QStringLiteral("the PDF has no pages");
    else
        message = describe(result);

    if (!message.isEmpty()) {
        if (error)
            *error = message;
        // The message reaches listeners through failed via MainQueue::async, as well as reaching
        // the caller in *error.
        MainQueue::async(this, [this, message] { Q_EMIT failed(message); });
        return false;
    }
    // The sizes are read once: while a page renders, the PDF library answers nothing else.
    pagePoints_.clear();
    for (int page = 0; page < document->pageCount(); ++page)
        pagePoints_ << document->pagePointSize(page);
    // The sizes are read before the document is handed over. scroll_ is reset so that relayout
    // starts at the top of the first page.
    document_ = std::move(document);
    renders_->setDocument(document_);
    scroll_ = {};
    relayout();
    MainQueue::async(this, [this] { Q_EMIT loaded(); });
    return true;
}

bool PdfView::loadFile(const QString &path, QString *error)
{
    return open(path, error);
}

// Qt's PDF reader wants a file it can go back to, so the bytes live in a private temporary file for
// as long as they are shown.
bool PdfView::loadData(const QByteArray &bytes, QString *error)
{
    // The directory is made first, and a short write or a failed flush counts as failure;
    // QTemporaryFile turns XXXXXX into a unique name.
    QDir().mkpath(Paths::tempDir());
    auto file = std::make_unique<QTemporaryFile>(Paths::tempDir() + QStringLiteral("/pdfview-XXXXXX.pdf"));
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        const QString message = QStringLiteral("the PDF could not be stored for display");
        if (error)
            *error = message;
        MainQueue::async(this, [this, message] { Q_EMIT failed(message); });
        return false;
    }
    // On failure the temporary file goes with `file` at return. On success dataFile_ keeps it for
    // as long as the document is shown, and any earlier file is let go.
    if (!open(file->fileName(), error))
        return false;
    dataFile_ = std::move(file);
    return true;
}

void PdfView::clear()
{
    // renders_ is told first, so that it can keep the old document while a render of it is still
    // running.
    renders_->setDocument(nullptr);
    document_.reset();
    dataFile_.reset();
    pagePoints_.clear();
    scroll_ = {};
    relayout();
}

bool PdfView::hasDocument() const
{
    return document_ != nullptr;
}

int PdfView::pageCount() const
{
    return document_ ? document_->pageCount() : 0;
}

QString PdfView::pageText(int page) const
{
    return document_ ? document_->getAllText(page).text() : QString();
}

void PdfView::setDisplayMode(DisplayMode mode)
{
    mode_ = mode;
    relayout();
}

void PdfView::setAutoScales(bool on)
{
    autoScales_ = on;
    relayout();
}

qreal PdfView::scaleFactor() const
{
    // While auto-scaling, the scale follows the view's width and scale_ is not read.
    return autoScales_ ? scaleFactorForSizeToFit() : scale_;
}

void PdfView::setScaleFactor(qreal factor)
{
    autoScales_ = false;
    // A factor set by hand turns auto-scaling off and is kept at or above minScale_.
    scale_ = qMax(factor, minScale_);
    relayout();
}

qreal PdfView::scaleFactorForSizeToFit() const
{
    if (pagePoints_.isEmpty())
        return 1.0;
    // The fit comes from the first page's width alone. At 72 dpi, a 600 pt page is 600 px; a
    // 1212-wide view leaves 1200 after the margins, giving 2.0.
    const qreal pageWidth = pixelsPerPoint(1.0) * pagePoints_.first().width();
    const int available = width() - 2 * PdfPageLayout::margin;
    // With no pages, a zero-width page or a view narrower than its margins, the fit is 1.0.
    if (pageWidth <= 0 || available <= 0)
        return 1.0;
    return available / pageWidth;
}

void PdfView::setMinScaleFactor(qreal factor)
{
    minScale_ = factor;
    // Only a hand-set scale below the new floor is raised; an automatic scale keeps following the
    // width.
    if (!autoScales_ && scale_ < factor) {
        scale_ = factor;
        relayout();
    }
}

qreal PdfView::readableScaleFactor() const
{
    // Twice the fit, but never below actual size.
    return qMax(1.0, 2 * scaleFactorForSizeToFit());
}

qreal PdfView::maxScaleFactor() const
{
    const qreal fit = scaleFactorForSizeToFit();
    qreal largest = 0;
    // perPoint is device pixels per point at scale 1, so largest is the biggest page's area in
    // device pixels at scale 1. Area grows with the square of the scale, hence the square root.
    const qreal perPoint = pixelsPerPoint(1.0) * devicePixelRatioF();
    for (const QSizeF &points : pagePoints_)
        largest = qMax(largest, points.width() * points.height() * perPoint * perPoint);
    // No further than a page's picture can be rendered sharp at.
    const qreal budget = largest > 0 ? std::sqrt(PdfPageRenders::maxPixels / largest) : 4.0;
    // The cap is the larger of four times the fit and twice the readable scale, cut to the render
    // budget and never below the fit. With fit 1.0 and budget 3.0, readable is 2.0, so min(max(4,
    // 4), 3) gives 3.
    return qMax(fit, qMin(qMax(4 * fit, 2 * readableScaleFactor()), budget));
}

qreal PdfView::pixelsPerPoint(qreal factor) const
{
    // A point is 1/72 inch, so logical DPI over 72 is logical pixels per point at scale 1.
    return factor * logicalDpiX() / 72.0;
}

PdfPageLayout PdfView::layoutAt(qreal factor) const
{
    // In SinglePage mode only the first page is laid out.
    const QList<QSizeF> shown = mode_ == DisplayMode::SinglePage ? pagePoints_.mid(0, 1) : pagePoints_;
    return PdfPageLayout(shown, pixelsPerPoint(factor), width());
}

void PdfView::relayout()
{
    layout_ = layoutAt(scaleFactor());
    // The old scroll position is bounded into the new content. scrollTo repaints only when the
    // position moves, hence the update after it.
    scrollTo(scroll_);
    update();
}

void PdfView::scrollTo(QPointF position)
{
    const QSize content = layout_.contentSize();
    // Each axis is bounded to the range from 0 to content minus view, or to 0 alone when the
    // content fits.
    const QPointF bounded(qBound<qreal>(0, position.x(), qMax(0, content.width() - width())),
        qBound<qreal>(0, position.y(), qMax(0, content.height() - height())));
    // An unchanged position neither repaints nor shows the indicators.
    if (bounded == scroll_)
        return;
    scroll_ = bounded;
    update();
    showIndicators();
}

void PdfView::scrollToTop()
{
    scrollTo(QPointF(scroll_.x(), 0));
}

void PdfView::zoomTo(qreal factor, QPointF at)
{
    if (!document_)
        return;
    const qreal fit = scaleFactorForSizeToFit();
    // Nothing zooms without a document; the factor stays between the fit and maxScaleFactor.
    factor = qBound(fit, factor, maxScaleFactor());
    // The place under `at` is taken from the old layout before the scale changes. It is then found
    // in the new layout and offset by `at`, so that spot stays under the pointer.
    const PdfPageLayout::Place place = layout_.placeAt(scroll_ + at);
    // Back at the page's width, the page follows the view's width again.
    autoScales_ = qFuzzyCompare(factor, fit);
    scale_ = factor;
    layout_ = layoutAt(scaleFactor());
    scrollTo(layout_.pointOf(place) - at);
    // update and showIndicators run even when the bounded position did not change, since the scale
    // itself did.
    update();
    showIndicators();
}

void PdfView::zoomBy(qreal ratio, QPointF at)
{
    zoomTo(scaleFactor() * ratio, at);
}

void PdfView::toggleZoom(QPointF at)
{
    const qreal fit = scaleFactorForSizeToFit();
    // More than 2% above the fit zooms back to the fit; otherwise it zooms to the readable scale.
    // The slack keeps a scale a hair above the fit from counting as zoomed in.
    zoomTo(scaleFactor() > fit * 1.02 ? fit : readableScaleFactor(), at);
}

QRect PdfView::pageRect(int page) const
{
    // Content coordinates become widget coordinates by taking off the scroll position, rounded to
    // whole pixels.
    return layout_.pageRect(page).translated(-scroll_.toPoint());
}

void PdfView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fit scale and the centring depend on the width, so every resize lays the pages out
    // again.
    relayout();
}

void PdfView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().brush(QPalette::Dark));
    // Pages a screen above or below are kept; farther ones are rendered again if they come back.
    const QRect near = rect().adjusted(0, -height(), 0, height());
    QSet<int> kept;
    for (int page = 0; page < layout_.pageCount(); ++page) {
        const QRect target = pageRect(page);
        // Pages near the view are kept whether or not they are painted this time. Only pages in
        // the damaged rectangle are drawn, each on white first, so a page with no picture yet
        // shows blank.
        if (target.intersects(near))
            kept << page;
        if (!target.intersects(event->rect()))
            continue;
        painter.fillRect(target, Qt::white);
        renders_->paintPage(painter, page, target, devicePixelRatioF());
    }
    // Running after the loop means every page near the view is in kept.
    renders_->keepOnly(kept);
    if (indicators_)
        paintIndicators(painter);
}

void PdfView::showIndicators()
{
    const QSize content = layout_.contentSize();
    // When the whole content fits, there is nothing to show.
    if (content.width() <= width() && content.height() <= height())
        return;
    indicators_ = true;
    update();
    // Each call bumps the counter, and a timer that finds a newer count does nothing. The bars
    // therefore fade indicatorsMs after the last movement, not the first.
    const quint64 shown = ++indicatorsShown_;
    MainQueue::after(indicatorsMs, this, [this, shown] {
        if (shown != indicatorsShown_)
            return;
        indicators_ = false;
        update();
    });
}

// Thin bars over the pages' right and bottom edges, as long as the view is of the whole.
void PdfView::paintIndicators(QPainter &painter) const
{
    constexpr qreal thickness = 3;
    constexpr qreal inset = 2;
    constexpr qreal shortest = 28;
    const QSize content = layout_.contentSize();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    // The bar's length is the view's share of the track, at least `shortest`, and its start moves
    // across the rest of the track as the scroll runs from 0 to whole − view. With track 500, view
    // 500, whole 2000 and at 750, the length is 125 and the start 2 + 375·750/1500 = 189.5.
    const auto bar = [&](qreal track, qreal view, qreal whole, qreal at) {
        const qreal length = qMax(shortest, track * view / whole);
        return std::pair(inset + (track - length) * at / (whole - view), length);
    };
    // Each bar is drawn only when the content is larger on that axis, so whole − view is positive.
    if (content.height() > height()) {
        const auto [y, length] = bar(height() - 2 * inset, height(), content.height(), scroll_.y());
        painter.drawRoundedRect(
            QRectF(width() - inset - thickness, y, thickness, length), thickness / 2, thickness / 2);
    }
    if (content.width() > width()) {
        // The horizontal track stops short of the vertical bar's column.
        const auto [x, length] = bar(width() - 2 * inset - thickness, width(), content.width(), scroll_.x());
        painter.drawRoundedRect(
            QRectF(x, height() - inset - thickness, length, thickness), thickness / 2, thickness / 2);
    }
    painter.restore();
}

bool PdfView::event(QEvent *event)
{
    switch (event->type()) {
    // Every touch event goes to touches_ and is accepted, so the widget goes on receiving the rest
    // of each touch sequence.
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touches_.touched(static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    case QEvent::NativeGesture: {
        // A touchpad's pinch and its two-finger double tap.
        const auto *gesture = static_cast<QNativeGestureEvent *>(event);
        // The pinch's value is a change of scale, so 1 + value is the ratio; 0.05 zooms by 1.05.
        if (gesture->gestureType() == Qt::ZoomNativeGesture)
            zoomBy(1.0 + gesture->value(), gesture->position());
        else if (gesture->gestureType() == Qt::SmartZoomNativeGesture)
            toggleZoom(gesture->position());
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

void PdfView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch is 120 in angleDelta: a notch up zooms by 1.2, a notch down by 1/1.2. A wheel
        // with no vertical delta does not zoom.
        if (const int notches = event->angleDelta().y())
            zoomBy(std::pow(zoomPerNotch, notches / 120.0), event->position());
        event->accept();
        return;
    }
    // A notch moves the pages by 60 pixels, as a list does.
    QPointF delta
        = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 2 : QPointF(event->pixelDelta());
    // Shift turns a vertical wheel into a horizontal scroll, unless the device already gave a
    // horizontal delta.
    if ((event->modifiers() & Qt::ShiftModifier) && qFuzzyIsNull(delta.x()))
        delta = QPointF(delta.y(), 0);
    // The position before is compared afterwards to tell whether the pages moved. The delta is
    // negated, so turning the wheel up moves the view up.
    const QPointF before = scroll_;
    scrollBy(-delta);
    // At an end the wheel goes on to what holds the view.
    event->setAccepted(scroll_ != before);
}

void PdfView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Only the left button drags; dragFrom_ holds the last position seen.
    dragging_ = true;
    dragFrom_ = event->position();
    event->accept();
}

void PdfView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setCursor(Qt::ClosedHandCursor);
    // Each move scrolls by the distance since the previous event, so the content follows the
    // pointer.
    scrollBy(dragFrom_ - event->position());
    dragFrom_ = event->position();
    event->accept();
}

void PdfView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is passed on to QWidget whether or not a drag ended.
    if (dragging_ && event->button() == Qt::LeftButton) {
        dragging_ = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

void PdfView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    toggleZoom(event->position());
    event->accept();
}

void PdfView::keyPressEvent(QKeyEvent *event)
{
    // Keyboard zoom holds the middle of the view still.
    const QPointF centre = QRectF(rect()).center();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Ctrl with "+" zooms in whichever key gives the "+": the keypad's, or the main keyboard's,
    // which on many layouts is a shifted "=" and so arrives with Shift held; Ctrl with "=" too.
    const bool plus = event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal;
    if (event->matches(QKeySequence::ZoomIn) || (ctrl && plus)) {
        zoomBy(zoomPerNotch, centre);
    } else if (event->matches(QKeySequence::ZoomOut)) {
        zoomBy(1 / zoomPerNotch, centre);
    } else if (ctrl && event->key() == Qt::Key_0) {
        // Going back to the fit through zoomTo also turns auto-scaling on again.
        zoomTo(scaleFactorForSizeToFit(), centre);
    } else {
        switch (event->key()) {
        case Qt::Key_Up:
            scrollBy(QPointF(0, -keyStep));
            break;
        case Qt::Key_Down:
            scrollBy(QPointF(0, keyStep));
            break;
        case Qt::Key_Left:
            scrollBy(QPointF(-keyStep, 0));
            break;
        case Qt::Key_Right:
            scrollBy(QPointF(keyStep, 0));
            break;
        case Qt::Key_PageUp:
            // A page key moves by the view's height less one step, so one step of the previous
            // screen stays in sight, and never by less than one step.
            scrollBy(QPointF(0, -qMax(keyStep, height() - keyStep)));
            break;
        case Qt::Key_PageDown:
        case Qt::Key_Space:
            scrollBy(QPointF(0, qMax(keyStep, height() - keyStep)));
            break;
        case Qt::Key_Home:
            scrollTo(QPointF(scroll_.x(), 0));
            break;
        case Qt::Key_End:
            // End asks for the full content height; scrollTo bounds it to the last reachable
            // position.
            scrollTo(QPointF(scroll_.x(), layout_.contentSize().height()));
            break;
        default:
            // Other keys go to QWidget and are not accepted here.
            QWidget::keyPressEvent(event);
            return;
        }
    }
    event->accept();
}

} // namespace platform
