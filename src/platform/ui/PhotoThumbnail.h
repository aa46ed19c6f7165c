#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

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
