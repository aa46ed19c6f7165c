#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QVector>
#include <QWidget>

#include <vector>

namespace platform {

class SignaturePadDelegate;

// A surface to sign on with a finger or the mouse. Strokes are smoothed and drawn with round ends;
// the background is transparent unless a background colour is set, so renderedImage() of the pad
// and signatureImage() give the ink alone.
//
// Events go to the delegate (not owned; it must outlive the pad or be unset first) and, in the same
// order, to the signals below.
class SignaturePad : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool empty READ isEmpty)

public:
    explicit SignaturePad(QWidget *parent = nullptr);
    ~SignaturePad() override;

    SignaturePadDelegate *delegate() const { return delegate_; }
    void setDelegate(SignaturePadDelegate *delegate) { delegate_ = delegate; }

    QColor strokeColor() const { return strokeColor_; }
    void setStrokeColor(const QColor &color);
    qreal strokeWidth() const { return strokeWidth_; }
    void setStrokeWidth(qreal width);
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor &color);

    bool isEmpty() const { return strokes_.empty(); }
    int strokeCount() const { return int(strokes_.size()); }
    bool isDrawing() const { return drawing_; }

    // The ink alone on a transparent image the size of the pad, at the screen's scale.
    QImage signatureImage() const;

    QSize sizeHint() const override;

public Q_SLOTS:
    void clear();

Q_SIGNALS:
    void cleared();
    void drawn();
    void strokeBegan();
    void strokeEnded();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Stroke
    {
        QVector<QPointF> points;
        QPainterPath path;
    };

    void beginStroke(const QPointF &pos);
    void extendStroke(const QPointF &pos);
    void endStroke();
    void paintStrokes(QPainter &painter) const;
    void updateAccessibleState();
    static QPainterPath smoothPath(const QVector<QPointF> &points);

    SignaturePadDelegate *delegate_ = nullptr;
    std::vector<Stroke> strokes_;
    QColor strokeColor_;
    qreal strokeWidth_ = 3.0;
    QColor backgroundColor_ = Qt::transparent;
    bool drawing_ = false;
};

} // namespace platform
