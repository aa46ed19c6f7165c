// Cost of opening the statistics (the pager with its monthly, yearly and per-company pages, up to
// the moment the per-company page offers every company) on a hosted tree of 10,000 companies with
// 5 equipment and 10 services each (500,000 service entries), against the same on an empty tree.
// The pages read counters and the company keys only, so the counted work should stay within twice
// the empty tree's.
//
// The work is counted as instructions under callgrind (the tool runs this program again on the tree
// already built, counting only from the pager's creation until its pages have their data), which
// depends neither on the disk nor on the machine's load. Wall-clock times are printed for reference.
//
//   bench_statisticsopen [--companies N] [--equipment N] [--services N]
//
// Exit status: 0 target met, 1 target missed, 2 the trees or the count failed.

#include "common/dropdown/DropDownScroll.h"
#include "platform/app/Clock.h"
#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreeStore.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/Storyboard.h"
#include "statistics/StatisticsScreens.h"
#include "statistics/pager/MainStatistics.h"
#include "statistics/pages/EmpresaStatisticsViewController.h"

#include "BenchSupport.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

using platform::cloud::Database;
using platform::cloud::TreeStore;

namespace {

// /Servicio/<company>/{Informacion, Equipos/<serial>/{Marca, Modelo, Equipo, Servicios/<folio>...}},
// written with the statistics counters moved, as the hosted side keeps them.
bool seed(const QString &hostedDir, int companies, int equipment, int services)
{
    TreeStore store;
    if (store.open(hostedDir) || store.begin())
        return false;
    if (store.set("/Version", QStringLiteral("1.0.0")))
        return false;
    int n = 0;
    for (int c = 0; c < companies; ++c) {
        if (store.set(
                "/Servicio/" + bench::largeCompanyKey(c), bench::largeCompany(c, equipment, services, &n)))
            return false;
    }
    return !store.commit();
}

// Opens the statistics on a fresh device over hostedDir and waits until every page has its data:
// the per-company page's list holds `companies` names and a read asked for after the pages' own
// has been answered. 0 when it saw them all.
int measureOne(const QString &hostedDir, int companies, double *microseconds)
{
    QTemporaryDir device;
    platform::Paths::setDataDir(device.path());
    platform::cloud::CloudConfig config;
    config.hostedDir = hostedDir;
    config.pollIntervalMs = 3600 * 1000;
    platform::cloud::CloudApp::configure(config);
    Database::setPersistenceEnabled(true);
    Database &db = Database::database();
    bool warm = false;
    db.reference("/Version").observeSingleEvent(nullptr, [&](const auto &) { warm = true; });
    bench::waitFor(warm);

    platform::Storyboard board;
    registerStatisticsScreens(board);
    int offered = -1;
    const bool ok = bench::counted(microseconds, [&] {
        auto *screen = qobject_cast<MainStatistics *>(
            board.instantiateViewController(QLatin1String(statisticsscreens::statistic)));
        if (!screen)
            return false;
        screen->resize(390, 844);
        screen->show();
        // The pager shows its pages a moment after it is made.
        while (!screen->MainList || !screen->MainList->isVisible())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bool answered = false;
        db.reference("/Version").observeSingleEvent(nullptr, [&](const auto &) { answered = true; });
        bench::waitFor(answered);
        QCoreApplication::processEvents();
        auto *page = qobject_cast<EmpresaStatisticsViewController *>(
            screen->pagingViewController->viewControllers().at(2));
        offered = page && page->EnterpriseDrop ? int(page->EnterpriseDrop->optionArray().size()) : -1;
        delete screen;
        return true;
    });
    return ok && offered == companies ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    platform::Animation::setEnabled(false);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == "--measure-one")
        return measureOne(args.at(2), args.at(3).toInt(), nullptr);
    if (args.size() == 5 && args.at(1) == "--time-one") {
        double microseconds = 0;
        const int status = measureOne(args.at(2), args.at(3).toInt(), &microseconds);
        std::printf("%.0f\n", microseconds);
        return status;
    }

    const int companies = bench::intOption(args, "--companies", 10000);
    const int equipment = bench::intOption(args, "--equipment", 5);
    const int services = bench::intOption(args, "--services", 10);

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString empty = dir.path() + "/empty", large = dir.path() + "/large";
    QTextStream out(stdout);
    if (!bench::buildTrees(
            out, [&] { return seed(empty, 0, 0, 0) && seed(large, companies, equipment, services); },
            QString(" (%1 service entries)").arg(qint64(companies) * equipment * services)))
        return 2;

    const auto instructions = [&](const QString &hostedDir, int expected) {
        return bench::callgrindInstructions({ "--measure-one", hostedDir, QString::number(expected) },
            dir.path() + "/callgrind." + QFileInfo(hostedDir).fileName());
    };
    // Each measured run starts a fresh process, as the application's own statistics open once.
    const auto wallMicroseconds = [&](const QString &hostedDir, int expected) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(),
            { "--time-one", hostedDir, QString::number(expected), "wall" });
        p.waitForFinished(-1);
        return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble() : -1;
    };
    return bench::growthReport(out, "opening the statistics", 22,
        { "empty tree", instructions(empty, 0), wallMicroseconds(empty, 0) },
        { QString("%1 companies").arg(companies), instructions(large, companies),
            wallMicroseconds(large, companies) },
        2.0);
}
