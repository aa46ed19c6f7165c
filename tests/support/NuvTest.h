#pragma once

// Shared start-up for every test executable: an application object on the offscreen platform, a
// fresh private data directory, a stopped clock and no animations.
//
//   class TestThing : public QObject { Q_OBJECT private Q_SLOTS: ... };
//   NUV_TEST_MAIN(TestThing)
//   #include "tst_thing.moc"

#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/app/Paths.h"
#include "platform/app/UrlOpener.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTest>

namespace nuvtest {

// The fixed instant tests start at: 7 March 2019, 9:05 local time.
inline QDateTime startTime()
{
    return QDateTime(QDate(2019, 3, 7), QTime(9, 5, 0));
}

// A fresh, empty data directory for this test executable (or for one case, with a suffix).
inline QString freshDataDir(const QString &suffix = {})
{
    QString root = qEnvironmentVariable("NUVAPP_TEST_DATA_ROOT");
    if (root.isEmpty())
        root = QDir::tempPath() + QStringLiteral("/nuvapp-test-") + QCoreApplication::applicationName();
    const QString dir = suffix.isEmpty() ? root : root + QLatin1Char('/') + suffix;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    platform::Paths::setDataDir(dir);
    platform::Paths::setHostedDir({});
    return dir;
}

// Keys as a person at the keyboard presses them: each goes wherever the window's focus is (a field,
// or the window itself when no field holds it), never to a widget the test picks.
inline void typeAtFocus(QWidget *window, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(
            QTest::Click, window->windowHandle(), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

inline void pressAtFocus(QWidget *window, Qt::Key key)
{
    QTest::keyClick(window->windowHandle(), key);
}

inline void prepare()
{
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
    platform::Clock::setFake(startTime());
    platform::Animation::setEnabled(false);
    platform::FileOps::resetFailures();
    platform::UrlOpener::setHandler([](const QUrl &) { return true; });
    freshDataDir();
}

} // namespace nuvtest

#define NUV_TEST_MAIN(TestObject)                                                                            \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                  \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                         \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        nuvtest::prepare();                                                                                  \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
