/*
 * Tests the one app-wide popover that Popover::show places beside an anchor widget, borrowing a
 * PopoverContent widget as its bubble and handing it back afterwards. Bubble is a minimal content
 * with a fixed size, white background and preferred arrow direction. init builds a shown window
 * with a full-size screen child and an anchor button, and cleanup dismisses any popover and
 * flushes deferred deletions, so each test starts with none up. Tests check once-only completions,
 * arrow placement and flipping inside the window, tap-outside dismissal, replacement by a newer
 * popover, and teardown when anchor, content or window goes away.
 */
#include "NuvTest.h"

#include "platform/ui/Popover.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace platform;

namespace {

// Both a widget and a PopoverContent, so one object can be shown and queried for size, colour and
// arrow direction.
class Bubble : public QWidget, public PopoverContent
{
public:
    Bubble(QSize size, ArrowDirection dir, QWidget *parent = nullptr)
        : QWidget(parent)
        , size_(size)
        , dir_(dir)
    {
        new QLineEdit(this);
    }
    QSize contentSize() const override { return size_; }
    QColor popoverBackground() const override { return Qt::white; }
    ArrowDirection arrowDirection() const override { return dir_; }

private:
    QSize size_;
    ArrowDirection dir_;
};

using Dir = PopoverContent::ArrowDirection;

} // namespace

class TestPopover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(390, 844);
        // The screen fills the window and owns each Bubble, so it is where borrowed content is
        // handed back.
        screen_ = new QWidget(window_.get());
        screen_->setGeometry(window_->rect());
        anchor_ = new QPushButton("Ancla", screen_);
        // Anchor centre x is 195, top 500, bottom edge at 540.
        anchor_->setGeometry(150, 500, 90, 40);
        window_->show();
        // Clicks sent to the window handle need the window to be exposed first.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        // Closes anything a test left up, then runs pending deleteLater calls so no popover or
        // overlay carries into the next test.
        Popover::dismiss(false);
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showAndDismissRunEachCompletionOnce()
    {
        auto *content = new Bubble({ 300, 400 }, Dir::Down, screen_);
        int shown = 0, gone = 0;
        // No source rect, dismiss on outside tap, and a completion counted in `shown`.
        Popover *popover = Popover::show(content, anchor_, std::nullopt, true, [&] { ++shown; });
        QVERIFY(popover);
        QCOMPARE(Popover::current(), popover);
        QCOMPARE(content->parentWidget(), popover);
        QCOMPARE(shown, 0); // later, never inside show()
        QTRY_COMPARE(shown, 1);

        QSignalSpy dismissed(popover, &Popover::dismissed);
        Popover::dismiss(true, [&] { ++gone; });
        // current() clears at once, while the completion runs on a later turn.
        QVERIFY(!Popover::current());
        QTRY_COMPARE(gone, 1);
        QCOMPARE(dismissed.count(), 1);
        // The content is borrowed: back with its owner, hidden, ready to be shown again.
        QCOMPARE(content->parentWidget(), screen_);
        QVERIFY(!content->isVisible());

        Popover::dismiss(true, [&] { ++gone; }); // nothing up: the completion still runs, once
        QTRY_COMPARE(gone, 2);
        // Extra event turns prove neither completion runs a second time.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(shown, 1);
        QCOMPARE(gone, 2);

        QVERIFY(Popover::show(content, anchor_));
        QVERIFY(content->isVisible());
    }

    // Down means the bubble sits above the anchor pointing down. A 400-high bubble over an anchor
    // at y 60 has no room above, so it flips up; an anchor ending at y 820 of 844 leaves no room
    // below, so it flips down; a 600-wide bubble cannot fit 390 and is narrowed.
    void arrowPointsAtTheAnchorInsideTheWindow_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("drawn");
        const int up = int(Dir::Up), down = int(Dir::Down);
        QTest::newRow("down, above the anchor") << QRect(150, 500, 90, 40) << QSize(300, 400) << down << down;
        QTest::newRow("up, below the anchor") << QRect(150, 100, 90, 40) << QSize(300, 40) << up << up;
        QTest::newRow("down, no room above: flips")
            << QRect(20, 60, 200, 40) << QSize(300, 400) << down << up;
        QTest::newRow("up, no room below: flips") << QRect(300, 780, 80, 40) << QSize(300, 40) << up << down;
        QTest::newRow("right edge: slides left") << QRect(340, 300, 40, 30) << QSize(300, 40) << up << up;
        QTest::newRow("too wide: narrowed") << QRect(10, 300, 40, 30) << QSize(600, 100) << up << up;
    }
    void arrowPointsAtTheAnchorInsideTheWindow()
    {
        QFETCH(QRect, anchor);
        QFETCH(QSize, size);
        QFETCH(int, wanted);
        QFETCH(int, drawn);
        anchor_->setGeometry(anchor);
        auto *content = new Bubble(size, Dir(wanted), screen_);
        Popover *popover = Popover::show(content, anchor_);
        QVERIFY(popover);
        QCOMPARE(int(popover->arrowDirection()), drawn);
        const QRect bubble = popover->bubbleRect();
        QVERIFY2(window_->rect().contains(bubble), "the bubble stays inside the window");
        QCOMPARE(content->geometry(), bubble);
        // The bubble is never larger than asked, and equals the asked size where it fits.
        QCOMPARE(bubble.size(), size.boundedTo(bubble.size()));
        if (drawn == int(Dir::Down)) {
            // Pointing down, the tip touches the anchor's top edge and the whole bubble lies above
            // it.
            QCOMPARE(popover->arrowTip().y(), anchor.top());
            QVERIFY(bubble.bottom() < anchor.top());
        } else {
            // QRect::bottom() is top + height - 1, so bottom() + 1 is the first row under the
            // anchor.
            QCOMPARE(popover->arrowTip().y(), anchor.bottom() + 1);
            QVERIFY(bubble.top() > anchor.bottom());
        }
        QVERIFY(popover->arrowTip().x() > bubble.left() && popover->arrowTip().x() < bubble.right());
        const int mid = anchor.x() + anchor.width() / 2;
        // The tip must sit on the anchor's centre only when that centre is over 25 px inside both
        // bubble edges; nearer an edge it may differ.
        if (mid > bubble.left() + 25 && mid < bubble.right() - 25)
            QCOMPARE(popover->arrowTip().x(), mid);
    }

    void sourceRectNarrowsTheTarget()
    {
        anchor_->setGeometry(20, 400, 300, 40);
        auto *content = new Bubble({ 200, 40 }, Dir::Up, screen_);
        // The source rect is in anchor coordinates: centre x is 20 + 200 + 20 = 240, and pointing
        // up the tip is at the anchor's bottom, 400 + 40 = 440.
        Popover *popover = Popover::show(content, anchor_, QRect(200, 0, 40, 40));
        QCOMPARE(popover->arrowTip(), QPoint(20 + 200 + 20, 440));
    }

    void tapOutsideDismissesOnlyWhenAsked_data()
    {
        QTest::addColumn<bool>("dismissOnTap");
        QTest::newRow("asked") << true;
        QTest::newRow("not asked") << false;
    }
    void tapOutsideDismissesOnlyWhenAsked()
    {
        QFETCH(bool, dismissOnTap);
        QSignalSpy anchorClicks(anchor_, &QPushButton::clicked);
        auto *content = new Bubble({ 300, 200 }, Dir::Down, screen_);
        Popover *popover = Popover::show(content, anchor_, std::nullopt, dismissOnTap);
        const QRect bubble = popover->bubbleRect();

        // A tap on the bubble's own padding, inside its outline, never dismisses.
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, popover->arrowTip() - QPoint(0, 3));
        QCOMPARE(Popover::current(), popover);

        // x of the bubble centre at y 800: below the anchor, outside the bubble.
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, QPoint(bubble.center().x(), 800));
        QCOMPARE(Popover::current() == nullptr, dismissOnTap);
        // Whether or not the popover goes away, the tap outside never reaches the anchor.
        QCOMPARE(anchorClicks.count(), 0);
        if (!dismissOnTap) { // nothing below is reachable while it is up
            QTest::mouseClick(anchor_, Qt::LeftButton);
            QCOMPARE(anchorClicks.count(), 0);
        }
    }

    void aNewPopoverReplacesTheOld()
    {
        auto *first = new Bubble({ 300, 200 }, Dir::Down, screen_);
        auto *second = new Bubble({ 300, 40 }, Dir::Up, screen_);
        // Tracked with QPointer to see the replaced popover delete itself.
        QPointer<Popover> a = Popover::show(first, anchor_);
        Popover *b = Popover::show(second, anchor_);
        QCOMPARE(Popover::current(), b);
        QCOMPARE(first->parentWidget(), screen_);
        QVERIFY(!first->isVisible());
        QTRY_VERIFY(!a);
        // After replacement only one overlay remains attached.
        QCOMPARE(WindowOverlay::attachedOverlays().size(), 1);
    }

    void goesAwayWithItsAnchorOrContent()
    {
        auto *content = new Bubble({ 300, 200 }, Dir::Down, screen_);
        QVERIFY(Popover::show(content, anchor_));
        delete anchor_;
        anchor_ = nullptr;
        QVERIFY(!Popover::current());
        QTRY_COMPARE(content->parentWidget(), screen_); // handed back on the next turn

        auto *other = new QPushButton("Otra", screen_);
        other->setGeometry(10, 300, 80, 30);
        QVERIFY(Popover::show(content, other));
        // Deleting the shown content also dismisses and detaches the overlay at once.
        delete content;
        QVERIFY(!Popover::current());
        QVERIFY(WindowOverlay::attachedOverlays().isEmpty());
    }

    void windowClosedWithPopoverUp()
    {
        // The screen that lent the content dies with the window: the content must not be handed
        // back into it mid-destruction, and must not outlive it either.
        QPointer<Bubble> content = new Bubble({ 300, 40 }, Dir::Up, screen_);
        // Shown with a QPointer to content, so its destruction with the window can be observed.
        QVERIFY(Popover::show(content, anchor_, std::nullopt, true));
        window_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!content);
        QVERIFY(!Popover::current());
    }

    void contentWithoutOwnerIsHandedBack()
    {
        // A parentless content stays the caller's: dismissal leaves it parentless, alive.
        auto content = std::make_unique<Bubble>(QSize(200, 60), Dir::Up);
        // The unique_ptr keeps ownership; the popover must not delete it.
        QVERIFY(Popover::show(content.get(), anchor_));
        Popover::dismiss(false);
        QVERIFY(!content->parentWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!content->isVisible());
    }

    void missingPiecesShowNothing()
    {
        // The expected warning is declared first; the test fails if it is never emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("pop-over asked without"));
        QVERIFY(!Popover::show(nullptr, anchor_));
        QVERIFY(!Popover::current());
    }

private:
    std::unique_ptr<QWidget> window_;
    QWidget *screen_ = nullptr;
    QPushButton *anchor_ = nullptr;
};

NUV_TEST_MAIN(TestPopover)
#include "tst_popover.moc"
