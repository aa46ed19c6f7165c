#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

class QPainter;
class QToolButton;

namespace platform {

// One picked photo in the picker's grid: the image cropped to a rounded square, with a round
// remove button in its corner.
class PhotoThumbnail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int side = 104;

    explicit PhotoThumbnail(const QImage &image, QWidget *parent = nullptr);

    // The middle square of an image at pixels a side: what every thumbnail of a photo shows.
    static QImage squareCrop(const QImage &image, int pixels);
    // Draws a thumbnail as the grid shows it: rounded corners on a grey ground.
    static void paintRounded(QPainter &painter, const QRect &rect, const QPixmap &thumb);

    QToolButton *removeButton() const { return remove_; }
    QSize sizeHint() const override { return { side, side }; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap thumb_;
    QToolButton *remove_;
};

} // namespace platform
