#pragma once

#include "platform/web/PageTouches.h"
#include "platform/web/PdfPageLayout.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <memory>

class QPdfDocument;
class QTemporaryFile;

namespace platform {

class PdfPageRenders;

// Shows a PDF document. Opening is checked at once (the call returns whether it worked) and also
// reported later from the event loop with `loaded` or `failed`. A file that does not open as a
// PDF leaves the document already shown in place; it never brings the application down.
//
// It reads as a phone's PDF view does: a pinch (two fingers, or the touchpad) and ctrl with the
// wheel zoom about the fingers or the pointer, a double tap or double click goes between the
// page's width and a size the text reads at, a drag or the wheel moves the pages, and thin bars
// show where the view is while it moves, over the pages rather than beside them. A page shown
// larger is rendered again at that size, so its text stays sharp.
class PdfView : public QWidget
{
    Q_OBJECT
public:
    enum class DisplayMode { SinglePage, SinglePageContinuous };

    explicit PdfView(QWidget *parent = nullptr);
    ~PdfView() override;

    bool loadFile(const QString &path, QString *error = nullptr);
    bool loadData(const QByteArray &bytes, QString *error = nullptr);
    void clear();

    bool hasDocument() const;
    int pageCount() const;
    QString pageText(int page) const;

    // Single page shows the first page alone; continuous, every page one under the other.
    void setDisplayMode(DisplayMode mode);
    DisplayMode displayMode() const { return mode_; }
    // Automatic scaling keeps the page as wide as the view, through changes of the view's size.
    // A person's zoom turns it off, and going back to the page's width turns it on again.
    void setAutoScales(bool on);
    bool autoScales() const { return autoScales_; }
    // 1 shows a page at its printed size.
    qreal scaleFactor() const;
    void setScaleFactor(qreal factor);
    // The scale at which the first page's width fills the view.
    qreal scaleFactorForSizeToFit() const;
    void setMinScaleFactor(qreal factor);
    qreal minScaleFactor() const { return minScale_; }
    // How far a person can zoom in, and where a double tap on the page's width goes: the printed
    // size (twice the page's width when the view is as wide as that).
    qreal maxScaleFactor() const;
    qreal readableScaleFactor() const;
    void scrollToTop();

Q_SIGNALS:
    void loaded();
    void failed(const QString &error);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool open(const QString &path, QString *error);
    qreal pixelsPerPoint(qreal factor) const;
    PdfPageLayout layoutAt(qreal factor) const;
    void relayout();
    void scrollTo(QPointF position);
    void scrollBy(QPointF delta) { scrollTo(scroll_ + delta); }
    // A person's zoom, between the page's width and maxScaleFactor(), keeping the point `at` of
    // the view over the same place of the page.
    void zoomTo(qreal factor, QPointF at);
    void zoomBy(qreal ratio, QPointF at);
    // A double tap or double click at `at`.
    void toggleZoom(QPointF at);
    // A page's rectangle in the view's coordinates, as drawn now.
    QRect pageRect(int page) const;
    void showIndicators();
    void paintIndicators(QPainter &painter) const;

    std::shared_ptr<QPdfDocument> document_;
    std::unique_ptr<QTemporaryFile> dataFile_;
    PdfPageRenders *renders_;
    QList<QSizeF> pagePoints_;
    PdfPageLayout layout_;
    DisplayMode mode_ = DisplayMode::SinglePageContinuous;
    bool autoScales_ = false;
    qreal scale_ = 1.0;
    qreal minScale_ = 0;
    QPointF scroll_;
    PageTouches touches_;
    // A drag of the mouse, from its last point.
    bool dragging_ = false;
    QPointF dragFrom_;
    bool indicators_ = false;
    quint64 indicatorsShown_ = 0;
};

} // namespace platform
