#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QSize>

#include <functional>

class QAbstractButton;
class QHBoxLayout;

namespace platform {

class PagingControllerDelegate;
class PanGestureRecognizer;

// A fixed pager: a menu of its pages on top (one item per page, titled with the page's title, the
// current one underlined) and the current page below. Pages turn by the menu, by a sideways swipe
// over the page, or from code. Only the shown page is on view: the appearance steps go to it, and
// turning runs the disappear steps of the old page and the appear steps of the new one.
//
// Selecting a page loads its view at once, even while the pager itself is hidden, so that a screen
// can have every page set up before anyone sees them. currentIndex() changes at once; the "did"
// steps and the delegate follow from the event loop once the turn has finished.
class PagingController : public ViewController
{
    Q_OBJECT
public:
    // Where the menu items sit when they do not fill the width.
    enum class MenuHorizontalAlignment { Left, Right, Center };

    explicit PagingController(const QList<ViewController *> &pages = {}, QWidget *parent = nullptr);
    ~PagingController() override;

    // Replaces the pages; the pager owns them and lets go of the ones left out. Shows page 0.
    void setViewControllers(const QList<ViewController *> &pages);
    QList<ViewController *> viewControllers() const;
    int count() const;

    int currentIndex() const { return current_; }
    ViewController *currentViewController() const;

    // Out-of-range indexes are ignored. Selecting the current page does nothing.
    void select(int index, bool animated);
    void next(bool animated);
    void previous(bool animated);

    // The least size of a menu item: an item whose title needs more room is wider.
    void setMenuItemSize(QSize size);
    QSize menuItemSize() const { return itemSize_; }
    void setMenuHorizontalAlignment(MenuHorizontalAlignment alignment);
    MenuHorizontalAlignment menuHorizontalAlignment() const { return alignment_; }
    // The menu items, in page order, and the underline under the current one.
    QList<QAbstractButton *> menuItems() const { return items_; }
    QWidget *pageIndicator() const { return indicator_; }

    void setDelegate(PagingControllerDelegate *delegate) { delegate_ = delegate; }
    PagingControllerDelegate *delegate() const { return delegate_; }

    // A swipe shorter than this does not turn the page.
    static constexpr int swipeDistance = 50;

Q_SIGNALS:
    void currentIndexChanged(int index);

protected:
    QList<ViewController *> childrenForAppearance() const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildMenu();
    void placeIndicator();
    void fitItem(QAbstractButton *item) const;
    void flushTurn();

    QWidget *menu_;
    QHBoxLayout *menuRow_;
    QWidget *indicator_;
    QWidget *content_;
    PanGestureRecognizer *swipe_;
    QList<QPointer<ViewController>> pages_;
    QList<QAbstractButton *> items_;
    int current_ = -1;
    QSize itemSize_ { 100, 44 };
    MenuHorizontalAlignment alignment_ = MenuHorizontalAlignment::Left;
    PagingControllerDelegate *delegate_ = nullptr;
    quint64 turnId_ = 0;
    std::function<void()> pendingTurn_;
};

} // namespace platform
