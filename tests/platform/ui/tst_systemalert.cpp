/*
 * Tests SystemAlert over a 390 by 844 host window that holds one button underneath. init builds
 * and shows the window before each test. cleanup deletes it and flushes deferred deletions, so
 * objects queued for deletion are gone before the next test. The tests check that a shown alert
 * covers the window rect and blocks clicks to widgets below. They also check that it is not
 * reported by AlertView, exposes its title, message and actions, and answers presses only on
 * titles it holds. Finally, a press hides and deletes it before that action's handler runs.
 */
#include "NuvTest.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/SystemAlert.h"

#include <QPushButton>
#include <QSignalSpy>

#include <memory>

using namespace platform;

class TestSystemAlert : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(390, 844);
        below_ = new QPushButton("Debajo", window_.get());
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        window_.reset();
        // Sending the posted DeferredDelete events now removes queued objects instead of leaving
        // them for the next test's event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void cameraFailureAlert()
    {
        // A QPointer turns null once the alert is deleted, which the last check of this test waits
        // for.
        QPointer<SystemAlert> alert = new SystemAlert("Scanning not supported",
            "Your device does not support scanning a code from an item. Please use a device with a camera.");
        alert->addAction("OK");
        alert->show(window_.get());
        QCOMPARE(SystemAlert::visible(window_.get()), alert.data());
        QVERIFY2(!AlertView::visible(), "the platform's alert is not the application's alert component");
        QCOMPARE(alert->title(), QString("Scanning not supported"));
        QCOMPARE(alert->message(),
            QString("Your device does not support scanning a code from an item. Please use a device "
                    "with a camera."));
        QCOMPARE(alert->actionTitles(), QStringList { "OK" });
        QCOMPARE(alert->actionStyle("OK"), SystemAlert::ActionStyle::Default);
        QCOMPARE(alert->geometry(), window_->rect());

        QSignalSpy clicks(below_, &QPushButton::clicked);
        QTest::mouseClick(below_, Qt::LeftButton);
        // The alert spans the whole window, so a click at the button's centre lands on the alert
        // and the count stays at 0.
        QCOMPARE(clicks.count(), 0);

        // A title that was never added makes pressButton return false.
        QVERIFY(!alert->pressButton("Cancel"));
        QVERIFY(alert->pressButton("OK"));
        QVERIFY(!SystemAlert::visible());
        // Deletion happens through the event loop, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(!alert);
    }

    void actionClosesThenRunsHandler()
    {
        auto *alert = new SystemAlert("Title", "Message");
        bool closedFirst = false;
        alert->addAction("Cancel", SystemAlert::ActionStyle::Cancel);
        // The handler records whether the window had no visible alert at the moment it ran.
        alert->addAction("Delete", SystemAlert::ActionStyle::Destructive,
            [&] { closedFirst = SystemAlert::visible(window_.get()) == nullptr; });
        alert->show(window_.get());
        QCOMPARE(alert->actionTitles(), (QStringList { "Cancel", "Delete" }));
        // Action buttons are found by object name. Index 1 is "Delete" because actions keep the
        // order they were added in.
        const QList<QPushButton *> buttons = alert->findChildren<QPushButton *>("systemAlertAction");
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[1]->accessibleName(), QString("Delete"));
        // The click is sent through the window handle at the button's centre, mapped into window
        // coordinates, so it is routed as a real press would be.
        QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
            buttons[1]->mapTo(window_.get(), buttons[1]->rect().center()));
        QVERIFY(closedFirst);
    }

private:
    std::unique_ptr<QWidget> window_;
    QPushButton *below_ = nullptr;
};

NUV_TEST_MAIN(TestSystemAlert)
#include "tst_systemalert.moc"
