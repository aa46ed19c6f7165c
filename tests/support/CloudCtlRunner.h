#pragma once

// Runs the built cloudctl on a hosted directory, as an administrator would.

#include <QProcess>
#include <QStringList>
#include <QTest>

namespace nuvtest {

struct CloudCtlRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QString cloudctlPath()
{
    return QStringLiteral(NUV_BINARY_DIR "/cloudctl");
}

// A run is given a minute by default; one that moves tens of megabytes through a pipe and the
// backend may take far longer on a loaded machine, and passes a longer limit: what it checks is
// the result, not the speed.
inline CloudCtlRun cloudctl(const QStringList &arguments, const QByteArray &input = {}, int limitMs = 60000)
{
    CloudCtlRun run;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("NUVAPP_HOSTED_DIR"));
    env.remove(QStringLiteral("NUVAPP_DATA_DIR"));
    // Hashes at the lowest cost, so the tests stay fast; what they check does not depend on it.
    env.insert(QStringLiteral("NUVAPP_PASSWORD_OPSLIMIT"), QStringLiteral("1"));
    env.insert(QStringLiteral("NUVAPP_PASSWORD_MEMLIMIT_KIB"), QStringLiteral("8"));
    p.setProcessEnvironment(env);
    p.start(cloudctlPath(), arguments);
    if (!p.waitForStarted(10000)) {
        run.err = "cloudctl did not start: " + p.errorString().toUtf8();
        return run;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(limitMs)) {
        p.kill();
        run.err = "cloudctl did not finish";
        return run;
    }
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

} // namespace nuvtest
