#pragma once

// A signed-in technician on a fresh device and backend, finished sheets with a PDF on the device,
// and what the hosted services hold, for the tests of sending and synchronising sheets.

#include "platform/cloud/DatabaseTestSupport.h"

#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Storage.h"
#include "platform/cloud/backend/FileStore.h"
#include "platform/cloud/backend/TreeValue.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/ServiceRecordWriter.h"
#include "servicesheet/model/SheetDelivery.h"
#include "servicesheet/model/SheetFileName.h"

#include <QFile>

#include <functional>
#include <memory>

namespace sendtest {

using namespace platform::cloud;

// A fresh device and hosted directory for one case, online, nobody signed in.
inline void freshDevice()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        name += QLatin1Char('-') + QString::number(qHash(QByteArray(tag)), 16);
    Storage::resetForTests();
    dbtest::freshClient(name);
    CloudConfig cheap;
    cheap.passwordOpsLimit = 1;
    cheap.passwordMemLimitKiB = 8;
    cheap.pollIntervalMs = 50;
    CloudApp::configure(cheap);
    Auth::resetForTests();
    platform::UserDefaults::standard().reset();
    platform::FileOps::resetFailures();
}

inline void tearDown()
{
    Database::resetForTests();
    Storage::resetForTests();
    Auth::resetForTests();
    platform::Connectivity::instance().setAirplaneMode(false);
}

// A technician signed in on this device; empty on failure.
inline QString signIn(const QString &email = QStringLiteral("jperez@example.com"))
{
    QString uid;
    bool done = false;
    Auth::auth().createUser(
        email, QStringLiteral("secreto-1"), [&](const std::optional<User> &user, const CloudError &) {
            uid = user ? user->uid() : QString();
            done = true;
        });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return {};
    return uid;
}

// A finished sheet whose PDF (holding its folio) lies in the documents directory.
inline Folio_S finishedSheet(const QString &folio, const QString &serial = QStringLiteral("SN-001"),
    const QString &company = QStringLiteral("Acme S.A."), int minute = 5)
{
    Folio_S r;
    r.Filename = QStringLiteral("NUV_7-3-2019_9-%1").arg(minute);
    r.FolioDef_S = folio;
    r.URL_S = SheetFileName::localPdfPathFor(r.Filename + QLatin1Char('-') + folio);
    r.Empresa_S = company;
    r.Direccion_S = QStringLiteral("Av. Juárez 12");
    r.Ciudad_S = QStringLiteral("Guadalajara");
    r.NumSerie_S = serial;
    r.Marca_S = QStringLiteral("Frío Max");
    r.Equpo_S = QStringLiteral("Refrigerador");
    r.Preventivo_S = true;
    r.Fecha_S = QStringLiteral("7:3:2019");
    r.Hora_S = QStringLiteral("9:%1").arg(minute);
    if (!platform::FileOps::writeFile(r.URL_S, "%PDF-1.4 " + folio.toUtf8()))
        qWarning() << "cannot write" << r.URL_S;
    return r;
}

// How many things the work under test waits on that only Clock time can end: answers a hosted
// service holds, and the connection while the device is offline.
inline int clockWaits()
{
    return Database::seam().heldCount() + Storage::seam().heldCount()
        + (platform::Connectivity::instance().isOnline() ? 0 : 1);
}

// Waits until done(), moving the Clock past a step's time-out each time the work has come to wait
// on something only time can end. Work that is merely slow on a loaded machine is waited for and
// never timed out; only when nothing new is seen for a long while does the Clock move anyway.
inline bool waitMovingTheClock(const std::function<bool()> &done, int rounds = 20)
{
    int seen = 0;
    for (int i = 0; i < rounds && !done(); ++i) {
        if (QTest::qWaitFor([&] { return done() || clockWaits() > seen; }, 30000) && done())
            break;
        seen = clockWaits();
        platform::Clock::advance(SheetDelivery::stepTimeoutMs);
    }
    return done();
}

inline QString storagePath(const Folio_S &r)
{
    return sheetStoragePath(r.Empresa_S, r.NumSerie_S, r.Filename);
}

// What the file store holds at the sheet's storage path (empty when nothing).
inline QByteArray storedPdf(const Folio_S &r)
{
    FileStore files(platform::Paths::hostedDir());
    QByteArray contents;
    files.read(storagePath(r), &contents);
    return contents;
}

// The sheet's service entry as the hosted database holds it (invalid when absent).
inline QVariant serviceEntry(const Folio_S &r)
{
    return TreeValue::at(dbtest::hosted(QStringLiteral("/Servicio")),
        { QString(r.Empresa_S).replace('.', ':'), QStringLiteral("Equipos"), r.NumSerie_S,
            QStringLiteral("Servicios"), r.FolioDef_S });
}

// The PDF a history row of the sheet opens: the file at the storage path rebuilt from the "Fecha"
// and "Hora" of its service entry, as the document screens rebuild it (empty when nothing).
inline QByteArray pdfOpenedFromHistory(const Folio_S &r)
{
    const QVariantMap entry = serviceEntry(r).toMap();
    FileStore files(platform::Paths::hostedDir());
    QByteArray contents;
    files.read(sheetStoragePath(r.Empresa_S, r.NumSerie_S,
                   SheetFileName::fromDateAndTimeTexts(entry.value(QStringLiteral("Fecha")).toString(),
                       entry.value(QStringLiteral("Hora")).toString())),
        &contents);
    return contents;
}

// Stores a PDF of another sheet at a storage path, as another device would have.
inline void storeForeignPdf(const QString &path, const QByteArray &contents)
{
    const QString local = platform::Paths::documentPath(QStringLiteral("ajeno.pdf"));
    platform::FileOps::writeFile(local, contents);
    FileStore files(platform::Paths::hostedDir());
    files.put(local, path, platform::Clock::now(), nullptr);
    QFile::remove(local);
}

// The sheet made at another moment: its date, time and file name.
inline Folio_S atMinute(Folio_S r, const QString &fecha, const QString &hora)
{
    r.Fecha_S = fecha;
    r.Hora_S = hora;
    r.Filename = SheetFileName::fromDateAndTimeTexts(fecha, hora);
    return r;
}

// Two sheets of one equipment made in one minute, sent in order, and what the file store held
// before: nothing, another device's PDF in the next minute, or the later sheet's own PDF from a run
// that stopped after its upload. Where each sheet ends up recorded.
inline void oneMinuteCases()
{
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("storedBefore");
    QTest::addColumn<QString>("firstHora");
    QTest::addColumn<QString>("laterFecha");
    QTest::addColumn<QString>("laterHora");
    QTest::newRow("same minute") << "7:3:2019"
                                 << "9:5"
                                 << ""
                                 << "9:5"
                                 << "7:3:2019"
                                 << "9:6";
    QTest::newRow("next minute stored by another device") << "7:3:2019"
                                                          << "9:5"
                                                          << "next"
                                                          << "9:5"
                                                          << "7:3:2019"
                                                          << "9:7";
    QTest::newRow("last minute of the year") << "31:12:2019"
                                             << "23:59"
                                             << ""
                                             << "23:59"
                                             << "1:1:2020"
                                             << "0:0";
    QTest::newRow("later sheet's own PDF already stored") << "7:3:2019"
                                                          << "9:5"
                                                          << "own"
                                                          << "9:6"
                                                          << "7:3:2019"
                                                          << "9:5";
}

// The two sheets of a oneMinuteCases() row, with what the file store held before them.
inline QList<Folio_S> oneMinuteSheets()
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, storedBefore);
    const Folio_S first = atMinute(finishedSheet(QStringLiteral("JP0001")), fecha, hora);
    const Folio_S later = atMinute(finishedSheet(QStringLiteral("JP0002")), fecha, hora);
    if (storedBefore == QLatin1String("next"))
        storeForeignPdf(sheetStoragePath(first.Empresa_S, first.NumSerie_S,
                            SheetFileName::fromTexts(fecha, hora)->nextMinute().fileName()),
            "%PDF-1.4 ajeno");
    if (storedBefore == QLatin1String("own"))
        storeForeignPdf(storagePath(later), "%PDF-1.4 JP0002");
    return { first, later };
}

// Each sheet of a oneMinuteCases() row recorded at its minute, each history row opening its own
// PDF, and a file another device stored left as it was.
inline void verifyOneMinuteSheets(const QList<Folio_S> &sheets)
{
    QFETCH(QString, fecha);
    QFETCH(QString, hora);
    QFETCH(QString, storedBefore);
    QFETCH(QString, firstHora);
    QFETCH(QString, laterFecha);
    QFETCH(QString, laterHora);
    const QVariantMap first = serviceEntry(sheets.at(0)).toMap();
    const QVariantMap later = serviceEntry(sheets.at(1)).toMap();
    QCOMPARE(first.value(QStringLiteral("Fecha")).toString(), fecha);
    QCOMPARE(first.value(QStringLiteral("Hora")).toString(), firstHora);
    QCOMPARE(later.value(QStringLiteral("Fecha")).toString(), laterFecha);
    QCOMPARE(later.value(QStringLiteral("Hora")).toString(), laterHora);
    QCOMPARE(pdfOpenedFromHistory(sheets.at(0)), QByteArray("%PDF-1.4 JP0001"));
    QCOMPARE(pdfOpenedFromHistory(sheets.at(1)), QByteArray("%PDF-1.4 JP0002"));
    if (storedBefore == QLatin1String("next")) {
        FileStore files(platform::Paths::hostedDir());
        QByteArray contents;
        files.read(sheetStoragePath(sheets.at(0).Empresa_S, sheets.at(0).NumSerie_S,
                       SheetFileName::fromTexts(fecha, hora)->nextMinute().fileName()),
            &contents);
        QCOMPARE(contents, QByteArray("%PDF-1.4 ajeno"));
    }
}

// Another device on this device's hosted folder: its own database client, record writer and
// delivery.
struct OtherDevice
{
    Database db { dbtest::otherDeviceOptions() };
    ServiceRecordWriter writer { &db };
    SheetDelivery delivery { &writer };
};

// Two sheets of one equipment made in one minute, on two devices (the second one is the other
// device's, delivered by start), each looked up while the name is still free: the answers are held
// until both devices have asked. Waits until the other device's delivery ends; false when it
// never does.
inline bool placeOneNameAtOnce(OtherDevice &other, const Folio_S &theirs, const QString &uid,
    const std::function<void()> &startMine, SheetDelivery::Outcome *theirOutcome)
{
    auto theirsDone = std::make_shared<bool>(false);
    Storage::seam().setHolding(true);
    other.delivery.deliver(theirs, uid, [theirsDone, theirOutcome](const SheetDelivery::Outcome &o) {
        *theirOutcome = o;
        *theirsDone = true;
    });
    startMine();
    const bool bothAsked = QTest::qWaitFor([] { return Storage::seam().heldCount() == 2; }, 10000);
    Storage::seam().setHolding(false);
    return bothAsked && QTest::qWaitFor([theirsDone] { return *theirsDone; }, 30000);
}

// Both sheets of placeOneNameAtOnce stored: one under the minute they were made, the other under
// the next, each history row opening its own PDF.
inline void verifyBothPlaced(const Folio_S &mine, const Folio_S &theirs)
{
    QCOMPARE(pdfOpenedFromHistory(mine), "%PDF-1.4 " + mine.FolioDef_S.toUtf8());
    QCOMPARE(pdfOpenedFromHistory(theirs), "%PDF-1.4 " + theirs.FolioDef_S.toUtf8());
    QStringList horas { serviceEntry(mine).toMap().value(QStringLiteral("Hora")).toString(),
        serviceEntry(theirs).toMap().value(QStringLiteral("Hora")).toString() };
    horas.sort();
    QCOMPARE(horas, QStringList({ mine.Hora_S, QStringLiteral("9:6") }));
}

inline QVariant counter(const QString &uid)
{
    return dbtest::hosted(QStringLiteral("/Users/") + uid + QStringLiteral("/Folio"));
}

inline QStringList folios(const QList<Folio_S> &records)
{
    QStringList out;
    for (const Folio_S &r : records)
        out << r.FolioDef_S;
    return out;
}

} // namespace sendtest
