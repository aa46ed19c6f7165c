/*
 * Checks PagingController, which keeps a list of screens and shows one at a time. It covers the
 * select, previous and swipe paths, the menu row of titled buttons with its underline indicator,
 * screen-reader actions and page replacement. makePager builds three titled LoggingScreen pages
 * that share one log, then either hosts the pager in a shown PhoneWindow or leaves it off any
 * window. cleanup deletes the pager itself only in the off-window case; otherwise deleting the
 * window is relied on to remove it. The log records load and appearance steps, so tests can assert
 * which pages loaded, appeared or disappeared and in what order.
 */
#include "NuvTest.h"

#include "LoggingScreen.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/PagingControllerDelegate.h"
#include "platform/ui/PhoneWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>
#include <QSignalSpy>

using namespace platform;

namespace {

// Records each index reported through didSelectPage, so a test can check how often the delegate
// was told and with which index.
struct RecordingDelegate : PagingControllerDelegate
{
    QList<int> selected;
    void didSelectPage(PagingController *, ViewController *, int index) override { selected << index; }
};

} // namespace

class TestPagingController : public QObject
{
    Q_OBJECT

private:
    QStringList log;
    PhoneWindow *window = nullptr;
    PagingController *pager = nullptr;
    // Each entry becomes null once its page is deleted, which the replacement test relies on.
    QList<QPointer<LoggingScreen>> pages;

    // With onWindow false the pager is never shown, so no appearance step can run. With true it
    // waits for the first page, Mes, to load and appear, then clears the log.
    void makePager(bool onWindow)
    {
        log.clear();
        pages.clear();
        QList<ViewController *> list;
        for (const char *name : { "Mes", "Anio", "Empresa" }) {
            auto *page = new LoggingScreen(QString::fromLatin1(name), &log);
            page->setTitle(QString::fromLatin1(name));
            pages << page;
            list << page;
        }
        pager = new PagingController(list);
        // The window is created in both cases so cleanup can always query and delete it.
        window = new PhoneWindow;
        if (onWindow) {
            window->setRootViewController(pager);
            window->show();
            QTRY_COMPARE(log, (QStringList { "Mes.didLoad", "Mes.willAppear", "Mes.didAppear" }));
            log.clear();
        }
    }

    // A finger dragging sideways across the shown page.
    void swipe(int dx)
    {
        QWidget *page = pager->currentViewController();
        const QPoint start(page->width() / 2, page->height() / 2);
        QTest::mousePress(page, Qt::LeftButton, {}, start);
        // Four equal moves: with dx = -120 the finger sits at -30, -60, -90 and -120 from the
        // start, ending where it is released.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(page, start + QPoint(dx * step / 4, 0));
        QTest::mouseRelease(page, Qt::LeftButton, {}, start + QPoint(dx, 0));
    }

private Q_SLOTS:
    void cleanup()
    {
        if (!window->rootViewController())
            delete pager;
        delete window;
        QCoreApplication::processEvents();
    }

    void selectingWhileHiddenLoadsOnlyTheChosenPages()
    {
        makePager(false);
        // Selecting while off view loads the chosen page at once but runs no appearance steps.
        pager->select(2, false);
        QVERIFY(pages[2]->isViewLoaded());
        pager->select(0, false);
        QCOMPARE(pager->currentIndex(), 0);
        QVERIFY(pages[0]->isViewLoaded());
        QVERIFY(!pages[1]->isViewLoaded());
        QCoreApplication::processEvents();
        // Nothing is on view, so no page has appeared.
        QCOMPARE(log, (QStringList { "Mes.didLoad", "Empresa.didLoad" }));
        // All three pages are children from construction, including Anio, which never loaded.
        QCOMPARE(pager->childViewControllers().size(), 3);
        QCOMPARE(pages[1]->parentViewController(), pager);
    }

    void turningRunsBothPagesSteps_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("animated") << true;
        QTest::newRow("at once") << false;
    }
    void turningRunsBothPagesSteps()
    {
        QFETCH(bool, animated);
        // Animation is a global switch, so it is turned off again at the end for later tests.
        platform::Animation::setEnabled(animated);
        makePager(true);
        RecordingDelegate delegate;
        pager->setDelegate(&delegate);
        QSignalSpy changes(pager, &PagingController::currentIndexChanged);
        // The index and the change signal update at once even when animated, while the log and
        // visibility may lag, hence the QTRY checks.
        pager->select(2, animated);
        QCOMPARE(pager->currentIndex(), 2);
        QCOMPARE(changes.count(), 1);
        QTRY_COMPARE(log,
            (QStringList { "Empresa.didLoad", "Mes.willDisappear", "Empresa.willAppear", "Mes.didDisappear",
                "Empresa.didAppear" }));
        QCOMPARE(delegate.selected, QList<int> { 2 });
        QTRY_VERIFY(!pages[0]->isVisible());
        QVERIFY(pages[2]->isVisible());
        // After the turn, the shown page sits at the pager's origin.
        QCOMPARE(pages[2]->pos(), QPoint(0, 0));
        platform::Animation::setEnabled(false);
    }

    void quickTurnsSettleOnTheLastPage()
    {
        makePager(true);
        platform::Animation::setEnabled(true);
        // The second select interrupts the first turn. Empresa may start appearing but must end
        // Disappeared, and Mes must not appear again on the way to Anio.
        pager->select(2, true);
        pager->select(1, true);
        platform::Animation::setEnabled(false);
        QTRY_COMPARE(log.last(), QStringLiteral("Anio.didAppear"));
        QVERIFY(!log.contains("Mes.didAppear"));
        QCOMPARE(pager->currentIndex(), 1);
        QTRY_VERIFY(!pages[0]->isVisible() && !pages[2]->isVisible());
        QVERIFY(pages[1]->isVisible());
        QCOMPARE(pages[2]->appearanceState(), ViewController::AppearanceState::Disappeared);
    }

    void outOfRangeAndSamePageAreIgnored()
    {
        makePager(true);
        QSignalSpy changes(pager, &PagingController::currentIndexChanged);
        // 3 is one past the last index and -1 is below the first. 0 is already shown, and previous
        // from 0 has nowhere to go. So none of the four calls moves, emits or logs anything.
        pager->select(3, true);
        pager->select(-1, true);
        pager->select(0, true);
        pager->previous(true);
        QCoreApplication::processEvents();
        QCOMPARE(pager->currentIndex(), 0);
        QCOMPARE(changes.count(), 0);
        QVERIFY(log.isEmpty());
    }

    void swipeTurnsOnePage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("expected");
        // Each row gives a start page, a horizontal drag and the page expected. -120 turns
        // forward, +120 turns back, a -30 drag is too short to turn, and a forward drag on the
        // last page stays put.
        QTest::newRow("leftwards: next") << 0 << -120 << 1;
        QTest::newRow("rightwards: previous") << 1 << 120 << 0;
        QTest::newRow("too short") << 0 << -30 << 0;
        QTest::newRow("past the last page") << 2 << -120 << 2;
    }
    void swipeTurnsOnePage()
    {
        QFETCH(int, start);
        QFETCH(int, dx);
        QFETCH(int, expected);
        makePager(true);
        pager->select(start, false);
        // Waits until the starting page has appeared before swiping.
        QTRY_VERIFY(pages[start]->appearanceState() == ViewController::AppearanceState::Appeared);
        swipe(dx);
        // currentIndex is read right after release, so a swipe must update it at once; appearance
        // may finish later.
        QCOMPARE(pager->currentIndex(), expected);
        QTRY_COMPARE(pages[expected]->appearanceState(), ViewController::AppearanceState::Appeared);
    }

    void menuFollowsPagesAndTurnsThem()
    {
        makePager(true);
        pager->setMenuItemSize(QSize(80, 40));
        pager->setMenuHorizontalAlignment(PagingController::MenuHorizontalAlignment::Center);
        const QList<QAbstractButton *> items = pager->menuItems();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[1]->text(), QStringLiteral("Anio"));
        QCOMPARE(items[1]->size(), QSize(80, 40));
        QVERIFY(items[0]->isChecked());
        // Centred: equal space left and right of the row.
        const int left = items[0]->geometry().left();
        // geometry().right() is the last pixel column, so one more is subtracted to get the free
        // width on the right. A one-pixel difference is allowed.
        const int right = pager->width() - items[2]->geometry().right() - 1;
        QVERIFY2(qAbs(left - right) <= 1,
            qPrintable(QStringLiteral("%1 %2 %3").arg(left).arg(right).arg(pager->width())));

        QTest::mouseClick(items[2], Qt::LeftButton);
        QCOMPARE(pager->currentIndex(), 2);
        QVERIFY(items[2]->isChecked() && !items[0]->isChecked());
        // The indicator moves under the checked item, matching its left edge and width.
        QCOMPARE(pager->pageIndicator()->geometry().left(), items[2]->geometry().left());
        QCOMPARE(pager->pageIndicator()->width(), items[2]->width());

        // Renaming a page renames its menu item and keeps it checked.
        pages[2]->setTitle(QStringLiteral("Empresas"));
        QCOMPARE(pager->menuItems().at(2)->text(), QStringLiteral("Empresas"));
        QVERIFY(pager->menuItems().at(2)->isChecked());
    }

    // A title wider than the menu item size widens its item, so that its text keeps clear of the
    // item's edges, where the keyboard's focus mark runs; the underline spans the wider item and
    // short titles keep the size given.
    void aLongTitleWidensItsItem()
    {
        makePager(true);
        pager->setMenuItemSize(QSize(80, 40));
        pages[2]->setTitle(QStringLiteral("Empresas"));
        const QList<QAbstractButton *> items = pager->menuItems();
        // The first item keeps exactly the size set; only the retitled item is examined for
        // widening.
        QCOMPARE(items[0]->size(), QSize(80, 40));
        QAbstractButton *item = items[2];
        QTest::mouseClick(item, Qt::LeftButton);
        // Polls because the indicator may still be moving to the clicked item.
        QTRY_COMPARE(pager->pageIndicator()->geometry().left(), item->geometry().left());
        QCOMPARE(pager->pageIndicator()->width(), item->width());
        QCOMPARE(item->height(), 40);

        // The columns the title's ink takes, above the underline.
        const QImage shown = window->grab(QRect(item->mapTo(window, QPoint()), item->size()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // left starts past the last column and right before the first, so right > left fails when
        // no ink is found.
        int left = shown.width();
        int right = -1;
        // The bottom four rows are skipped to keep the underline out of the ink scan.
        for (int y = 0; y < shown.height() - 4; ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb p = shown.pixel(x, y);
                // A pixel counts as ink when its darkest channel is below 200.
                if (qMin(qMin(qRed(p), qGreen(p)), qBlue(p)) < 200) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
            }
        }
        QVERIFY(right > left);
        // At least 8 clear columns must remain on each side: right <= width - 9 leaves columns
        // width - 8 to width - 1 free.
        QVERIFY2(left >= 8 && right <= shown.width() - 9,
            qPrintable(QStringLiteral("ink %1..%2 of %3").arg(left).arg(right).arg(shown.width())));
    }

    // A screen reader's toggle or press on a menu item turns the page as a tap does, not only the
    // item's state.
    void screenReaderTurnsPagesFromTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    }
    void screenReaderTurnsPagesFromTheMenu()
    {
        QFETCH(QString, action);
        makePager(true);
        const QList<QAbstractButton *> items = pager->menuItems();
        // Turning to 2 and then back to 0 shows that the action turns the page both ways.
        for (int target : { 2, 0 }) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(items[target]);
            QVERIFY(iface && iface->actionInterface());
            QCOMPARE(iface->text(QAccessible::Name), items[target]->text());
            iface->actionInterface()->doAction(action);
            QTRY_COMPARE(pager->currentIndex(), target);
            // After each action, exactly one item is checked: the target's.
            for (int i = 0; i < items.size(); ++i)
                QCOMPARE(items[i]->isChecked(), i == target);
            QVERIFY(iface->state().checked);
        }
    }

    void replacingPagesLetsGoOfTheOldOnes()
    {
        makePager(true);
        auto *fresh = new LoggingScreen(QStringLiteral("Nueva"), &log);
        // The new list keeps Anio and drops Mes and Empresa. The pager shows the first entry of
        // the new list.
        pager->setViewControllers({ fresh, pages[1] });
        QCOMPARE(pager->count(), 2);
        QCOMPARE(pager->currentViewController(), fresh);
        QTRY_VERIFY(log.contains("Nueva.didAppear"));
        QVERIFY(log.contains("Mes.didDisappear"));
        // Polls because the dropped pages are deleted after setViewControllers returns.
        QTRY_VERIFY(!pages[0]); // let go, so deleted
        QTRY_VERIFY(!pages[2]);
        QVERIFY(pages[1]);
        QCOMPARE(pager->childViewControllers().size(), 2);
    }

    void hidingThePagerRunsOnlyTheShownPagesSteps()
    {
        makePager(true);
        pager->select(1, false);
        QTRY_COMPARE(log.last(), QStringLiteral("Anio.didAppear"));
        log.clear();
        // Driving the pager's own transition by hand passes the steps only to the page on view,
        // Anio, and not to the others.
        pager->beginAppearanceTransition(false, false);
        pager->endAppearanceTransition();
        QCOMPARE(log, (QStringList { "Anio.willDisappear", "Anio.didDisappear" }));
    }
};

NUV_TEST_MAIN(TestPagingController)
#include "tst_pagingcontroller.moc"
