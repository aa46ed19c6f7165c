#include "NuvTest.h"

#include "platform/app/KeystrokeLogging.h"

#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace platform;

namespace {

Q_LOGGING_CATEGORY(lcProbe, "nuv.test.probe")

QStringList &captured()
{
    static QStringList lines;
    return lines;
}

void capture(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    captured() << QStringLiteral("[%1] %2").arg(QString::fromLatin1(context.category), message);
}

} // namespace

// With every debug category switched on, what a technician types never reaches the log, wherever
// the focus happens to be: a password typed after a click that missed its field goes to the screen.
class TestKeystrokeLogging : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typedTextNeverReachesTheLog_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("a button has the focus") << "button";
        QTest::newRow("no widget has the focus") << "none";
        QTest::newRow("in the password field") << "password";
    }

    void typedTextNeverReachesTheLog()
    {
        QFETCH(QString, focus);
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *password = new QLineEdit(&form);
        password->setEchoMode(QLineEdit::Password);
        auto *button = new QPushButton(QStringLiteral("Iniciar sesión"), &form);
        layout->addWidget(password);
        layout->addWidget(button);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QTRY_VERIFY(form.windowHandle()->isActive());
        if (focus == QLatin1String("button"))
            button->setFocus();
        else if (focus == QLatin1String("password"))
            password->setFocus();
        else if (QWidget *w = QApplication::focusWidget())
            w->clearFocus();

        // Letters that no other line of the framework's output holds.
        const QString typed = QStringLiteral("ñú€Ωж¿");
        captured().clear();
        const QtMessageHandler previous = qInstallMessageHandler(capture);
        qCDebug(lcProbe) << "debug output is on";
        nuvtest::typeAtFocus(&form, typed);
        qInstallMessageHandler(previous);

        QVERIFY2(captured().contains(QStringLiteral("[nuv.test.probe] debug output is on")),
            "the rules did not switch debug output on: the check below would prove nothing");
        for (const QString &line : std::as_const(captured())) {
            for (const QChar c : typed)
                QVERIFY2(!line.contains(c), qPrintable(QStringLiteral("typed text in the log: ") + line));
        }
        if (focus == QLatin1String("password"))
            QCOMPARE(password->text(), typed);
    }
};

int main(int argc, char **argv)
{
    // Everything's debug output on, as someone chasing a fault would start the application. The
    // application object reads these rules once, when it is made.
    qputenv("QT_LOGGING_RULES", "*.debug=true");
    KeystrokeLogging::keepOff();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    nuvtest::prepare();
    TestKeystrokeLogging tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_keystrokelogging.moc"
