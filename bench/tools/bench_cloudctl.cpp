// cloudctl on a large hosted tree: 10,000 companies with 5 equipment and 10 services each (500,000
// service entries, about 78 MB of JSON).
//
// - `cloudctl set /Servicio -` with that JSON on standard input: the peak resident memory of the
//   tool against the size of its input (target: at most 4 times the input).
// - `cloudctl stats check` on the tree it wrote: its instructions against those of a plain SQL count
//   of the same entries on the same file, each a whole process of its own (target: at most 2 times).
//   Counted under callgrind, so neither the disk nor the machine's load moves them; wall-clock times
//   are printed for reference.
//
//   bench_cloudctl [--companies N] [--equipment N] [--services N]
//
// Exit status: 0 both targets met, 1 one missed, 2 the figures could not be taken.

#include "platform/cloud/backend/TreeJson.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every entry of the tree has its "Fecha": counting those rows counts the entries.
const QString countSql = QStringLiteral("SELECT count(*) FROM nodes WHERE path > '/Servicio/' AND "
                                        "path < '/Servicio0' AND substr(path, -6) = '/Fecha'");

// For reference: the rows of the same entries counted in the index alone, none of them read.
const QString rowsSql
    = QStringLiteral("SELECT count(*) FROM nodes WHERE path > '/Servicio/' AND path < '/Servicio0'");

// The service tree as one JSON object, written straight to a file: the figures of the tool are the
// point, not this program's.
bool writeTree(const QString &file, int companies, int equipment, int services)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    int n = 0;
    f.write("{");
    for (int c = 0; c < companies; ++c) {
        const QVariantMap record = bench::largeCompany(c, equipment, services, &n);
        if (c > 0)
            f.write(",");
        f.write("\"" + bench::largeCompanyKey(c).toUtf8() + "\":");
        f.write(platform::cloud::TreeJson::toText(record, false));
    }
    f.write("}");
    return f.error() == QFile::NoError;
}

struct Run
{
    int status = -1;
    qint64 peakKiB = 0;
    double microseconds = 0;
};

// Runs program with args, standard input from inputFile when given, output discarded; its peak
// resident memory from the kernel's accounting of the child.
Run runTool(const QString &program, const QStringList &args, const QString &inputFile = {})
{
    Run run;
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        const int in
            = inputFile.isEmpty() ? open("/dev/null", O_RDONLY) : open(qPrintable(inputFile), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        std::vector<QByteArray> bytes { program.toLocal8Bit() };
        for (const QString &a : args)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage
    {
    };
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.microseconds = timer.nsecsElapsed() / 1000.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKiB = usage.ru_maxrss;
    return run;
}

// Instructions of a whole process under callgrind; -1 when they cannot be counted.
double processInstructions(const QString &program, const QStringList &args, const QString &outFile)
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty())
        return -1;
    const Run run = runTool(valgrind,
        QStringList { "--tool=callgrind", "--quiet", "--callgrind-out-file=" + outFile, program } + args);
    if (run.status != 0 && run.status != 1)
        return -1;
    QFile file(outFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression total(
        QStringLiteral("^(?:summary|totals):\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = total.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// The reference: the entries counted by SQLite alone, in a process of its own.
int plainCount(const QString &hostedDir, const QString &sql)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(QDir(hostedDir).filePath(QStringLiteral("database.sqlite")));
    if (!db.open())
        return 2;
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return 2;
    std::printf("%lld\n", q.value(0).toLongLong());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == "--count")
        return plainCount(args.at(2), countSql);
    if (args.size() == 3 && args.at(1) == "--count-rows")
        return plainCount(args.at(2), rowsSql);

    const int companies = bench::intOption(args, "--companies", 10000);
    const int equipment = bench::intOption(args, "--equipment", 5);
    const int services = bench::intOption(args, "--services", 10);
    const QString cloudctl = QDir(QCoreApplication::applicationDirPath()).filePath("cloudctl");
    QTextStream out(stdout);
    if (!QFileInfo(cloudctl).isExecutable()) {
        std::fprintf(stderr, "build cloudctl beside this program first\n");
        return 2;
    }

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString json = dir.path() + "/servicio.json", hosted = dir.path() + "/hosted";
    if (!bench::buildTrees(
            out, [&] { return writeTree(json, companies, equipment, services); },
            QString(" (%1 service entries)").arg(qint64(companies) * equipment * services)))
        return 2;
    const qint64 inputBytes = QFileInfo(json).size();

    const Run set = runTool(cloudctl, { "--hosted-dir", hosted, "set", "/Servicio", "-" }, json);
    if (set.status != 0) {
        std::fprintf(stderr, "cloudctl set failed (exit status %d)\n", set.status);
        return 2;
    }
    const double memoryRatio = bench::ratio(set.peakKiB * 1024.0, double(inputBytes));
    out << QString("cloudctl set /Servicio -: input %1 MB, peak resident %2 MB, %3x the input, %4 s\n")
               .arg(inputBytes / 1e6, 0, 'f', 1)
               .arg(set.peakKiB * 1024.0 / 1e6, 0, 'f', 1)
               .arg(memoryRatio, 0, 'f', 2)
               .arg(set.microseconds / 1e6, 0, 'f', 1);

    const Run checkRun = runTool(cloudctl, { "--hosted-dir", hosted, "stats", "check" });
    const Run countRun = runTool(QCoreApplication::applicationFilePath(), { "--count", hosted });
    if (checkRun.status != 0 || countRun.status != 0) {
        std::fprintf(stderr, "stats check (exit status %d) or the plain count (%d) failed\n", checkRun.status,
            countRun.status);
        return 2;
    }
    const double check = processInstructions(
        cloudctl, { "--hosted-dir", hosted, "stats", "check" }, dir.path() + "/callgrind.check");
    const double count = processInstructions(
        QCoreApplication::applicationFilePath(), { "--count", hosted }, dir.path() + "/callgrind.count");
    const double rows = processInstructions(
        QCoreApplication::applicationFilePath(), { "--count-rows", hosted }, dir.path() + "/callgrind.rows");
    bench::Comparison table(out, 34, 16, 16, 0, bench::Comparison::Ratio::SecondOverFirst);
    table.header("stats check against a plain count", "plain count", "stats check");
    table.line("instructions (callgrind)", count, check);
    if (rows > 0)
        out << QString("(the rows alone, counted without reading them: %1 instructions)\n")
                   .arg(rows, 0, 'f', 0);
    table.line("microseconds (disk, for reference)", countRun.microseconds, checkRun.microseconds);
    out.flush();
    if (check <= 0 || count <= 0)
        return bench::uncounted(out);
    const double checkRatio = check / count;
    const bool memoryMet = memoryRatio <= 4.0;
    const bool checkMet = checkRatio <= 2.0;
    return bench::verdict(out, memoryMet && checkMet,
        "set within 4x its input in memory, stats check within 2x the plain count",
        QString("%1%2")
            .arg(memoryMet ? QString()
                           : QString("set takes %1x its input in memory; ").arg(memoryRatio, 0, 'f', 2))
            .arg(checkMet ? QString()
                          : QString("stats check costs %1x the plain count").arg(checkRatio, 0, 'f', 2)));
}
