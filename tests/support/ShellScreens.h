#pragma once

// The application as a person meets it, for the tests of the shell's screens: the main storyboard's
// first screen (side menu with the home screen in front) in a shown phone window, the launch's
// delegate, the embedded hosted services in a fresh data directory with a cheap password hash, online.

#include "NuvTest.h"

#include "platform/app/Connectivity.h"
#include "platform/app/Device.h"
#include "platform/app/Paths.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/AccountStore.h"
#include "platform/cloud/backend/Outbox.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/Popover.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/MainStoryboard.h"
#include "shell/home/MainViewController.h"
#include "shell/menu/MenuTableViewController.h"
#include "shell/menu/SideViewController.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

namespace shelltest {

using namespace platform;
using namespace platform::cloud;

// A fresh device and hosted directory in the data folder name: no account, no identity, online.
inline void freshDevice(const QString &name)
{
    Database::resetForTests();
    CloudApp::resetForTests();
    Auth::resetForTests();
    Connectivity::instance().setAirplaneMode(false);
    nuvtest::freshDataDir(name);
    CloudConfig cheap = CloudConfig::load();
    cheap.passwordOpsLimit = 1;
    cheap.passwordMemLimitKiB = 8;
    cheap.pollIntervalMs = 50;
    CloudApp::configure(cheap);
    Auth::resetForTests();
}

// The same for the running case, one folder per data row: a folder reused by the next row would
// keep the device's in-memory stores of the row before.
inline void freshDevice()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        name += QLatin1Char('-')
            + QString::fromUtf8(tag).replace(
                QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    freshDevice(name);
}

struct App
{
    Storyboard board;
    AppDelegate delegate;
    std::unique_ptr<PhoneWindow> window;
    RevealController *reveal = nullptr;

    App()
        : App(registerShellScreens)
    { }

    // The board as registerScreens makes it (the launch's, with the features on demand, for one).
    // With launch, the delegate's launch runs before the window shows, as at a start of the
    // application (the hosted services configured from the data directory, as it holds them).
    explicit App(const std::function<void(Storyboard &)> &registerScreens, bool launch = false)
    {
        registerScreens(board);
        Application::shared().setDelegate(&delegate);
        window = std::make_unique<PhoneWindow>();
        Application::shared().setWindow(window.get());
        delegate.setWindow(window.get());
        reveal = qobject_cast<RevealController *>(board.instantiateInitialViewController());
        window->setRootViewController(reveal);
        if (launch)
            delegate.didFinishLaunching(Application::shared(), {});
        window->show();
    }

    ~App()
    {
        window.reset();
        QCoreApplication::processEvents();
        Application::shared().setDelegate(nullptr);
    }

    // The screen a person sees in front: the top of the front navigation stack, or the front.
    ViewController *front() const
    {
        ViewController *f = reveal->frontViewController();
        if (auto *nav = qobject_cast<NavigationController *>(f))
            return nav->topViewController();
        return f;
    }

    template<typename T> T *frontAs() const { return qobject_cast<T *>(front()); }

    // Opens the side menu from the home screen's menu button; the menu once it has appeared.
    SideViewController *openMenu()
    {
        auto *home = waitFor<MainViewController>();
        if (!home)
            return nullptr;
        QTest::mouseClick(home->findChild<QAbstractButton *>(QStringLiteral("menuButton")), Qt::LeftButton);
        auto *rear = qobject_cast<NavigationController *>(reveal->rearViewController());
        auto *side = rear ? qobject_cast<SideViewController *>(rear->topViewController()) : nullptr;
        if (!side || !QTest::qWaitFor([&] {
                return side->appearanceState() == ViewController::AppearanceState::Appeared;
            }))
            return nullptr;
        return side;
    }

    // The screen in front once it is a T that has appeared, or null after a while.
    template<typename T> T *waitFor()
    {
        T *screen = nullptr;
        (void)QTest::qWaitFor([&] {
            screen = frontAs<T>();
            return screen && screen->appearanceState() == ViewController::AppearanceState::Appeared;
        });
        return screen && screen->appearanceState() == ViewController::AppearanceState::Appeared ? screen
                                                                                                : nullptr;
    }
};

// A tap on a row of the side menu's table.
inline void tapMenuRow(SideViewController *side, int row)
{
    QListWidget *table = side->tableViewController->tableView();
    const QRect rect = table->visualItemRect(table->item(row));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

inline AlertView *alert()
{
    return AlertView::visible();
}

inline QString alertSummary()
{
    AlertView *a = alert();
    if (!a)
        return {};
    return a->title() + QLatin1Char('|') + a->description() + QLatin1Char('|') + a->imageName()
        + QLatin1Char('|') + a->buttonTitles().join(QLatin1Char(','));
}

// An account made directly in the hosted service, signed out again on this device.
inline QString makeAccount(const QString &email, const QString &password, bool verified)
{
    bool done = false;
    QString uid;
    Auth::auth().createUser(email, password, [&](const std::optional<User> &user, const CloudError &) {
        done = true;
        if (user)
            uid = user->uid();
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000) || uid.isEmpty())
        return {};
    if (verified)
        AccountStore(Paths::hostedDir()).setVerified(uid, true);
    Auth::auth().signOut();
    return uid;
}

inline int outboxCount(OutboxMail::Kind kind, const QString &address)
{
    AccountStore accounts(Paths::hostedDir());
    int n = 0;
    for (const OutboxMail &mail : Outbox(accounts).list()) {
        if (mail.kind == kind && mail.address.compare(address, Qt::CaseInsensitive) == 0)
            ++n;
    }
    return n;
}

} // namespace shelltest
