/*
 * Drives the services home through Qt Test, with a fresh device and a new shell app built in init
 * for each test. The table-driven gate test sets up sign-in, connectivity, an upload-queue entry
 * and a stored sheet, presses the new-service button, and answers any alert. It then checks
 * whether the form opened, the CurrentService flag, the stored Otro value, and that ClienteName
 * was left alone. Further tests cover coming back from a form begun offline, repeated presses that
 * must still yield one form, and the fan menu's frames and opacity.
 */
#include "ServiceSheetFixture.h"

#include "platform/ui/StyledButton.h"
#include "servicesheet/model/UploadQueue.h"

#include <QPushButton>

using namespace sheettest;

// The services home: the new-sheet gate that decides whether the form may open and whether an
// unfinished sheet is recovered, and the fan menu.
class TestServicioViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;

    // Writes an in-progress sheet whose only content is Otro checked with the text "Calibración",
    // the values a recovered form is later checked against.
    static void storeSheetWithOnlyOtro()
    {
        InProgressSheet sheet;
        sheet.setBoolean(InProgressSheet::Otro, true);
        sheet.setText(InProgressSheet::OtroTexto, QStringLiteral("Calibración"));
        sheet.saveOnListClose();
    }

private Q_SLOTS:
    void init()
    {
        accounttest::freshDevice();
        app = std::make_unique<shelltest::App>();
    }

    void cleanup()
    {
        app.reset();
        // Connectivity is a singleton that outlives the app, so airplane mode is turned off here
        // or the next test would start offline.
        Connectivity::instance().setAirplaneMode(false);
    }

    void sideMenuRowOpensTheServicesHome()
    {
        auto *side = app->reveal->findChild<platform::ViewController *>(QStringLiteral("SideViewController"));
        QVERIFY(side);
        side->performSegue(QStringLiteral("Servicio"), side);
        QVERIFY(app->waitFor<ServicioViewController>());
        QCOMPARE(app->delegate.orientationLock, 2u);
    }

    void gate_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("queue");
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<bool>("formOpens");
        QTest::addColumn<QString>("currentService");
        QTest::addColumn<bool>("sheetKept");

        // Alert summaries join fields with '|' in the order alertSummary reports them; the last
        // field holds the button titles, comma-separated when there are several.
        const QString whoAreYou
            = QStringLiteral("¿Quién eres?|Inicia sesión para continuar|problem|Entendido");
        const QString syncFirst = QStringLiteral(
            "Creemos que cuentas con conexión|Antes de continuar, sincroniza tus archivos|problem|Entendido");
        const QString recover
            = QStringLiteral("Hoja de servicio activa|¿Desea recuperar los datos?|dw_doc|Sí,No");
        // Columns in order are signedIn, offline, queue, sheet, answer, alert, formOpens,
        // currentService and sheetKept. Here, with no user, the stored sheet stays and
        // CurrentService is never written.
        QTest::newRow("no user") << false << false << false << true << QString() << whoAreYou << false
                                 << QStringLiteral("<absent>") << true;
        // Offline, the queue does not block the form and no alert is raised, unlike the online row
        // with a queue below.
        QTest::newRow("offline with a queue") << true << true << true << false << QString() << QString()
                                              << true << QStringLiteral("<absent>") << false;
        // Offline, a stored sheet is restored without asking, so no alert or answer is given.
        QTest::newRow("offline with a stored sheet: restored")
            << true << true << false << true << QString() << QString() << true << QStringLiteral("true")
            << true;
        QTest::newRow("online with a queue") << true << false << true << true << QString() << syncFirst
                                             << false << QStringLiteral("<absent>") << true;
        QTest::newRow("online, nothing stored") << true << false << false << false << QString() << QString()
                                                << true << QStringLiteral("true") << false;
        // Answering "Sí" keeps the stored sheet and marks CurrentService "true". Answering "No" in
        // the next row clears Otro and leaves CurrentService unwritten.
        QTest::newRow("online, stored sheet, Sí") << true << false << false << true << QStringLiteral("Sí")
                                                  << recover << true << QStringLiteral("true") << true;
        QTest::newRow("online, stored sheet, No") << true << false << false << true << QStringLiteral("No")
                                                  << recover << true << QStringLiteral("<absent>") << false;
    }

    void gate()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, offline);
        QFETCH(bool, queue);
        QFETCH(bool, sheet);
        QFETCH(QString, answer);
        QFETCH(QString, alert);
        QFETCH(bool, formOpens);
        QFETCH(QString, currentService);
        QFETCH(bool, sheetKept);

        // signIn returns an empty result on failure, so a non-empty one means the row starts
        // signed in.
        if (signedIn)
            QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        // Stored after the home appeared: the gate judges the store as it is at the press.
        if (sheet)
            storeSheetWithOnlyOtro();
        // Any value under UploadQueue::Key counts as a pending queue for the gate.
        if (queue)
            UserDefaults::standard().setValue(UploadQueue::Key, QByteArray("queued"));
        // Written in every row and compared unchanged at the end, so neither recovering nor
        // discarding a sheet may touch ClienteName.
        UserDefaults::standard().setValue(InProgressSheet::ClienteName, QStringLiteral("Lic. Ruiz"));
        Connectivity::instance().setAirplaneMode(offline);

        press(home, "NewServiceButton");
        if (!alert.isEmpty()) {
            // The alert waits on the connectivity read, so it is polled rather than checked at
            // once.
            QTRY_COMPARE(shelltest::alertSummary(), alert);
            if (!answer.isEmpty())
                QVERIFY(shelltest::alert()->pressButton(answer));
        }
        if (formOpens) {
            ScrollServiceViewController *form = nullptr;
            QTRY_VERIFY((form = shownForm(*app, home)));
            // A recovered sheet shows what was stored, "Otro" and its text included.
            QCOMPARE(form->Otro->isChecked(), sheetKept);
            QCOMPARE(form->OtroTexto->text(), sheetKept ? QStringLiteral("Calibración") : QString());
            QCOMPARE(form->OtroTexto->isVisibleTo(form), sheetKept);
        } else {
            // Events are settled before asserting no form, so a form arriving late would still be
            // caught.
            accounttest::settle();
            QVERIFY(!shownForm(*app, home));
        }
        QCOMPARE(flag(InProgressSheet::CurrentService), currentService);
        // Otro is read straight from the store, so a "No" answer must have cleared it and not just
        // left it off the form.
        QCOMPARE(InProgressSheet::readBool(InProgressSheet::Otro), sheetKept);
        QCOMPARE(stored(InProgressSheet::ClienteName), QStringLiteral("Lic. Ruiz"));
    }

    // Begins offline, types into Falla, goes back, then starts again offline and expects the typed
    // text without any alert.
    void leavingAFormBegunEmptyKeepsTheSheetForTheNextOfflineStart()
    {
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        Connectivity::instance().setAirplaneMode(true);
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        press(home, "NewServiceButton");
        ScrollServiceViewController *form = nullptr;
        QTRY_VERIFY((form = shownForm(*app, home)));
        form->Falla->setFocus();
        QTest::keyClicks(form->Falla, QStringLiteral("No enfria"));
        press(form, "AtrasButton");
        QTRY_VERIFY(app->waitFor<ServicioViewController>() == home);
        // Going back from a form that has been begun leaves CurrentService at "true", which the
        // second press relies on.
        QCOMPARE(flag(InProgressSheet::CurrentService), QStringLiteral("true"));

        press(home, "NewServiceButton");
        QTRY_VERIFY((form = shownForm(*app, home)));
        QCOMPARE(form->Falla->text(), QStringLiteral("No enfria"));
    }

    // Quick presses of "Nueva hoja de servicio", while the connection is read and while the form
    // comes in, open one form: one screen to go back from.
    void quickPressesOpenOneForm_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("sheet");
        QTest::newRow("offline: pushed") << true << false;
        QTest::newRow("online: pushed") << false << false;
        QTest::newRow("online, sheet recovered: presented") << false << true;
    }
    void quickPressesOpenOneForm()
    {
        QFETCH(bool, offline);
        QFETCH(bool, sheet);
        QVERIFY(!accounttest::signIn(QStringLiteral("ana@taller.mx")).isEmpty());
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        if (sheet)
            storeSheetWithOnlyOtro();
        Connectivity::instance().setAirplaneMode(offline);
        auto *button = home->findChild<QAbstractButton *>(QStringLiteral("NewServiceButton"));
        QVERIFY(button);
        // Counts service forms both pushed on the navigation stack and along the chain of
        // presented controllers, matching the pushed and presented row names.
        const auto forms = [&] {
            int count = 0;
            for (ViewController *vc : home->navigationController()->viewControllers())
                count += qobject_cast<ScrollServiceViewController *>(vc) ? 1 : 0;
            for (ViewController *vc = home->presentedViewController(); vc; vc = vc->presentedViewController())
                count += qobject_cast<ScrollServiceViewController *>(vc) ? 1 : 0;
            return count;
        };

        // The second press comes before the gate has answered the first.
        press(home, "NewServiceButton");
        button->click();
        if (sheet) {
            QTRY_VERIFY(shelltest::alert());
            QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Sí")));
        }
        // The form is on its way over the home; the finger lands again meanwhile.
        QTRY_COMPARE(forms(), 1);
        // These presses land once the form is already counted, and must not add a second one.
        button->click();
        button->click();
        // Any gate those presses started has read the connection once this later read answers.
        bool answered = false;
        // A single read of .info/connected is queued after theirs, and the QTRY waits until its
        // callback sets answered.
        Database::database()
            .reference(QStringLiteral(".info/connected"))
            .observeSingleEvent(nullptr, [&](const DataSnapshot &) { answered = true; });
        QTRY_VERIFY(answered);
        accounttest::settle();
        QCOMPARE(forms(), 1);
        // An empty summary means none of the extra presses raised an alert.
        QCOMPARE(shelltest::alertSummary(), QString());
        QTRY_VERIFY(shownForm(*app, home));
    }

    void fanMenuOpensAndClosesToTheSameFrames()
    {
        ServicioViewController *home = openHome(*app);
        QVERIFY(home);
        const QList<QPushButton *> fan { home->histbut, home->offlineBtn, home->sendpend };
        QList<QRect> resting;
        for (QPushButton *b : fan) {
            resting << b->geometry();
            // At rest every fan button is fully transparent.
            QCOMPARE(ServicioViewController::alphaOf(b), 0.0);
        }
        QCOMPARE(home->Morebtn->color(), QColor(QStringLiteral("#FFCD02")));

        press(home, "Morebtn");
        QVERIFY(home->menudsp);
        QCOMPARE(home->morebtnRotation(), 90.0);
        // Button i moves down 60*(i+1) pixels when open. For example, offlineBtn at index 1 lands
        // 120 px below its resting frame.
        const QList<int> slides { 60, 120, 180 };
        for (int i = 0; i < fan.size(); ++i) {
            QCOMPARE(fan[i]->geometry(), resting[i].translated(0, slides[i]));
            QCOMPARE(ServicioViewController::alphaOf(fan[i]), 1.0);
            QVERIFY(fan[i]->isVisible());
        }

        // A tap anywhere else closes it; a second tap changes nothing.
        QTest::mouseClick(home, Qt::LeftButton, {}, QPoint(5, home->height() - 5));
        // The second click meets a closed menu and must leave frames and opacity as they were.
        QTest::mouseClick(home, Qt::LeftButton, {}, QPoint(5, home->height() - 5));
        QVERIFY(!home->menudsp);
        QCOMPARE(home->morebtnRotation(), 0.0);
        for (int i = 0; i < fan.size(); ++i) {
            QCOMPARE(fan[i]->geometry(), resting[i]);
            QCOMPARE(ServicioViewController::alphaOf(fan[i]), 0.0);
        }

        press(home, "Morebtn");
        // Losing active state closes an open menu and returns each button to its resting frame.
        home->willResignActive();
        QVERIFY(!home->menudsp);
        for (int i = 0; i < fan.size(); ++i)
            QCOMPARE(fan[i]->geometry(), resting[i]);
    }
};

NUV_TEST_MAIN(TestServicioViewController)
#include "tst_serviciocontroller.moc"
