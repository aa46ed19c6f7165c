// Cold start and idle of the application against an empty Qt Widgets window of the same size built
// with the same flags (EmptyWindow.cpp):
//   - instructions from the process's start to its first painted frame, counted under callgrind
//     (both programs end right after that frame under NUVAPP_QUIT_AFTER_FIRST_FRAME), and the
//     wall-clock time of the same, the median of interleaved runs: at most 1.5 times the empty
//     window's each. The application's first frame is its launch screen;
//   - the same to the application's home screen drawn (NUVAPP_QUIT_AFTER_FIRST_FRAME=screen), the
//     frame that replaces the launch screen, against the same first frame of the empty window, for
//     reference;
//   - the resident memory at those frames (the run's peak), for reference;
//   - the CPU time per second of both programs side by side, idle on their first screen, over the
//     same seconds (the median of three spans of 22 s, ten turns of the home screen's phrase each):
//     at most 2 times the empty window's (taken as at least 1 ms per second: off a real display an
//     idle empty window reads about 0).
// Each run of the application starts with an empty data directory (its files are made on the way).
// Under Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   bench_startup [--runs N] [--idle-seconds S] [--idle-windows W]
//
// Exit status: 0 targets met, 1 a target missed, 2 something could not be measured.

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr double startTarget = 1.5;
constexpr double idleTarget = 2.0;
// Off a real display an empty window runs nothing of its own while idle and reads about 0 ms per
// second; the idle target is counted against at least this much.
constexpr double idleFloorMsPerS = 1.0;

struct Program
{
    QString name;
    QString path;
};

// Which frame a start ends after: none (it runs on), the window's first, or the first screen's.
enum class Until { Running, FirstFrame, HomeScreen };

QProcessEnvironment environmentFor(const QString &dataDir, Until until)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QT_LOGGING_RULES", "*.debug=false");
    env.insert("NUVAPP_DATA_DIR", dataDir);
    env.remove("NUVAPP_HOSTED_DIR");
    if (until == Until::Running)
        env.remove("NUVAPP_QUIT_AFTER_FIRST_FRAME");
    else
        env.insert("NUVAPP_QUIT_AFTER_FIRST_FRAME", until == Until::HomeScreen ? "screen" : "1");
    return env;
}

// Starts `program` with `env`, its output silenced; the child's id, or -1.
pid_t spawn(const QString &program, const QProcessEnvironment &env)
{
    std::vector<QByteArray> envStore;
    for (const QString &entry : env.toStringList())
        envStore.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &entry : envStore)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    QByteArray path = program.toLocal8Bit();
    char *argv[] = { path.data(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.constData(), &actions, nullptr, argv, envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct StartRun
{
    bool ok = false;
    double ms = 0;
    double residentMiB = 0;
};

// One start to the first frame: its wall-clock time and its peak resident memory.
StartRun startOnce(const Program &program, const QString &dataDir, Until until = Until::FirstFrame)
{
    QDir().mkpath(dataDir);
    const QProcessEnvironment env = environmentFor(dataDir, until);
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = spawn(program.path, env);
    if (pid < 0)
        return {};
    int status = 0;
    struct rusage usage
    {
    };
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return { true, timer.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0 };
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU time of every thread of a running process so far, in milliseconds; -1 when unreadable.
double cpuMs(pid_t pid)
{
    double ns = 0;
    bool any = false;
    QDirIterator tasks(QString("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile stat(tasks.next() + "/schedstat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        ns += QString::fromLatin1(stat.readAll()).section(' ', 0, 0).toDouble();
        any = true;
    }
    if (any)
        return ns / 1e6;
    // Without scheduler statistics: the clock ticks of the whole process.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QStringList fields
        = QString::fromLatin1(stat.readAll()).section(')', 1).split(' ', Qt::SkipEmptyParts);
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

void stop(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// CPU per second of both programs, running side by side over the same seconds once their first
// screens have settled: the median over `windows` consecutive spans of `seconds` each (one span
// on a virtual machine now and then reads half as much again as its neighbours).
bool idleCpu(const Program &reference, const Program &app, const QString &dir, int seconds, int windows,
    double *refPerS, double *appPerS)
{
    QDir().mkpath(dir + "/idle-ref");
    QDir().mkpath(dir + "/idle-app");
    const pid_t ref = spawn(reference.path, environmentFor(dir + "/idle-ref", Until::Running));
    const pid_t own = spawn(app.path, environmentFor(dir + "/idle-app", Until::Running));
    if (ref < 0 || own < 0)
        return false;
    QThread::msleep(4000);
    std::vector<double> refSpans, appSpans;
    double ref0 = cpuMs(ref), own0 = cpuMs(own);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < windows && ref0 >= 0 && own0 >= 0; ++i) {
        QThread::msleep(seconds * 1000);
        const double ref1 = cpuMs(ref), own1 = cpuMs(own);
        const double elapsedS = timer.nsecsElapsed() / 1e9;
        timer.restart();
        if (ref1 < 0 || own1 < 0)
            break;
        refSpans.push_back((ref1 - ref0) / elapsedS);
        appSpans.push_back((own1 - own0) / elapsedS);
        ref0 = ref1;
        own0 = own1;
    }
    stop(ref);
    stop(own);
    if (int(appSpans.size()) != windows)
        return false;
    *refPerS = median(refSpans);
    *appPerS = median(appSpans);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    const int runs = std::max(1, bench::intOption(args, "--runs", 11));
    // 22 s is ten turns of the home screen's phrase, so every span sees as many morphs.
    const int idleSeconds = std::max(1, bench::intOption(args, "--idle-seconds", 22));
    const int idleWindows = std::max(1, bench::intOption(args, "--idle-windows", 3));
    const Program reference { "empty window", QStringLiteral(NUV_EMPTY_WINDOW_PATH) };
    const Program app { "nuvapp", QStringLiteral(NUV_NUVAPP_PATH) };

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    QTextStream out(stdout);

    // Instructions: counted from each program's first instruction to its first frame.
    const auto instructions = [&](const Program &p, const QString &tag, Until until) {
        const QString data = dir.path() + "/cg-data-" + tag;
        QDir().mkpath(data);
        return bench::callgrindProgramInstructions(
            p.path, {}, dir.path() + "/callgrind." + tag, true, environmentFor(data, until));
    };
    const double refIr = instructions(reference, "ref", Until::FirstFrame);
    const double appIr = instructions(app, "app", Until::FirstFrame);
    const double homeIr = instructions(app, "app-home", Until::HomeScreen);

    // Wall-clock time: a first run of each fills the disk cache; then interleaved runs.
    std::vector<double> refMs, appMs, homeMs, refMiB, appMiB, homeMiB;
    for (int i = -1; i < runs; ++i) {
        const StartRun r = startOnce(reference, dir.path() + QString("/ref-%1").arg(i + 1));
        const StartRun a = startOnce(app, dir.path() + QString("/app-%1").arg(i + 1));
        const StartRun h = startOnce(app, dir.path() + QString("/home-%1").arg(i + 1), Until::HomeScreen);
        if (!r.ok || !a.ok || !h.ok) {
            std::fprintf(stderr, "a start to the first frame failed\n");
            return 2;
        }
        if (i < 0)
            continue;
        refMs.push_back(r.ms);
        appMs.push_back(a.ms);
        homeMs.push_back(h.ms);
        refMiB.push_back(r.residentMiB);
        appMiB.push_back(a.residentMiB);
        homeMiB.push_back(h.residentMiB);
    }

    double refIdle = 0, appIdle = 0;
    if (!idleCpu(reference, app, dir.path(), idleSeconds, idleWindows, &refIdle, &appIdle)) {
        std::fprintf(stderr, "the idle CPU time could not be read\n");
        return 2;
    }

    bench::Comparison table(out, 40, 14, 14, 2);
    table.header("start-up to the first frame", reference.name, app.name);
    table.line("instructions, millions (callgrind)", refIr / 1e6, appIr / 1e6);
    table.line(QString("wall ms, median of %1 interleaved").arg(runs), median(refMs), median(appMs));
    table.line("resident MiB at the first frame", median(refMiB), median(appMiB));
    table.header("to the home screen drawn (reference)", reference.name, app.name);
    table.line("instructions, millions (callgrind)", refIr / 1e6, homeIr / 1e6);
    table.line(QString("wall ms, median of %1 interleaved").arg(runs), median(refMs), median(homeMs));
    table.line("resident MiB", median(refMiB), median(homeMiB));
    table.header("idle on the first screen", reference.name, app.name);
    table.line(QString("idle CPU ms per second, median of %1 x %2 s").arg(idleWindows).arg(idleSeconds),
        refIdle, appIdle);
    if (refIdle < idleFloorMsPerS)
        out << QString("(the idle ratio is counted against %1 ms per second, the least it takes)\n")
                   .arg(idleFloorMsPerS);
    out.flush();
    if (refIr <= 0 || appIr <= 0 || homeIr <= 0)
        return bench::uncounted(out);

    const double irRatio = appIr / refIr;
    const double wallRatio = bench::ratio(median(appMs), median(refMs));
    const double idleRatio = bench::ratio(appIdle, std::max(refIdle, idleFloorMsPerS));
    const bool met = irRatio <= startTarget && wallRatio <= startTarget && idleRatio <= idleTarget;
    return bench::verdict(out, met,
        QString("start-up within %1x the empty window (instructions and wall time), idle CPU within %2x")
            .arg(startTarget)
            .arg(idleTarget),
        QString("start-up instructions %1x, wall time %2x (target %3x); idle CPU %4x (target %5x)")
            .arg(irRatio, 0, 'f', 2)
            .arg(wallRatio, 0, 'f', 2)
            .arg(startTarget)
            .arg(idleRatio, 0, 'f', 2)
            .arg(idleTarget));
}
