// Cost of the stored offline queue as it grows: reading it (the user-defaults file loaded as at
// start-up, then the upload queue decoded into its sheets), one offline save onto it (the sheet
// appended to the upload queue and the pending list, then the file written) and the end of a
// synchronisation that sent all but its first tenth (those taken out of the queue, the file
// written), with 20,000 sheets queued against 1,000. Each grows with the queue, and should cost at
// most 25 times as much for 20 times the sheets.
//
// Work is counted as instructions under callgrind: each measured run is this program again on a
// copy of the stored file, counting only around the reading or the save. Wall-clock times are
// printed beside them for reference.
//
//   bench_offlinequeue [--small N] [--large N]
//
// Exit status: 0 targets met, 1 a target missed, 2 the queues or the count failed.

#include "platform/app/Clock.h"
#include "platform/app/Paths.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/SheetSend.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

namespace {

constexpr double target = 25.0;

// Sheet i of a technician's queue: every field filled as the preview fills it, one minute apart,
// forty client companies.
Folio_S sheet(int i)
{
    Folio_S r;
    r.Fecha_S = QString("%1:%2:%3").arg(i / 1440 % 28 + 1).arg(i / 40320 % 12 + 1).arg(2019 + i / 483840);
    r.Hora_S = QString("%1:%2").arg(i / 60 % 24).arg(i % 60);
    r.Filename = SheetFileName::fromDateAndTimeTexts(r.Fecha_S, r.Hora_S);
    r.FolioDef_S = QString("JP%1").arg(i + 1, 4, 10, QChar('0'));
    r.URL_S
        = platform::Paths::documentPath(QString("hoja-%1/%2.pdf").arg(i, 6, 36, QChar('0')).arg(r.Filename));
    r.Empresa_S = QString("Empresa %1 S.A. de C.V.").arg(i % 40);
    r.Direccion_S = QString("Av. Juárez %1, Col. Centro").arg(i % 40 + 10);
    r.Estado_S = "Jalisco";
    r.Ciudad_S = "Guadalajara";
    r.Telefono_S = QString("33%1").arg(12340000 + i % 40);
    r.Celular_S = "";
    r.Correo_S = QString("compras%1@empresa.mx").arg(i % 40);
    r.NumSerie_S = QString("SN-%1").arg(i, 6, 10, QChar('0'));
    r.Marca_S = "Frío Max";
    r.Modelo_S = "FM-2";
    r.Equpo_S = "Refrigerador";
    r.Preventivo_S = i % 4 == 0;
    r.Correctivo_S = i % 4 == 1;
    r.Diagnostico_S = i % 4 == 2;
    r.Otro_S = i % 4 == 3;
    r.Tecnico_S = "tecnico-del-banco-de-pruebas-01";
    return r;
}

// A data directory whose user defaults hold `sheets` sheets in the upload queue and the pending list.
bool seed(const QString &dataDir, int sheets)
{
    platform::Paths::setDataDir(dataDir);
    platform::UserDefaults::standard().reload();
    QList<Folio_S> records;
    records.reserve(sheets);
    for (int i = 0; i < sheets; ++i)
        records.append(sheet(i));
    if (!StoredQueue::write(UploadQueue::Key, records) || !StoredQueue::write(PendingQueue::Key, records))
        return false;
    return platform::UserDefaults::standard().synchronize();
}

bool copyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    return QFile::copy(from, to);
}

// One measured operation on a copy of the seeded file: "read", "save" or "remove". 0 when it saw
// or left the queue it should.
int measureOne(
    const QString &what, const QString &seeded, const QString &work, int sheets, double *microseconds)
{
    platform::Paths::setDataDir(seeded);
    const QString from = platform::UserDefaults::standard().filePath();
    platform::Paths::setDataDir(work);
    if (!copyFile(from, platform::UserDefaults::standard().filePath()))
        return 2;
    platform::UserDefaults &store = platform::UserDefaults::standard();
    if (what == "read") {
        // As at start-up: the file is loaded, then the queue decoded.
        const qsizetype read = bench::counted(microseconds, [&] {
            store.reload();
            return UploadQueue::records().size();
        });
        return read == sheets ? 0 : 1;
    }
    store.reload();
    store.object(UploadQueue::Key); // loaded before counting: the change is what is measured
    if (what == "remove") {
        // The end of a synchronisation that sent all but the first tenth of the queue.
        QList<Folio_S> sent;
        for (int i = sheets / 10; i < sheets; ++i)
            sent.append(sheet(i));
        const int found = bench::counted(microseconds, [&] {
            const int n = UploadQueue::removeSent(sent);
            return store.synchronize() ? n : -1;
        });
        store.reload();
        return found == sent.size() && UploadQueue::records().size() == sheets / 10 ? 0 : 1;
    }
    const Folio_S next = sheet(sheets);
    const bool saved = bench::counted(
        microseconds, [&] { return SheetSend::saveOffline(next).isEmpty() && store.synchronize(); });
    store.reload();
    return saved && UploadQueue::records().size() == sheets + 1
            && PendingQueue::records().size() == sheets + 1
        ? 0
        : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    platform::Clock::setFake(QDateTime(QDate(2019, 3, 7), QTime(9, 5)));
    const QStringList args = app.arguments();
    if (args.size() == 6 && args.at(1) == "--measure-one")
        return measureOne(args.at(2), args.at(3), args.at(4), args.at(5).toInt(), nullptr);

    const int smallSheets = bench::intOption(args, "--small", 1000);
    const int largeSheets = bench::intOption(args, "--large", 20000);
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("NUV_BENCH_KEEP"));
    const QString small = dir.path() + "/small", large = dir.path() + "/large";
    QTextStream out(stdout);
    if (!bench::buildTrees(
            out, [&] { return seed(small, smallSheets) && seed(large, largeSheets); },
            QString(" (queues of %1 and %2 sheets)").arg(smallSheets).arg(largeSheets)))
        return 2;

    // Each operation's instructions and microseconds on the small and the large queue.
    struct Operation
    {
        QString what, title;
        bench::Case small, large;
    };
    QList<Operation> operations { { "read", "read the stored queue", {}, {} },
        { "save", "one offline save onto it", {}, {} },
        { "remove", "take 9/10 out after a synchronisation", {}, {} } };
    const auto measured = [&](const QString &what, const QString &seeded, int sheets, bench::Case *c) {
        const QString name = what + "-" + QFileInfo(seeded).fileName();
        c->name = QString("%1 sheets").arg(sheets);
        if (measureOne(what, seeded, dir.path() + "/work-" + name, sheets, &c->microseconds))
            return false;
        c->instructions = bench::callgrindInstructions(
            { "--measure-one", what, seeded, dir.path() + "/work-" + name, QString::number(sheets) },
            dir.path() + "/cg." + name);
        return true;
    };
    for (Operation &op : operations) {
        if (!measured(op.what, small, smallSheets, &op.small)
            || !measured(op.what, large, largeSheets, &op.large)) {
            std::fprintf(stderr, "the %s did not leave the queue it should\n", qPrintable(op.what));
            return 2;
        }
    }

    bench::Comparison table(out, 38, 16, 16, 0);
    for (const Operation &op : operations) {
        table.header(op.title, op.small.name, op.large.name);
        table.line("instructions (callgrind)", op.small.instructions, op.large.instructions);
        table.line("microseconds (for reference)", op.small.microseconds, op.large.microseconds);
    }
    out.flush();
    int missed = 0;
    for (const Operation &op : operations) {
        if (op.small.instructions <= 0 || op.large.instructions <= 0)
            return bench::uncounted(out);
        const QString what = QString("%1 with %2: ").arg(op.title, op.large.name);
        missed |= bench::verdict(out, op.large.instructions / op.small.instructions <= target,
            what + QString("at most %1x the work with %2").arg(target).arg(op.small.name),
            what + QString("more than %1x the work with %2").arg(target).arg(op.small.name));
    }
    return missed;
}
