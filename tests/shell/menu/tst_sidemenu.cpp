/*
 * Drives the shell's side menu through the App harness: each test opens the menu, taps a row or
 * button, and checks which screen the reveal controller puts in front and where the front view
 * sits. The menu table reports its taps to the SideViewController, which is its delegate. The side
 * controller keeps a pointer to the home screen, so its home button brings back that same object.
 * Sign-in cases create and sign in an account before App is built, so a user is already current
 * when the menu loads.
 */
#include "NuvTest.h"

#include "ShellScreens.h"
#include "ShownWhole.h"
#include "account/PerfilViewController.h"
#include "shell/home/MainViewController.h"
#include "shell/menu/MenuTableViewController.h"
#include "shell/menu/SideViewController.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

using namespace shelltest;

class TestSideMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init before every test function, so each case begins from the state freshDevice
    // sets up.
    void init() { freshDevice(); }

    void menuTableIsEmbeddedWithTheSideMenuAsDelegate()
    {
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        QVERIFY(side->tableViewController);
        // The cast gives both sides of QCOMPARE the same pointer type, the delegate interface the
        // table stores.
        QCOMPARE(
            side->tableViewController->delegate(), static_cast<ProfileTableViewControllerDelegate *>(side));
        // The menu table holds three rows: profile, services and statistics.
        QCOMPARE(side->tableViewController->tableView()->count(), 3);
        // The home screen handed its navigation stack over when it loaded.
        QCOMPARE(side->homeController.data(), app.reveal->frontViewController());
    }

    void profileRowFollowsTheCurrentUser_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in: the profile") << true;
        QTest::newRow("no user: sign-in") << false;
    }

    void profileRowFollowsTheCurrentUser()
    {
        QFETCH(bool, signedIn);
        if (signedIn) {
            QVERIFY(
                !makeAccount(QStringLiteral("ana@taller.mx"), QStringLiteral("secreto-1"), true).isEmpty());
            bool done = false;
            // Sign-in answers through a callback, so the flag is set from inside it and
            // QTRY_VERIFY keeps the event loop turning until the callback runs.
            Auth::auth().signIn(QStringLiteral("ana@taller.mx"), QStringLiteral("secreto-1"),
                [&](const std::optional<User> &, const CloudError &) { done = true; });
            QTRY_VERIFY(done);
        }
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        // With a user, the profile row shows the "Profile" screen; without one, it shows the
        // sign-in controller inside "LoginNavigation".
        tapMenuRow(side, MenuTableViewController::ProfileRow);
        if (signedIn) {
            QTRY_COMPARE(app.front()->storyboardIdentifier(), QStringLiteral("Profile"));
        } else {
            auto *signIn = app.waitFor<PerfilViewController>();
            QVERIFY(signIn);
            QCOMPARE(
                app.reveal->frontViewController()->storyboardIdentifier(), QStringLiteral("LoginNavigation"));
        }
        // Either way the menu ends closed, with the front view back at Left.
        QCOMPARE(app.reveal->frontViewPosition(), FrontViewPosition::Left);
    }

    // The signed-in technician's address reads whole under the menu's title, at a readable size.
    void longAddressIsShownWhole()
    {
        const QString address = QStringLiteral("juan.perez.hernandez@serviciosindustriales.com.mx");
        QVERIFY(!makeAccount(address, QStringLiteral("secreto-1"), true).isEmpty());
        bool done = false;
        Auth::auth().signIn(address, QStringLiteral("secreto-1"),
            [&](const std::optional<User> &, const CloudError &) { done = true; });
        QTRY_VERIFY(done);
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        auto *account = side->findChild<QLabel *>(QStringLiteral("accountLbl"));
        QVERIFY(account);
        QTRY_COMPARE(account->text(), address);
        QTRY_VERIFY(account->isVisible());
        // The address is wider than the label at the label's font, so the notShownWhole check
        // below only passes if the label still shows all of it.
        QVERIFY(account->fontMetrics().horizontalAdvance(address) > account->width());
        const QString problem = nuvtest::notShownWhole(account);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Showing it whole must not shrink the text below readablePixelSize.
        QVERIFY(account->font().pixelSize() >= nuvtest::readablePixelSize);
    }

    void servicesAndStatisticsRowsPutTheirScreenInFront_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("screen");
        QTest::newRow("services") << int(MenuTableViewController::ServicesRow) << QStringLiteral("Servicio");
        QTest::newRow("statistics") << int(MenuTableViewController::StatisticsRow)
                                    << QStringLiteral("Statistic");
    }

    void servicesAndStatisticsRowsPutTheirScreenInFront()
    {
        QFETCH(int, row);
        QFETCH(QString, screen);
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        tapMenuRow(side, row);
        QTRY_COMPARE(app.reveal->frontViewController()->storyboardIdentifier(), screen);
        // The menu button is looked up only after the new front has appeared, since it belongs to
        // that screen.
        QTRY_COMPARE(app.front()->appearanceState(), ViewController::AppearanceState::Appeared);
        // The new front takes the menu button and the drag of the side menu.
        QAbstractButton *menuButton = app.front()->findChild<QAbstractButton *>(QStringLiteral("menuButton"));
        QVERIFY(menuButton);
        // Pressing it moves the front to Right, which shows the new screen took over the toggle.
        QTest::mouseClick(menuButton, Qt::LeftButton);
        QTRY_COMPARE(app.reveal->frontViewPosition(), FrontViewPosition::Right);
    }

    void homeButtonBringsBackTheSameHomeScreen()
    {
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        QPointer<MainViewController> home = app.frontAs<MainViewController>();
        // i is only a marker: if the home button made a new home screen, i would no longer be 1.
        home->i = 1; // state the same screen keeps
        tapMenuRow(side, MenuTableViewController::StatisticsRow);
        QTRY_COMPARE(app.front()->storyboardIdentifier(), QStringLiteral("Statistic"));
        QTRY_VERIFY(!home->isOnView());
        // Lets pending events run, so a deletion of the hidden home screen would clear the
        // QPointer before the check.
        QCoreApplication::processEvents();
        QVERIFY2(home, "the home screen must outlive its time behind another front screen");

        // revealToggle opens the menu again, and the wait below holds until the side controller
        // has appeared and its button can take a click.
        app.reveal->revealToggle();
        QTRY_COMPARE(side->appearanceState(), ViewController::AppearanceState::Appeared);
        QTest::mouseClick(side->buttonSel.data(), Qt::LeftButton);
        QTRY_COMPARE(app.front(), static_cast<ViewController *>(home.data()));
        QTRY_COMPARE(home->appearanceState(), ViewController::AppearanceState::Appeared);
        // The returned screen is the same object, with its marker still 1.
        QCOMPARE(home->i, 1);
        // Home appearing again sets the delegate's lock back to 2.
        QCOMPARE(app.delegate.orientationLock, 2u);
    }

    void aRowWithoutItsDelegateDoesNothing()
    {
        App app;
        SideViewController *side = app.openMenu();
        QVERIFY(side);
        MenuTableViewController *table = side->tableViewController;
        // With no delegate, a tapped row has nowhere to report.
        table->setDelegate(nullptr);
        ViewController *before = app.reveal->frontViewController();
        tapMenuRow(side, MenuTableViewController::ServicesRow);
        // Pending events run first, so any queued change of front would show up in the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(app.reveal->frontViewController(), before);
    }
};

NUV_TEST_MAIN(TestSideMenu)
#include "tst_sidemenu.moc"
