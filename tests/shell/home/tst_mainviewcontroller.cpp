/*
 * Checks the home screen's update notice, its rotating phrase, its portrait lock and how the
 * phrase repaints under covers, driving a fresh App against the cloud database and the test clock.
 * Each test starts from freshDevice(). A value written to "Version", before the App starts or
 * while it runs, decides whether UpdateBtn and its popover hint show. Clock::advance moves timers
 * forward, so the five-second hint and the 2.2-second phrase change are checked without real
 * waiting. Animation is switched on only around the one call that must animate.
 */
#include "NuvTest.h"

#include "ShellScreens.h"
#include "common/CustomPopOverViewBtn.h"
#include "common/ShowAlert.h"
#include "platform/app/Clock.h"
#include "platform/app/UrlOpener.h"
#include "platform/ui/MorphingLabel.h"
#include "platform/ui/StyledButton.h"
#include "shell/home/MainViewController.h"
#include "shell/menu/SideViewController.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScreen>

using namespace shelltest;

class TestMainViewController : public QObject
{
    Q_OBJECT

    void announce(const QVariant &version)
    {
        // Blocks until the write's callback has run, so the value is in the database before the
        // App is built or before the next check looks; the CloudError passed in is not looked at.
        bool done = false;
        Database::database().reference(QStringLiteral("Version")).setValue(version, [&](const CloudError &) {
            done = true;
        });
        QTRY_VERIFY(done);
    }

    // True only while the current popover is the update hint shown at UpdateBtn; no popover, or
    // any other popover, gives false.
    bool hintUp(MainViewController *home) const
    {
        Popover *p = Popover::current();
        return p && p->content() == home->customView4 && p->anchor() == home->UpdateBtn;
    }

private Q_SLOTS:
    void init() { freshDevice(); }

    void versionCheck_data()
    {
        QTest::addColumn<QVariant>("announced");
        QTest::addColumn<bool>("updateShown");
        // The first row announces exactly this build's version, so nothing differs and no button
        // shows.
        const QString own = QStringLiteral(NUVAPP_VERSION);
        QTest::newRow("equal: nothing to do") << QVariant(own) << false;
        QTest::newRow("newer") << QVariant(QStringLiteral("99.0.0")) << true;
        QTest::newRow("older counts too") << QVariant(QStringLiteral("0.9.0")) << true;
        // The comparison is by exact text: one trailing space is enough to count as a different
        // version and show the button.
        QTest::newRow("written differently") << QVariant(own + QStringLiteral(" ")) << true;
        // A number is not taken as a version even though it would read as one, so no button shows.
        QTest::newRow("a number is not a version") << QVariant(2.0) << false;
        QTest::newRow("absent") << QVariant() << false;
    }

    void versionCheck()
    {
        QFETCH(QVariant, announced);
        QFETCH(bool, updateShown);
        // For the "absent" row nothing is written before the App starts.
        if (announced.isValid())
            announce(announced);
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        QCOMPARE(MainViewController::applicationVersion(), QStringLiteral(NUVAPP_VERSION));
        if (updateShown) {
            QTRY_VERIFY(hintUp(home));
            QVERIFY(home->UpdateBtn->isVisible());
            QCOMPARE(home->customView4->Title->text(),
                QStringLiteral("Deberías actualizar a la versión más reciente de NuvApp"));
        } else {
            // Let the observation deliver, then look.
            Database::database().pollNow();
            for (int n = 0; n < 10; ++n)
                QCoreApplication::processEvents();
            QVERIFY(!home->UpdateBtn->isVisible());
            QVERIFY(!Popover::current());
        }
    }

    void hintClosesByItselfAfterFiveSeconds()
    {
        announce(QStringLiteral("2.0.0"));
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        QTRY_VERIFY(hintUp(home));
        // At 4900 ms the hint must still be up; the next 100 ms reach the 5000 ms mark, where it
        // closes while the button stays.
        Clock::advance(4900);
        QCoreApplication::processEvents();
        QVERIFY(hintUp(home));
        Clock::advance(100);
        QTRY_VERIFY(!Popover::current());
        QVERIFY(home->UpdateBtn->isVisible());
    }

    void aChangeWhileOpenShowsOrHidesAtOnce()
    {
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        QVERIFY(!home->UpdateBtn->isVisible());

        announce(QStringLiteral("2.0.0"));
        QTRY_VERIFY(home->UpdateBtn->isVisible());
        QTRY_VERIFY(hintUp(home));

        // A second announcement gets its own five seconds: the first one's timer leaves it alone.
        Clock::advance(3000);
        // This lands 3000 ms into the first hint; the first hint's 5000 ms mark falls 2000 ms
        // later, during the 2500 ms wait below.
        announce(QStringLiteral("3.0.0"));
        QTRY_VERIFY(hintUp(home));
        Clock::advance(2500);
        QCoreApplication::processEvents();
        QVERIFY2(hintUp(home), "the earlier hint's timer closed the newer hint");
        // Now 5000 ms have passed since the second announcement, so its own timer closes it.
        Clock::advance(2500);
        QTRY_VERIFY(!Popover::current());

        // Back to this build's version: the button goes, and so would a hint still up.
        Clock::advance(1000);
        announce(QStringLiteral("4.0.0"));
        QTRY_VERIFY(hintUp(home));
        // Announcing this build's version again hides the button and closes the hint shown for
        // 4.0.0.
        announce(QStringLiteral(NUVAPP_VERSION));
        QTRY_VERIFY(!home->UpdateBtn->isVisible());
        QTRY_VERIFY(!Popover::current());
    }

    // The update button opens the configured link; when it cannot (no program opens the page, or
    // no link is configured) the technician is told so.
    void updateButtonOpensTheConfiguredLink_data()
    {
        QTest::addColumn<bool>("linkConfigured");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("told");
        const QString failed
            = QStringLiteral("Actualizar NuvApp|No se pudo abrir la página de actualización.|problem|OK");
        QTest::newRow("the page opens") << true << true << QString();
        QTest::newRow("no program opens the page") << true << false << failed;
        QTest::newRow("no link configured") << false << true << failed;
    }
    void updateButtonOpensTheConfiguredLink()
    {
        QFETCH(bool, linkConfigured);
        QFETCH(bool, opens);
        QFETCH(QString, told);
        // Copies the current config, clears only the update link, then resets and reconfigures
        // CloudApp so the home reads the changed link.
        if (!linkConfigured) {
            CloudConfig config = CloudApp::config();
            config.updateUrl.clear();
            CloudApp::resetForTests();
            CloudApp::configure(config);
        }
        QList<QUrl> opened;
        // Records every URL asked for and answers with the row's "opens", standing for whether a
        // program took the page.
        UrlOpener::setHandler([&](const QUrl &url) {
            opened << url;
            return opens;
        });
        // Puts back a handler that always succeeds when the test returns, including early returns
        // from a failed QVERIFY.
        auto restore = qScopeGuard([] { UrlOpener::setHandler([](const QUrl &) { return true; }); });
        announce(QStringLiteral("2.0.0"));
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        QTRY_VERIFY(hintUp(home));
        // The hint is closed first so the click lands on UpdateBtn itself.
        Popover::dismiss(false);
        QTRY_VERIFY(!Popover::current());
        QTest::mouseClick(home->UpdateBtn, Qt::LeftButton);
        if (linkConfigured) {
            QCOMPARE(opened, QList<QUrl> { QUrl(CloudApp::config().updateUrl) });
            QVERIFY(!opened.first().isEmpty());
        } else {
            // With no link the opener is never called, yet the technician still gets the same
            // failure alert.
            QVERIFY(opened.isEmpty());
        }
        if (told.isEmpty()) {
            // One pass of the event loop gives a wrongly queued alert the chance to appear before
            // checking there is none.
            QCoreApplication::processEvents();
            QVERIFY(!alert());
            return;
        }
        QTRY_COMPARE(alertSummary(), told);
        QVERIFY(alert()->pressButton(QStringLiteral("OK")));
        QTRY_VERIFY(!alert());
        QVERIFY(home->UpdateBtn->isVisible());
    }

    void phrasesAlternateEveryTwoPointTwoSeconds()
    {
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        // Before the first tick the label is blank and its shadow fully transparent.
        QCOMPARE(home->Phrase->text(), QString());
        QCOMPARE(home->Phrase->textShadowColor().alpha(), 0);
        // 2199 ms is one short of the first change; the single millisecond added below reaches
        // 2200 ms.
        Clock::advance(2199);
        QCoreApplication::processEvents();
        QCOMPARE(home->Phrase->text(), QString());
        const QStringList expected { QStringLiteral("Su satisfacción"),
            QStringLiteral("es nuestra motivación."), QStringLiteral("Su satisfacción"),
            QStringLiteral("es nuestra motivación.") };
        Clock::advance(1);
        // Four steps of 2200 ms cover two full cycles, so the two phrases are seen to repeat in
        // turn.
        for (int step = 0; step < expected.size(); ++step) {
            QTRY_COMPARE(home->Phrase->text(), expected.at(step));
            QCOMPARE(home->i, step % 2);
            // The black shadow of radius 2, drawn by the label itself rather than by an effect.
            QCOMPARE(home->Phrase->textShadowColor(), QColor(Qt::black));
            QCOMPARE(home->Phrase->textShadowBlurRadius(), 2.0);
            QVERIFY(!home->Phrase->graphicsEffect());
            Clock::advance(2200);
        }
    }

    void homeLocksPortraitAndGivesTheMenuItsStack()
    {
        // Starting in landscape shows that the home forces the interface into portrait.
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        QCOMPARE(app.delegate.orientationLock, 2u);
        QCOMPARE(app.window->interfaceOrientation(), InterfaceOrientation::Portrait);
        auto *rear = qobject_cast<NavigationController *>(app.reveal->rearViewController());
        auto *side = qobject_cast<SideViewController *>(rear->topViewController());
        QVERIFY(side);
        // The side menu must hold the navigation controller that owns this home.
        QCOMPARE(side->homeController.data(), home->navigationController());
        Device::current().setOrientation(DeviceOrientation::Portrait);
    }

    // The phrase changes under what covers the home screen: the update hint (the screen dimmed),
    // an alert, the side menu, or a hint that closes while the phrase changes. Once it rests, the
    // screen shows what drawing the whole window afresh shows: no dark or stale band stays behind
    // the phrase.
    void phraseUnderACoverLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::newRow("update hint") << "hint";
        QTest::newRow("alert") << "alert";
        QTest::newRow("side menu") << "menu";
        QTest::newRow("hint closing mid-change") << "closing hint";
    }

    void phraseUnderACoverLeavesNothingBehind()
    {
        QFETCH(QString, cover);
        App app;
        auto *home = app.waitFor<MainViewController>();
        QVERIFY(home);
        // The call below is then a change from one phrase to the next, which is what animates.
        home->Frases(); // the first phrase shows at once: there is nothing to change from
        // Both "hint" and "closing hint" end in "hint", so both rows cover the home with the
        // update hint.
        if (cover.endsWith("hint")) {
            announce(QStringLiteral("99.0.0"));
            QTRY_VERIFY(hintUp(home));
        } else if (cover == "alert") {
            showAlert(home, QStringLiteral("Sin internet"),
                QStringLiteral("No es posible establecer conexión con el servidor"),
                QStringLiteral("sync_doc"), { closingAction(QStringLiteral("Ok")) });
            QTRY_VERIFY(AlertView::visible());
        } else {
            // Moving the front view to the right, without animation, opens the side menu over the
            // home.
            app.reveal->setFrontViewPosition(FrontViewPosition::Right, false);
        }
        Animation::setEnabled(true); // for the change of phrase alone
        home->Frases();
        Animation::setEnabled(false);
        QVERIFY(home->Phrase->isMorphing());

        // Half the morph: the "closing hint" row closes the hint while the phrase is mid-change.
        Clock::advance(home->Phrase->morphDuration() / 2);
        if (cover == "closing hint") {
            Popover::dismiss(false);
            QTRY_VERIFY(!Popover::current());
        }
        Clock::advance(home->Phrase->morphDuration() / 2);
        QTRY_VERIFY(!home->Phrase->isMorphing());
        QWidget *window = home->window();
        // Reads the pixels on screen as they were left by the partial repaints done during the
        // morph.
        const auto screen = [window] {
            return window->screen()
                ->grabWindow(window->winId())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        // The same to the eye: a picture of the card drawn aside may round its gradient a level apart.
        const auto sameToTheEye = [](const QImage &a, const QImage &b) {
            if (a.size() != b.size())
                return false;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    // A difference of at most 2 per channel passes, e.g. 200 against 202 in red,
                    // to absorb gradient rounding.
                    if (qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2
                        || qAbs(qBlue(p) - qBlue(q)) > 2)
                        return false;
                }
            }
            return true;
        };
        // window->grab() draws the whole window afresh; QTRY retries until the screen catches up
        // with that picture or the wait runs out.
        QTRY_VERIFY(sameToTheEye(screen(), window->grab().toImage().convertToFormat(QImage::Format_RGB32)));
    }
};

NUV_TEST_MAIN(TestMainViewController)
#include "tst_mainviewcontroller.moc"
