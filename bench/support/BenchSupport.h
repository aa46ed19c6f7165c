#pragma once

// What the benchmarks share: counting a measured run's instructions under callgrind, the figures
// table with its ratio column, the verdict line, the command-line numbers and the service records
// they seed their hosted trees with.
//
// A benchmark that counts instructions runs itself again under callgrind with counting switched
// off at the start (callgrindInstructions); the child switches it on only around the measured work
// (counted), so nothing of the start-up or of the tree's building is counted.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariantMap>

#include <cstdio>
#include <functional>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define NUV_HAVE_CALLGRIND 1
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define NUV_HAVE_CALLGRIND 0
#endif

namespace bench {

// numerator / denominator; 0 when there is nothing to divide by (a figure that was not counted).
inline double ratio(double numerator, double denominator)
{
    return denominator > 0 ? numerator / denominator : 0;
}

// The whole number after `name` among the program's arguments, or `fallback`; the last one counts.
inline int intOption(const QStringList &args, const QString &name, int fallback)
{
    int value = fallback;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == name)
            value = args.at(i + 1).toInt();
    }
    return value;
}

// Turns the Qt event loop until `done` is set by a callback.
inline void waitFor(const bool &done)
{
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Builds the hosted trees a benchmark compares (`build` answers false when it could not) and says
// how long that took, with `detail` after it. False, with a message, when they could not be built.
inline bool buildTrees(QTextStream &out, const std::function<bool()> &build, const QString &detail = {})
{
    QElapsedTimer seeding;
    seeding.start();
    if (!build()) {
        std::fprintf(stderr, "cannot build the hosted trees\n");
        return false;
    }
    out << QString("trees built in %1 s").arg(seeding.elapsed() / 1000.0, 0, 'f', 1) << detail << "\n";
    return true;
}

// Runs `work` with callgrind counting (when this program runs under it) and answers what it
// answers; its wall-clock time goes to *microseconds when asked for.
template<typename Work> auto counted(double *microseconds, Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_START_INSTRUMENTATION;
    auto result = work();
    CALLGRIND_STOP_INSTRUMENTATION;
    if (microseconds)
        *microseconds = timer.nsecsElapsed() / 1000.0;
    return result;
}

// Runs `program` under callgrind with `args` (and `environment`, when given) and answers the
// instructions it counted ("totals:", the whole run when counting starts at the program's start,
// otherwise what was counted between the program's own switches). -1 when they cannot be counted:
// no valgrind, no callgrind header at build time, or the run failed. The counts stay in `outFile`.
inline double callgrindProgramInstructions(const QString &program, const QStringList &args,
    const QString &outFile, bool fromStart, const QProcessEnvironment &environment = {})
{
    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty() || !NUV_HAVE_CALLGRIND)
        return -1;
    QProcess p;
    if (!environment.isEmpty())
        p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(valgrind,
        QStringList { "--tool=callgrind", fromStart ? "--instr-atstart=yes" : "--instr-atstart=no", "--quiet",
            "--callgrind-out-file=" + outFile, program }
            + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the measured run of %s under callgrind failed\n", qPrintable(program));
        return -1;
    }
    QFile file(outFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression total(QStringLiteral("^totals:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = total.match(QString::fromUtf8(file.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Runs this program again under callgrind with `args` and answers the instructions it counted
// between its own switches (counted()). -1 when they cannot be counted.
inline double callgrindInstructions(const QStringList &args, const QString &outFile)
{
    return callgrindProgramInstructions(QCoreApplication::applicationFilePath(), args, outFile, false);
}

// Figures of two cases side by side with their ratio: a header line, then one line a figure.
class Comparison
{
public:
    // Which way the ratio column divides.
    enum class Ratio { SecondOverFirst, FirstOverSecond };

    Comparison(QTextStream &out, int labelWidth, int firstWidth, int secondWidth, int decimals,
        Ratio direction = Ratio::SecondOverFirst)
        : out_(out)
        , labelWidth_(labelWidth)
        , firstWidth_(firstWidth)
        , secondWidth_(secondWidth)
        , decimals_(decimals)
        , direction_(direction)
    { }

    void header(const QString &title, const QString &first, const QString &second)
    {
        out_ << QString("%1 %2 %3 %4\n")
                    .arg(title, -labelWidth_)
                    .arg(first, firstWidth_)
                    .arg(second, secondWidth_)
                    .arg("ratio", 8);
    }

    void line(const QString &what, double first, double second)
    {
        const double r = direction_ == Ratio::SecondOverFirst ? ratio(second, first) : ratio(first, second);
        out_ << QString("%1 %2 %3 %4\n")
                    .arg(what, -labelWidth_)
                    .arg(first, firstWidth_, 'f', decimals_)
                    .arg(second, secondWidth_, 'f', decimals_)
                    .arg(r, 8, 'f', 2);
    }

private:
    QTextStream &out_;
    int labelWidth_, firstWidth_, secondWidth_, decimals_;
    Ratio direction_;
};

// Prints whether a target was met and answers the exit status for it: 0 met, 1 missed. A build
// without optimisation says so first: its own code counts several times the instructions of the
// shipped one, while the libraries it calls do not, so its ratios are not the product's.
inline int verdict(QTextStream &out, bool met, const QString &whenMet, const QString &whenMissed)
{
#ifndef __OPTIMIZE__
    out << "note: built without optimisation; the figures that count are an optimised build's (see README)\n";
#endif
    out << (met ? "target met: " + whenMet : "TARGET MISSED: " + whenMissed) << "\n";
    return met ? 0 : 1;
}

// The line of a benchmark whose instructions could not be counted; its exit status.
inline int uncounted(QTextStream &out)
{
    out << "instructions could not be counted (valgrind with callgrind is needed)\n";
    return 2;
}

// One case of a growth comparison: its column's name and what its measured run cost.
struct Case
{
    QString name;
    double instructions = -1;
    double microseconds = 0;
};

// The report of a measured run on a small and a large tree: the instructions counted and the
// wall-clock times for reference, side by side, then whether the counted work grows by at most
// `target` times from the small to the large. Answers the exit status: 0 met, 1 missed, 2 the
// instructions could not be counted.
inline int growthReport(QTextStream &out, const QString &title, int columnWidth, const Case &small,
    const Case &large, double target)
{
    Comparison table(out, 34, columnWidth, columnWidth, 0);
    table.header(title, small.name, large.name);
    table.line("instructions (callgrind)", small.instructions, large.instructions);
    table.line("microseconds (disk, for reference)", small.microseconds, large.microseconds);
    out.flush();
    if (small.instructions <= 0 || large.instructions <= 0)
        return uncounted(out);
    const QString times = QString("%1x").arg(target);
    return verdict(out, large.instructions / small.instructions <= target,
        "counted work grows at most " + times, "counted work grows more than " + times);
}

// A benchmark that times and counts one operation on two hosted trees of the same companies, one
// with few services each and one with many, and reports how the counted work grows. The program
// runs itself again under callgrind as "--measure-one DIR COMPANIES" for the count.
struct GrowthBench
{
    QString title; // the table's title
    int columnWidth = 20;
    double target = 1.5;
    QString smallOption, largeOption; // the command-line options of the services per company
    int smallDefault = 1, largeDefault = 50;
    std::function<QString(int companies, int services)> caseName;
    // Builds a tree of `companies` companies with `services` services each.
    std::function<bool(const QString &hostedDir, int companies, int services)> seed;
    // Runs the operation once (timing it when asked); 0 when it saw every company it should.
    std::function<int(const QString &hostedDir, int companies, double *microseconds)> measureOne;
    QString failure; // said when a timed run did not see what it should
};

// The whole of such a benchmark's main: 0 target met, 1 missed, 2 the trees or the count failed.
inline int runGrowthBench(const QStringList &args, const GrowthBench &bench)
{
    if (args.size() == 4 && args.at(1) == "--measure-one")
        return bench.measureOne(args.at(2), args.at(3).toInt(), nullptr);

    const int companies = intOption(args, "--companies", 10000);
    const int smallServices = intOption(args, bench.smallOption, bench.smallDefault);
    const int largeServices = intOption(args, bench.largeOption, bench.largeDefault);

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString small = dir.path() + "/small", large = dir.path() + "/large";
    QTextStream out(stdout);
    if (!buildTrees(out, [&] {
            return bench.seed(small, companies, smallServices) && bench.seed(large, companies, largeServices);
        }))
        return 2;

    double smallUs = 0, largeUs = 0;
    if (bench.measureOne(small, companies, &smallUs) || bench.measureOne(large, companies, &largeUs)) {
        std::fprintf(stderr, "%s\n", qPrintable(bench.failure));
        return 2;
    }
    const auto instructions = [&](const QString &hostedDir) {
        return callgrindInstructions({ "--measure-one", hostedDir, QString::number(companies) },
            dir.path() + "/callgrind." + QFileInfo(hostedDir).fileName());
    };
    return growthReport(out, bench.title, bench.columnWidth,
        { bench.caseName(companies, smallServices), instructions(small), smallUs },
        { bench.caseName(companies, largeServices), instructions(large), largeUs }, bench.target);
}

// One service entry of a hosted tree, varied by n: time, technician and kind of service; the date
// is `fecha` ("d:m:yyyy").
inline QVariantMap serviceEntry(int n, const QString &fecha)
{
    return { { "Hora", QString("9:%1").arg(n % 60) }, { "Fecha", fecha },
        { "ID", QString("tecnico%1").arg(n % 40) },
        { "Tipo",
            QVariantMap { { "Preventivo", n % 4 == 0 }, { "Correctivo", n % 4 == 1 },
                { "Diagnistico", n % 4 == 2 }, { "Otro", n % 4 == 3 } } } };
}

// The same in March 2019.
inline QVariantMap serviceEntry(int n)
{
    return serviceEntry(n, QString("%1:3:2019").arg(n % 28 + 1));
}

// A company's "Informacion" with every field filled.
inline QVariantMap companyInformation()
{
    return { { "Direccion", "Av. Juárez 12" }, { "Estado", "Jalisco" }, { "Ciudad", "Guadalajara" },
        { "Telefono", "3312345678" }, { "Celular", "" }, { "Correo", "compras@empresa.mx" } };
}

// One company of a large tree: "Informacion" and `equipment` equipment with `services` entries each,
// dated over four years and every month; *n numbers the entries across companies.
inline QVariantMap largeCompany(int c, int equipment, int services, int *n)
{
    QVariantMap equipos;
    for (int e = 0; e < equipment; ++e) {
        QVariantMap entries;
        for (int s = 0; s < services; ++s, ++*n)
            entries.insert(QString("JP%1").arg(*n, 7, 10, QChar('0')),
                serviceEntry(*n, QString("%1:%2:%3").arg(*n % 28 + 1).arg(*n % 12 + 1).arg(2019 + *n % 4)));
        equipos.insert(QString("SN-%1-%2").arg(c).arg(e),
            QVariantMap { { "Marca", "Frío Max" }, { "Modelo", "FM-2" }, { "Equipo", "Refrigerador" },
                { "Servicios", entries } });
    }
    return { { "Informacion", companyInformation() }, { "Equipos", equipos } };
}

// Its key: "Empresa 00042 S:A:" (the company "Empresa 00042 S.A.").
inline QString largeCompanyKey(int c)
{
    return QString("Empresa %1 S:A:").arg(c, 5, 10, QChar('0'));
}

} // namespace bench
