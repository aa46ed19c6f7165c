/*
 * Shows one page at a time in a content area under a row of checkable tabs, with an underline on
 * the current tab. Every page change goes through select: tab clicks, next, previous and
 * horizontal swipes on the content or any page. select updates current_, the tabs and the
 * underline at once, then slides or settles the new page. A closure tagged with turnId_ then hides
 * the old page, ends appearance transitions and tells the delegate. A new turn or a new page list
 * runs any such closure first (flushTurn). The menu is rebuilt whole whenever the pages, a page
 * title or the alignment change.
 */
#include "platform/ui/PagingController.h"

#include "platform/app/Log.h"
#include "platform/ui/FillParent.h"
#include "platform/ui/KitAccessibility.h"
#include "platform/ui/PagingControllerDelegate.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Theme.h"
#include "platform/ui/Transition.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

// A tab of the menu: a kit class, so that a screen reader's toggle turns the page like a tap.
class PagingMenuItem : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

namespace {

// Height of the underline, drawn along the bottom of the current item.
constexpr int indicatorHeight = 3;
// Room kept on each side of a menu item's title, so that a long title neither touches the item's
// edge nor the focus mark drawn along it.
constexpr int itemTitleMargin = 10;

QString itemTitle(ViewController *page, int index)
{
    const QString title = page ? page->title() : QString();
    // An untitled page is numbered from 1: the page at index 2 with an empty title shows "3"; a
    // null page counts as untitled.
    return title.isEmpty() ? QString::number(index + 1) : title;
}

} // namespace

PagingController::PagingController(const QList<ViewController *> &pages, QWidget *parent)
    : ViewController(parent)
{
    KitAccessibility::install();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    menu_ = new QWidget(this);
    menu_->setObjectName(QStringLiteral("pagingMenu"));
    menu_->setAutoFillBackground(true);
    QPalette pal = menu_->palette();
    pal.setColor(QPalette::Window, Theme::surface());
    menu_->setPalette(pal);
    menuRow_ = new QHBoxLayout(menu_);
    menuRow_->setContentsMargins(0, 0, 0, 0);
    menuRow_->setSpacing(0);
    indicator_ = new QWidget(menu_);
    indicator_->setObjectName(QStringLiteral("pagingIndicator"));
    indicator_->setAutoFillBackground(true);
    // The same palette is reused: Window is surface for the menu, then accent for the underline.
    pal.setColor(QPalette::Window, Theme::accent());
    indicator_->setPalette(pal);
    // Stays hidden until placeIndicator finds a current item.
    indicator_->hide();
    // The menu's resizes reach eventFilter, which moves the underline after its item.
    menu_->installEventFilter(this);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("pagingContent"));
    column->addWidget(menu_);
    column->addWidget(content_, 1);

    swipe_ = new PanGestureRecognizer(this);
    // Swipes are recognized on the content area here and on each page as setViewControllers adds
    // it.
    swipe_->addToView(content_);
    connect(
        swipe_, &PanGestureRecognizer::panned, this, [this](PanGestureRecognizer::State state, QPoint moved) {
            // Only the end of a drag turns the page; a drag shorter than swipeDistance either way
            // does nothing.
            if (state != PanGestureRecognizer::State::Ended)
                return;
            // Dragging leftwards brings the next page in from the right.
            if (moved.x() <= -swipeDistance)
                next(true);
            else if (moved.x() >= swipeDistance)
                previous(true);
        });

    // Sets the menu height before any item exists; items are fitted as rebuildMenu makes them.
    setMenuItemSize(itemSize_);
    if (!pages.isEmpty())
        setViewControllers(pages);
}

PagingController::~PagingController() = default;

QList<ViewController *> PagingController::viewControllers() const
{
    QList<ViewController *> out;
    for (const auto &page : pages_)
        out << page.data();
    return out;
}

int PagingController::count() const
{
    return int(pages_.size());
}

ViewController *PagingController::currentViewController() const
{
    // current_ is -1 with no pages; the range check returns null then.
    return current_ >= 0 && current_ < pages_.size() ? pages_.at(current_).data() : nullptr;
}

QList<ViewController *> PagingController::childrenForAppearance() const
{
    if (ViewController *page = currentViewController())
        return { page };
    return {};
}

void PagingController::setViewControllers(const QList<ViewController *> &pages)
{
    // A turn still pending is finished before the pages it refers to are replaced.
    flushTurn();
    ViewController *old = currentViewController();
    const bool live = isOnView();
    // A current page that leaves the list gets a complete, unanimated disappearance (begin and end
    // together) while on view.
    if (old && live && !pages.contains(old)) {
        old->beginAppearanceTransition(false, false);
        old->endAppearanceTransition();
    }
    // Pages not kept are hidden, detached and relinquished; kept pages are added again by the loop
    // below.
    for (const auto &page : std::as_const(pages_)) {
        if (!page || pages.contains(page))
            continue;
        page->hide();
        page->removeFromParent();
        page->relinquish();
    }
    pages_.clear();
    for (ViewController *page : pages) {
        // Null pages and repeats are dropped; a page keeps its first position.
        if (!page || pages_.contains(page))
            continue;
        pages_ << page;
        adoptChild(page);
        page->setParent(content_);
        FillParent::pin(page);
        // Every page starts hidden; only the new current page is shown below.
        page->hide();
        swipe_->addToView(page);
        connect(
            page, &ViewController::titleChanged, this, &PagingController::rebuildMenu, Qt::UniqueConnection);
    }
    // The first page becomes current even if another page was current before.
    current_ = pages_.isEmpty() ? -1 : 0;
    rebuildMenu();
    if (ViewController *first = currentViewController()) {
        first->loadViewIfNeeded();
        first->show();
        // The first page gets appearance calls only if it was not already the page on view; its
        // end waits for settle and is skipped if it has been deleted meanwhile.
        if (live && first != old) {
            first->beginAppearanceTransition(true, false);
            QPointer<ViewController> shown(first);
            Transition::settle(first, [shown] {
                if (shown)
                    shown->endAppearanceTransition();
            });
        }
    }
    // Emitted on every call, even when the index stays 0.
    Q_EMIT currentIndexChanged(current_);
}

void PagingController::flushTurn()
{
    if (auto finish = std::exchange(pendingTurn_, {}))
        finish();
}

void PagingController::select(int index, bool animated)
{
    // An index out of range or a page deleted since is refused with a warning.
    if (index < 0 || index >= pages_.size() || !pages_.at(index)) {
        qCWarning(lcUi) << "pager: no page at index" << index;
        return;
    }
    // Choosing the current page is a no-op: no turn, no signal.
    if (index == current_)
        return;
    flushTurn();
    QPointer<ViewController> old = currentViewController();
    QPointer<ViewController> shown = pages_.at(index).data();
    // Direction comes from the old index: forward slides in from the right, back from the left.
    // E.g. content 400 wide, page 0 to 2: the page goes from (400,0) to (0,0).
    const bool forward = index > current_;
    // current_ changes before the slide, so currentViewController, the tabs and the underline show
    // the new page at once.
    current_ = index;
    shown->loadViewIfNeeded();

    const bool live = isOnView();
    if (live) {
        if (old)
            old->beginAppearanceTransition(false, animated);
        shown->beginAppearanceTransition(true, animated);
    }
    shown->show();
    shown->raise();
    for (int i = 0; i < items_.size(); ++i)
        items_.at(i)->setChecked(i == current_);
    placeIndicator();
    Q_EMIT currentIndexChanged(current_);

    const quint64 id = ++turnId_;
    pendingTurn_ = [this, old, shown, live, index] {
        // The old page is hidden only if it is no longer current.
        if (old && old != currentViewController())
            old->hide();
        if (live) {
            if (old)
                old->endAppearanceTransition();
            if (shown)
                shown->endAppearanceTransition();
        }
        // The delegate hears of the turn only once it has finished, and not if the shown page was
        // deleted.
        if (delegate_ && shown)
            delegate_->didSelectPage(this, shown, index);
    };
    auto done = [this, id] {
        // A done from an older turn is ignored; its closure already ran in flushTurn.
        if (id == turnId_)
            flushTurn();
    };
    const int w = content_->width();
    if (animated)
        Transition::slide(shown, QPoint(forward ? w : -w, 0), QPoint(0, 0), this, done);
    else {
        // Without animation the page is moved into place at once and the closure waits on settle.
        shown->move(0, 0);
        Transition::settle(this, done);
    }
}

void PagingController::next(bool animated)
{
    // On the last page next does nothing; on the first, previous does nothing.
    if (current_ + 1 < count())
        select(current_ + 1, animated);
}

void PagingController::previous(bool animated)
{
    if (current_ > 0)
        select(current_ - 1, animated);
}

void PagingController::setMenuItemSize(QSize size)
{
    itemSize_ = size;
    // Only the height is fixed on the menu; fitItem gives each item at least the item size's
    // width.
    menu_->setFixedHeight(size.height());
    for (QAbstractButton *item : std::as_const(items_))
        fitItem(item);
    placeIndicator();
}

void PagingController::fitItem(QAbstractButton *item) const
{
    // The menu item size is the least an item takes; a title wider than that widens its item.
    const int title = item->fontMetrics().horizontalAdvance(item->text()) + 2 * itemTitleMargin;
    // E.g. item width 80: a title measuring 90 gives 90 + 20 = 110, so the item is 110 wide; a
    // title measuring 40 gives 60, and the item stays 80.
    item->setFixedSize(qMax(itemSize_.width(), title), itemSize_.height());
}

void PagingController::setMenuHorizontalAlignment(MenuHorizontalAlignment alignment)
{
    alignment_ = alignment;
    rebuildMenu();
}

void PagingController::rebuildMenu()
{
    // The buttons are deleted and remade; takeAt empties what is left in the row, old stretches
    // included.
    qDeleteAll(items_);
    items_.clear();
    while (QLayoutItem *spacer = menuRow_->takeAt(0))
        delete spacer;
    // A stretch goes before the items unless aligned left and after them unless aligned right, so
    // any other alignment centres the tabs.
    if (alignment_ != MenuHorizontalAlignment::Left)
        menuRow_->addStretch(1);
    for (int i = 0; i < pages_.size(); ++i) {
        auto *item = new PagingMenuItem(itemTitle(pages_.at(i), i), menu_);
        item->setObjectName(QStringLiteral("pagingMenuItem"));
        item->setCheckable(true);
        item->setChecked(i == current_);
        item->setFlat(true);
        item->setFont(Theme::font(Theme::bodySize - 1, QFont::DemiBold));
        fitItem(item);
        item->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }"
                                           "QPushButton:checked { color: %2; }")
                                .arg(Theme::secondaryText().name(), Theme::accent().name()));
        // A click has already toggled the checkable item; it is reset to whether its page is
        // current, so clicking the current tab leaves it checked, and select updates every tab
        // when the page changes.
        connect(item, &QPushButton::clicked, this, [this, i] {
            items_.value(i)->setChecked(i == current_);
            select(i, true);
        });
        menuRow_->addWidget(item);
        // Widgets made after the menu is on screen stay hidden (and out of the layout) unless shown.
        item->show();
        items_ << item;
    }
    if (alignment_ != MenuHorizontalAlignment::Right)
        menuRow_->addStretch(1);
    // Lays the row out now, so placeIndicator reads the items' final geometry.
    menuRow_->activate();
    placeIndicator();
}

void PagingController::placeIndicator()
{
    // value returns null for -1 or an index past the items, hiding the underline.
    QAbstractButton *item = items_.value(current_);
    indicator_->setVisible(item != nullptr);
    if (!item)
        return;
    menuRow_->activate();
    const QRect r = item->geometry();
    // The underline covers the item's bottom 3 pixels: for an item at y 0 and height 44, bottom()
    // is 43 and the line spans y 41 to 43.
    indicator_->setGeometry(r.left(), r.bottom() - indicatorHeight + 1, r.width(), indicatorHeight);
    // Raised so the item drawn later does not cover it.
    indicator_->raise();
}

void PagingController::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    placeIndicator();
}

bool PagingController::eventFilter(QObject *watched, QEvent *event)
{
    // The items move when the menu is laid out again; the underline follows its item.
    if (watched == menu_ && event->type() == QEvent::Resize)
        placeIndicator();
    // The event is only observed and goes on to the base filter.
    return ViewController::eventFilter(watched, event);
}

} // namespace platform

#include "PagingController.moc"
