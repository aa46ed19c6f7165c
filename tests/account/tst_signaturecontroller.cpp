/*
 * Drives the signature pad end to end on a fresh app for each test. Each test signs a technician
 * in with a user record, opens the pad from the profile's button, draws with synthetic mouse
 * events and presses the pad's buttons. The checks then read back the app delegate's orientation
 * lock, the window's interface orientation, the stored signature file, the FirmaURL default and
 * the Firma field of the user record. Injected file failures, ended sessions and airplane mode
 * cover the saves that must not overwrite anything. init and cleanup bracket every test so that
 * each one starts in portrait with no injected failures left over.
 */
#include "AccountFixture.h"

#include "account/LoggedInViewController.h"
#include "account/SignatureController.h"
#include "common/AspectImageView.h"
#include "platform/app/Device.h"
#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "technician/TechnicianSession.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLoggingCategory>
#include <QToolButton>

using namespace accounttest;

namespace {

// Every debug-console line written while it lives, the application's debug lines included
// (the test run switches them off otherwise).
struct ConsoleCapture
{
    // Static because the message handler and the category filter are plain function pointers. Only
    // lambdas without captures convert to them, so shared state is the only way to reach the list.
    // The constructor clears it, so one capture at a time is expected.
    static inline QStringList lines;
    // Kept static so the filter lambda can chain to whatever filter was installed before it.
    static inline QLoggingCategory::CategoryFilter previousFilter = nullptr;
    QtMessageHandler previous;
    ConsoleCapture()
    {
        lines.clear();
        // The earlier filter runs first so its decisions still apply. Then debug output is forced
        // on for every category whose name starts with the four characters "nuv.". Qt runs a newly
        // installed filter over the categories that already exist as well.
        previousFilter = QLoggingCategory::installFilter([](QLoggingCategory *category) {
            if (previousFilter)
                previousFilter(category);
            if (qstrncmp(category->categoryName(), "nuv.", 4) == 0)
                category->setEnabled(QtDebugMsg, true);
        });
        // Only the message text is kept; type and context are dropped. Nothing is passed on to the
        // previous handler, so the console stays silent while the capture lives.
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &msg) { lines << msg; });
    }
    ~ConsoleCapture()
    {
        // Restores the handler and the filter in the reverse order they were installed.
        qInstallMessageHandler(previous);
        QLoggingCategory::installFilter(previousFilter);
    }
};

// A widget with no effect, or with an effect of another kind, makes qobject_cast return null. It
// is then counted as fully opaque (1.0), so an unfaded control reads the same whether or not an
// effect was ever attached.
qreal opacityOf(QWidget *w)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

} // namespace

// The technician's signature pad: landscape only, and a save that never loses the signature
// already stored.
class TestSignatureController : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;
    // Set by signIn in init and used to build the Users/<uid> record paths.
    QString uid;

    // Filled in by openPad. Later tests compare its presented controller with the pad to prove
    // that the pad is still up.
    LoggedInViewController *profile = nullptr;

    // The pad as a person reaches it: from the profile's button.
    SignatureController *openPad()
    {
        // Every failing step returns null, so the callers' QVERIFY(pad) reports it instead of
        // crashing.
        profile = openInFront<LoggedInViewController>(*app, accountscreens::profile);
        if (!profile)
            return nullptr;
        auto *button = profile->findChild<QAbstractButton *>(QStringLiteral("FirmaButton"));
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        SignatureController *pad = nullptr;
        // Polls until the profile presents a SignatureController that has fully appeared. If that
        // doesn't happen before qWaitFor's timeout, openPad returns null.
        const bool shown = QTest::qWaitFor([&] {
            pad = qobject_cast<SignatureController *>(profile->presentedViewController());
            return pad && pad->appearanceState() == ViewController::AppearanceState::Appeared;
        });
        return shown ? pad : nullptr;
    }

    // Draws a line from 30 px inside the bottom-left corner to 30 px inside the right edge, raised
    // by slope pixels (a negative slope falls). Ten intermediate moves are sent. Example: on a
    // 400x200 pad with slope 40 the line runs from (30,170) to (370,130), and move 5 lands at
    // (200,150).
    static void draw(SignaturePad *pad, int slope)
    {
        const QPoint from(30, pad->height() - 30);
        const QPoint to(pad->width() - 30, pad->height() - 30 - slope);
        QTest::mousePress(pad, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(pad, from + (to - from) * i / 10);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, to);
    }

    static void press(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // toString gives an empty string when the field is missing, which the tests use as "nothing
    // stored".
    QString recordFirma() const
    {
        return get(QStringLiteral("Users/") + uid + QStringLiteral("/Firma")).toString();
    }

private Q_SLOTS:
    void init()
    {
        // The device starts in portrait so that the pad has to turn it. The user record is written
        // so that the profile has something to show.
        freshDevice();
        Device::current().setOrientation(DeviceOrientation::Portrait);
        app = std::make_unique<shelltest::App>();
        uid = signIn(QStringLiteral("ana.soto@taller.mx"));
        QVERIFY(!uid.isEmpty());
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("Ana"), QStringLiteral("Soto"), QStringLiteral("AS"))));
    }

    void cleanup()
    {
        // The app is destroyed before the session ends. Portrait is set again because several
        // tests leave the device turned.
        app.reset();
        TechnicianSession::end();
        FileOps::resetFailures();
        Device::current().setOrientation(DeviceOrientation::Portrait);
    }

    void turnsToLandscapeAndReleasesWhenItGoes()
    {
        // The device turns to landscape left while the window reports landscape right.
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QCOMPARE(app->delegate.orientationLock, 8u);
        QCOMPARE(Device::current().orientation(), DeviceOrientation::LandscapeLeft);
        QCOMPARE(app->window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        QTRY_VERIFY(pad->signatureView->isVisible());
        QVERIFY(pad->signatureBg->isVisible());
        QVERIFY(pad->SaveButton->isVisible());
        QVERIFY(pad->eraseButton->isVisible());

        // Turning the phone by hand keeps landscape right and the pad.
        Device::current().setOrientation(DeviceOrientation::Portrait);
        // A later device turn doesn't change the interface, because the pad's lock holds.
        QCOMPARE(app->window->interfaceOrientation(), InterfaceOrientation::LandscapeRight);
        QVERIFY(pad->signatureView->isVisible());

        // Going back releases the lock; the profile locks portrait again.
        QPointer<SignatureController> gone(pad);
        press(pad->atrasBtn);
        QTRY_VERIFY(!gone);
        QTRY_COMPARE(app->delegate.orientationLock, 2u);
        QCOMPARE(app->window->interfaceOrientation(), InterfaceOrientation::Portrait);
        QCOMPARE(app->front(), profile);
    }

    void releaseAllowsEveryOrientation()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        // Called directly, with no next screen to set its own lock, this shows the value the pad
        // leaves behind when it goes.
        pad->viewWillDisappear(false);
        QCOMPARE(app->delegate.orientationLock, 30u);
    }

    void padShowsOnlyWhileTheDeviceIsSideways_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("shown");
        QTest::newRow("portrait") << int(DeviceOrientation::Portrait) << false;
        QTest::newRow("upside down") << int(DeviceOrientation::PortraitUpsideDown) << false;
        QTest::newRow("unknown") << int(DeviceOrientation::Unknown) << false;
        QTest::newRow("top to the left") << int(DeviceOrientation::LandscapeLeft) << true;
        QTest::newRow("top to the right") << int(DeviceOrientation::LandscapeRight) << true;
    }

    void padShowsOnlyWhileTheDeviceIsSideways()
    {
        QFETCH(int, held);
        QFETCH(bool, shown);
        Device::current().setOrientation(DeviceOrientation(held));
        // Built but never presented, so isHidden is checked rather than isVisible; isVisible would
        // be false in every row.
        SignatureController pad;
        pad.loadViewIfNeeded();
        for (QWidget *w :
            { static_cast<QWidget *>(pad.signatureView), static_cast<QWidget *>(pad.signatureBg),
                static_cast<QWidget *>(pad.SaveButton), static_cast<QWidget *>(pad.eraseButton) })
            QCOMPARE(!w->isHidden(), shown);
        // The title and the back button stay in every orientation, so the way back is never
        // hidden.
        QVERIFY(!pad.Titulo->isHidden());
        QVERIFY(!pad.atrasBtn->isHidden());
    }

    void controlsFadeWhileAStrokeIsDrawn()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        QWidget *controls[] = { pad->eraseButton, pad->SaveButton, pad->atrasBtn, pad->Titulo };
        // While the press lasts, all four controls fade to opacity 0. QTRY polls, so the fade may
        // take time.
        QTest::mousePress(pad->signatureView, Qt::LeftButton, {}, QPoint(40, 40));
        for (QWidget *w : controls)
            QTRY_COMPARE(opacityOf(w), 0.0);
        QTest::mouseMove(pad->signatureView, QPoint(120, 60));
        QTest::mouseRelease(pad->signatureView, Qt::LeftButton, {}, QPoint(120, 60));
        // Release brings them back to 1.0. The stroke stays in the view until the erase button
        // clears it.
        for (QWidget *w : controls)
            QTRY_COMPARE(opacityOf(w), 1.0);
        QVERIFY(!pad->signatureView->isEmpty());
        press(pad->eraseButton);
        QVERIFY(pad->signatureView->isEmpty());
    }

    void saveStoresFileKeyAndRecordThenOpensTheProfile()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        draw(pad->signatureView, 40);
        // The rendered view is captured before the save, so it is exactly what the technician saw.
        const QImage drawn = platform::renderedImage(pad->signatureView);

        // Capture starts just before the press, so only the save's console lines are checked.
        ConsoleCapture console;
        press(pad->SaveButton);
        QCOMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
        const QByteArray file = signatureFile();
        // The decoded file is converted to the drawn image's pixel format so that the comparison
        // is pixel by pixel.
        QCOMPARE(QImage::fromData(file).convertToFormat(drawn.format()), drawn);
        // The record write completes later, hence QTRY. decode returns an optional, so text that
        // can't be decoded compares unequal.
        QTRY_COMPARE(SignatureText::decode(recordFirma()), std::optional<QByteArray>(file));
        // The stored text is broken into lines with CRLF.
        QVERIFY(recordFirma().contains(QStringLiteral("\r\n")));

        // The profile opens in front of the side menu and shows the new signature.
        auto *next = app->waitFor<LoggedInViewController>();
        QVERIFY(next);
        QVERIFY(next != profile);
        QVERIFY(!next->presentedViewController());
        QCOMPARE(next->FirmaImage->image().convertToFormat(drawn.format()), drawn);
        QTRY_COMPARE(app->delegate.orientationLock, 2u);

        // No image data reaches the debug console.
        QVERIFY(ConsoleCapture::lines.contains(QStringLiteral("file saved")));
        // The first 40 Base64 characters of the saved file. No captured line may contain them or
        // the fixed marker below.
        const QString head = QString::fromLatin1(file.toBase64().left(40));
        for (const QString &line : std::as_const(ConsoleCapture::lines))
            QVERIFY2(!line.contains(head) && !line.contains(QStringLiteral("iVBORw0KGgo")), qPrintable(line));
    }

    void savingAgainReplacesTheSignature()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        // Opposite slopes for the two saves, so the two files must differ.
        draw(pad->signatureView, 10);
        press(pad->SaveButton);
        QVERIFY(app->waitFor<LoggedInViewController>());
        const QByteArray first = signatureFile();

        pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        draw(pad->signatureView, -50);
        const QImage drawn = platform::renderedImage(pad->signatureView);
        press(pad->SaveButton);
        const QByteArray second = signatureFile();
        QVERIFY(second != first);
        QCOMPARE(QImage::fromData(second).convertToFormat(drawn.format()), drawn);
        // The second save reuses the same file URL and replaces the file in place.
        QCOMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
        QTRY_COMPARE(SignatureText::decode(recordFirma()), std::optional<QByteArray>(second));
    }

    void untouchedPadIsSavedAsAnEmptyImage()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        press(pad->SaveButton);
        const QImage saved = QImage::fromData(signatureFile());
        QVERIFY(!saved.isNull());
        // An untouched pad is saved at the view's full size. Its centre pixel is fully
        // transparent, and a non-empty record is still written.
        QCOMPARE(saved.size(), platform::renderedImage(pad->signatureView).size());
        QCOMPARE(saved.pixelColor(saved.width() / 2, saved.height() / 2).alpha(), 0);
        QTRY_VERIFY(!recordFirma().isEmpty());
    }

    void failedWriteKeepsTheStoredSignature()
    {
        // Sets up a signature as if one had been saved earlier: file, FirmaURL default and record
        // text.
        const QImage stored = drawing(22);
        QVERIFY(writeSignatureFile(stored));
        TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());
        const QString storedText = SignatureText::fromImage(stored);
        QVERIFY(put(QStringLiteral("Users/") + uid + QStringLiteral("/Firma"), storedText));
        const QByteArray before = signatureFile();

        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        draw(pad->signatureView, -20);
        // Only the file write of the next press fails. The second press below is expected to
        // succeed.
        FileOps::failNext(FileOps::Op::Write);
        press(pad->SaveButton);
        settle();

        // The old file, the default and the record all survive the failed write unchanged.
        QCOMPARE(signatureFile(), before);
        QCOMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
        QCOMPARE(recordFirma(), storedText);
        // The pad stays, drawing and all, so the technician can try again.
        QCOMPARE(profile->presentedViewController(), pad);
        QVERIFY(!pad->signatureView->isEmpty());

        press(pad->SaveButton);
        QVERIFY(app->waitFor<LoggedInViewController>());
        QVERIFY(signatureFile() != before);
    }

    void padOverAnotherScreenLeadsToTheProfile_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("way back") << false;
    }

    // As right after a registration: the pad covers a screen of the sign-in stack, and both the
    // save and the way back end on the signed-in technician's profile in front of the side menu.
    void padOverAnotherScreenLeadsToTheProfile()
    {
        QFETCH(bool, save);
        // Builds the sign-in stack and puts it in front without animation, then waits for its
        // front screen to appear before covering it with the pad.
        auto *login = app->board.instantiateViewController(QStringLiteral("LoginNavigation"));
        QVERIFY(login);
        app->reveal->pushFrontViewController(login, false);
        ViewController *cover = nullptr;
        QTRY_VERIFY(
            (cover = app->front()) && cover->appearanceState() == ViewController::AppearanceState::Appeared);
        auto *pad = qobject_cast<SignatureController *>(
            app->board.instantiateViewController(QLatin1String(accountscreens::signature)));
        QVERIFY(pad);
        cover->present(pad, false);
        QTRY_COMPARE(pad->appearanceState(), ViewController::AppearanceState::Appeared);
        QCOMPARE(app->delegate.orientationLock, 8u);
        QTRY_VERIFY(pad->signatureView->isVisible());

        QPointer<SignatureController> gone(pad);
        if (save) {
            draw(pad->signatureView, 35);
            press(pad->SaveButton);
        } else {
            press(pad->atrasBtn);
        }
        auto *next = app->waitFor<LoggedInViewController>();
        QVERIFY(next);
        QTRY_VERIFY(!gone);
        QVERIFY(!next->presentedViewController());
        QCOMPARE(app->delegate.orientationLock, 2u);
        QCOMPARE(app->window->interfaceOrientation(), InterfaceOrientation::Portrait);
        // FirmaURL is written only on the save path. The way back leaves it unset.
        QCOMPARE(UserDefaults::standard().contains(QStringLiteral("FirmaURL")), save);
    }

    // Every session of the technician ended while the pad was open (a new password set by the
    // administrator): the save writes nothing to the record, signs the device out as a log-out
    // does and says so; the pad stays.
    void anEndedSessionSavesNothing()
    {
        const QString storedText = SignatureText::fromImage(drawing(22));
        QVERIFY(put(QStringLiteral("Users/") + uid + QStringLiteral("/Firma"), storedText));
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        draw(pad->signatureView, -20);
        // Ends the technician's sessions after the pad is open but before the save.
        QVERIFY(endSessions(QStringLiteral("ana.soto@taller.mx")));

        press(pad->SaveButton);
        QTRY_COMPARE(shelltest::alertSummary(), sessionEndedAlert);
        settle();
        // The device is signed out, no identity keys remain, no file is written, the record keeps
        // its old text and the pad is still presented.
        QVERIFY(!Auth::auth().currentUser());
        QCOMPARE(presentIdentityKeys(), QStringList());
        QVERIFY(signatureFile().isEmpty());
        QCOMPARE(recordFirma(), storedText);
        QCOMPARE(profile->presentedViewController(), pad);

        // Saved again, signed out now: still nothing for the next technician to find.
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Entendido")));
        press(pad->SaveButton);
        QTRY_COMPARE(shelltest::alertSummary(), sessionEndedAlert);
        QVERIFY(signatureFile().isEmpty());
        QCOMPARE(presentIdentityKeys(), QStringList());
    }

    void offlineSaveKeepsTheRecordWriteWaiting()
    {
        SignatureController *pad = openPad();
        QVERIFY(pad);
        QTRY_VERIFY(pad->signatureView->isVisible());
        draw(pad->signatureView, 30);
        // Offline, the file and the default are written at once, while the record write waits as
        // one pending write.
        Connectivity::instance().setAirplaneMode(true);
        press(pad->SaveButton);
        QVERIFY(app->waitFor<LoggedInViewController>());
        const QByteArray file = signatureFile();
        QVERIFY(!file.isEmpty());
        QVERIFY(UserDefaults::standard().contains(QStringLiteral("FirmaURL")));
        QCOMPARE(Database::database().pendingWriteCount(), 1);
        Connectivity::instance().setAirplaneMode(false);
        // Once the connection is back the queue drains, and the record then decodes to the file's
        // bytes.
        QTRY_COMPARE(Database::database().pendingWriteCount(), 0);
        QCOMPARE(SignatureText::decode(recordFirma()), std::optional<QByteArray>(file));
    }
};

NUV_TEST_MAIN(TestSignatureController)
#include "tst_signaturecontroller.moc"
