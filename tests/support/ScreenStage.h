#pragma once

// A phone window with one plain screen in it, a storyboard the test fills, and the embedded hosted
// services in a fresh data directory, online: for the screens that other screens present.
//
//   ScreenStage stage(QStringLiteral("ServicioViewController"));
//   registerQrRegistryScreens(stage.board);
//   stage.host->performSegue("ToQrCam", stage.host);

#include "NuvTest.h"

#include "platform/app/Connectivity.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/SystemAlert.h"
#include "platform/ui/ViewController.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace nuvtest {

// A fresh device for the running case (one folder per data row): no stored values, online.
inline void freshScreenDevice()
{
    using namespace platform::cloud;
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        name += QLatin1Char('-')
            + QString::fromUtf8(tag).replace(
                QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    Database::resetForTests();
    CloudApp::resetForTests();
    platform::Connectivity::instance().setAirplaneMode(false);
    freshDataDir(name);
    CloudConfig config = CloudConfig::load();
    config.pollIntervalMs = 50;
    CloudApp::configure(config);
    platform::UserDefaults::standard().reload();
}

// Writes value at path in the hosted database and waits for it to be stored.
inline bool putValue(const QString &path, const QVariant &value)
{
    bool done = false;
    bool ok = false;
    platform::cloud::Database::database().reference().child(path).setValue(
        value, [&](const platform::cloud::CloudError &e) {
            done = true;
            ok = !e.isError();
        });
    return QTest::qWaitFor([&] { return done; }, 5000) && ok;
}

// The value at path, read once from the hosted database.
inline QVariant readValue(const QString &path)
{
    bool done = false;
    QVariant value;
    platform::cloud::Database::database().reference().child(path).observeSingleEvent(
        nullptr, [&](const platform::cloud::DataSnapshot &s) {
            done = true;
            value = s.value();
        });
    (void)QTest::qWaitFor([&] { return done; }, 5000);
    return value;
}

inline QString storedText(const QString &key)
{
    return platform::UserDefaults::standard().string(key).value_or(QString());
}

struct ScreenStage
{
    platform::Storyboard board;
    std::unique_ptr<platform::PhoneWindow> window;
    platform::ViewController *host = nullptr;

    explicit ScreenStage(const QString &hostIdentifier)
    {
        board.registerScreen(hostIdentifier, [] { return new platform::ViewController; });
        window = std::make_unique<platform::PhoneWindow>();
        platform::Application::shared().setWindow(window.get());
        host = board.instantiateViewController(hostIdentifier);
        window->setRootViewController(host);
        window->show();
    }

    ~ScreenStage()
    {
        window.reset();
        QCoreApplication::processEvents();
    }

    // The screen on top of the presentations, once it is a T that has appeared.
    template<typename T> T *waitFor()
    {
        T *screen = nullptr;
        (void)QTest::qWaitFor([&] {
            platform::ViewController *top = host;
            while (top->presentedViewController())
                top = top->presentedViewController();
            screen = qobject_cast<T *>(top);
            return screen && screen->appearanceState() == platform::ViewController::AppearanceState::Appeared;
        });
        return screen && screen->appearanceState() == platform::ViewController::AppearanceState::Appeared
            ? screen
            : nullptr;
    }

    // Nothing presented over the host any more.
    bool backAtHost()
    {
        return QTest::qWaitFor([&] {
            return !host->presentedViewController()
                && host->appearanceState() == platform::ViewController::AppearanceState::Appeared;
        });
    }
};

inline QString alertSummary()
{
    platform::AlertView *a = platform::AlertView::visible();
    if (!a)
        return {};
    return a->title() + QLatin1Char('|') + a->description() + QLatin1Char('|') + a->imageName()
        + QLatin1Char('|') + a->buttonTitles().join(QLatin1Char(','));
}

} // namespace nuvtest
