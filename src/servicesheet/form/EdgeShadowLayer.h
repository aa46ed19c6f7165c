#pragma once

#include <QColor>
#include <QWidget>

// A soft shadow strip along one edge of a view: a gradient from the edge colour to the far colour,
// drawn over the view and letting every touch through. The strip keeps to its edge when the view
// changes size.
class EdgeShadowLayer : public QWidget
{
    Q_OBJECT
public:
    enum class Edge { Top, Left, Bottom, Right };

    EdgeShadowLayer(
        QWidget *view, Edge edge, int shadowRadius, const QColor &edgeColor, const QColor &farColor);

    Edge edge() const { return edge_; }
    int shadowRadius() const { return radius_; }
    // The strip's frame in a view of the given size.
    static QRect frameFor(Edge edge, const QSize &viewSize, int shadowRadius);
    // Where the gradient starts and ends, as fractions of the strip (the top strip fades within
    // its first fifth).
    static QPair<QPointF, QPointF> gradientPoints(Edge edge);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    Edge edge_;
    int radius_;
    QColor edgeColor_;
    QColor farColor_;
};
