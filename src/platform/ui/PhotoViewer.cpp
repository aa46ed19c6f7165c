/*
 * Shows photos one at a time in an overlay that covers the window. The constructor keeps only the
 * non-null images and clamps the start index. show attaches the viewer, and dismiss detaches it
 * and then deletes it, with closing_ making that a one-way step. Paging by buttons, keys or drag
 * all goes through setCurrentIndex. That method clamps the index, ignores no-op moves and calls
 * refresh, which updates the label, the arrows and their placement before currentIndexChanged is
 * emitted.
 */
#include "platform/ui/PhotoViewer.h"

#include "platform/ui/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace platform {

namespace {

// The 22-pixel radius is half of the 44-pixel side, which makes the button a circle. NoFocus keeps
// the buttons from taking keyboard focus away from the viewer, whose keyPressEvent handles the
// arrows and Escape.
QToolButton *roundButton(const QString &text, const QString &name, const QString &accessible, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(accessible);
    b->setToolTip(accessible);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(44, 44);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(Theme::font(Theme::titleSize, QFont::DemiBold));
    b->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(40,40,40,170); color: white; border: none;"
                       " border-radius: 22px; }"
                       "QToolButton:pressed { background: rgba(90,90,90,200); }"));
    return b;
}

} // namespace

PhotoViewer::PhotoViewer(const QList<QImage> &images, int startIndex, QWidget *parent)
    : WindowOverlay(parent)
    , indexLabel_(new QLabel(this))
    , closeButton_(
          roundButton(QStringLiteral("✕"), QStringLiteral("closeButton"), QStringLiteral("Cerrar"), this))
    , previousButton_(roundButton(
          QStringLiteral("‹"), QStringLiteral("previousButton"), QStringLiteral("Foto anterior"), this))
    , nextButton_(roundButton(
          QStringLiteral("›"), QStringLiteral("nextButton"), QStringLiteral("Foto siguiente"), this))
{
    // The page arrows are thin glyphs: drawn larger so that they read as arrows over any photo.
    for (QToolButton *arrow : { previousButton_, nextButton_ })
        arrow->setFont(Theme::font(Theme::titleSize + 14, QFont::Normal));
    for (const QImage &image : images) {
        if (!image.isNull())
            images_ << image;
    }
    // For example, with 3 photos a start of 7 becomes 2. With no photos the index stays 0, and
    // show will then refuse.
    index_ = images_.isEmpty() ? 0 : qBound(0, startIndex, int(images_.size()) - 1);

    indexLabel_->setObjectName(QStringLiteral("indexLabel"));
    indexLabel_->setAlignment(Qt::AlignCenter);
    indexLabel_->setFont(Theme::font(Theme::bodySize, QFont::DemiBold));
    indexLabel_->setStyleSheet(
        QStringLiteral("color: white; background: rgba(0,0,0,110); border-radius: 13px;"
                       " padding: 3px 12px;"));

    connect(closeButton_, &QToolButton::clicked, this, [this] { dismiss(); });
    connect(previousButton_, &QToolButton::clicked, this, &PhotoViewer::showPrevious);
    connect(nextButton_, &QToolButton::clicked, this, &PhotoViewer::showNext);
    refresh();
}

PhotoViewer::~PhotoViewer() = default;

PhotoViewer *PhotoViewer::present(
    const QList<QImage> &images, int startIndex, QWidget *anyWidgetInTheWindow, bool animated)
{
    auto *viewer = new PhotoViewer(images, startIndex);
    // When show refuses, or attaching fails, the viewer is deleted here and the caller gets null.
    if (!viewer->show(anyWidgetInTheWindow, animated)) {
        delete viewer;
        return nullptr;
    }
    return viewer;
}

bool PhotoViewer::show(QWidget *anyWidgetInTheWindow, bool animated)
{
    // Nothing to show, already shown, or on its way out: each case refuses, so a viewer is
    // attached at most once.
    if (images_.isEmpty() || isAttached() || closing_)
        return false;
    if (!attach(anyWidgetInTheWindow, animated))
        return false;
    // The controls' positions depend on the viewer's width and height, so they are placed again
    // once it is attached.
    placeControls();
    refresh();
    return true;
}

void PhotoViewer::dismiss(bool animated)
{
    if (!isAttached() || closing_)
        return;
    // This is set before detaching, so a second dismiss or a show during the closing animation
    // does nothing. Deletion waits for detach to finish.
    closing_ = true;
    detach(animated, [this] { deleteLater(); });
    Q_EMIT dismissed();
}

void PhotoViewer::presenterDestroyed()
{
    dismiss(false);
}

PhotoViewer *PhotoViewer::visible(QWidget *window)
{
    // With no window given, the list of attached overlays is walked from its end back, and the
    // last PhotoViewer found is answered.
    if (!window) {
        const QList<WindowOverlay *> all = attachedOverlays();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (auto *found = qobject_cast<PhotoViewer *>(*it))
                return found;
        }
        return nullptr;
    }
    return topmost<PhotoViewer>(window);
}

QString PhotoViewer::indexText() const
{
    // The count is one-based, so index 1 of 5 photos reads "2 de 5".
    return QStringLiteral("%1 de %2").arg(index_ + 1).arg(images_.size());
}

void PhotoViewer::setCurrentIndex(int index)
{
    if (images_.isEmpty())
        return;
    index = qBound(0, index, int(images_.size()) - 1);
    // An unchanged index, such as a clamped move past either end, neither refreshes nor emits.
    if (index == index_)
        return;
    index_ = index;
    refresh();
    Q_EMIT currentIndexChanged(index_);
}

bool PhotoViewer::showNext()
{
    if (index_ + 1 >= images_.size())
        return false;
    setCurrentIndex(index_ + 1);
    return true;
}

bool PhotoViewer::showPrevious()
{
    if (index_ <= 0)
        return false;
    setCurrentIndex(index_ - 1);
    return true;
}

void PhotoViewer::refresh()
{
    indexLabel_->setText(indexText());
    // The label is resized to its new text before placeControls, so the centring uses its current
    // width.
    indexLabel_->adjustSize();
    // With a single photo both arrows are hidden; at the first or last photo only the matching
    // arrow is disabled.
    const bool several = images_.size() > 1;
    previousButton_->setVisible(several);
    nextButton_->setVisible(several);
    previousButton_->setEnabled(index_ > 0);
    nextButton_->setEnabled(index_ + 1 < images_.size());
    placeControls();
    update();
}

void PhotoViewer::placeControls()
{
    const int margin = 2 * Theme::spacing;
    closeButton_->move(margin, margin);
    // The label is centred across the width and lined up with the close button's vertical middle.
    indexLabel_->move(
        (width() - indexLabel_->width()) / 2, margin + (closeButton_->height() - indexLabel_->height()) / 2);
    const int y = (height() - previousButton_->height()) / 2;
    previousButton_->move(Theme::spacing, y);
    nextButton_->move(width() - nextButton_->width() - Theme::spacing, y);
    closeButton_->raise();
}

void PhotoViewer::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    placeControls();
}

void PhotoViewer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage image = currentImage();
    if (image.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // For example, a 1600×1200 photo in an 800×800 viewer fits to 800×600 and is drawn from y 100.
    QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image);
}

void PhotoViewer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        showPrevious();
        break;
    case Qt::Key_Right:
        showNext();
        break;
    case Qt::Key_Escape:
        dismiss();
        break;
    // Other keys go to the base class and are not accepted here.
    default:
        WindowOverlay::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PhotoViewer::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a swipe; the point is recorded either way.
    pressed_ = event->button() == Qt::LeftButton;
    pressAt_ = event->position().toPoint();
    event->accept();
}

void PhotoViewer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!pressed_ || event->button() != Qt::LeftButton)
        return;
    pressed_ = false;
    const QPoint delta = event->position().toPoint() - pressAt_;
    // A swipe must move at least swipeDistance sideways and more sideways than up or down. A move
    // of (-80, 30) pages forward, (50, 0) is too short, and (70, 90) is mostly vertical and is
    // ignored.
    if (qAbs(delta.x()) < swipeDistance || qAbs(delta.x()) < qAbs(delta.y()))
        return;
    // Dragging the photo to the left brings in the next one, as a page turns.
    if (delta.x() < 0)
        showNext();
    else
        showPrevious();
}

} // namespace platform
