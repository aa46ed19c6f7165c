#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// An image view that fits its image inside its bounds with the aspect ratio kept, centred, over
// its background colour (clear by default). An empty view paints nothing but the background.
class AspectImageView : public QWidget
{
    Q_OBJECT
public:
    explicit AspectImageView(QWidget *parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage &image);
    bool hasImage() const { return !image_.isNull(); }

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor &color);

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    QColor background_ = Qt::transparent;
};
