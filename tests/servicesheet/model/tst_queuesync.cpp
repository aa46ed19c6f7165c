#include "NuvTest.h"

#include "servicesheet/model/SendingTestSupport.h"

#include "platform/app/Paths.h"
#include "servicesheet/model/FolioNumbering.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/QueueSync.h"
#include "servicesheet/model/ServiceRecordWriter.h"
#include "servicesheet/model/SheetSend.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/TechnicianIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace platform::cloud;
using namespace sendtest;

Q_DECLARE_METATYPE(QueueSync::Result)

// The synchronisation of the upload queue: what leaves the queue (only what is stored, by
// identity), what stays and is named, how every run ends, and the counter.
class TestQueueSync : public QObject
{
    Q_OBJECT

    QString uid_;

    static QList<Folio_S> queue(const QList<Folio_S> &records)
    {
        for (const Folio_S &r : records)
            UploadQueue::appendOffline(r);
        return records;
    }

    // Runs the synchronisation to its end, moving the application clock when it waits.
    static QueueSync::Result run(QueueSync &sync, QList<int> *steps = nullptr)
    {
        QSignalSpy finished(&sync, &QueueSync::finished);
        QSignalSpy progress(&sync, &QueueSync::progress);
        if (sync.start() != QueueSync::Start::Started)
            return { {}, {}, {}, QStringLiteral("not started"), {}, {} };
        // Moving the clock while a step is only slow would time it out, and the case would then
        // test a failure it did not ask for: the clock moves only when the run waits on it.
        waitMovingTheClock([&] { return !finished.isEmpty(); });
        if (steps) {
            for (const auto &args : progress)
                steps->append(args.first().toInt());
        }
        return finished.isEmpty() ? QueueSync::Result { {}, {}, {}, QStringLiteral("no end"), {}, {} }
                                  : finished.first().first().value<QueueSync::Result>();
    }

private Q_SLOTS:
    void init()
    {
        freshDevice();
        uid_ = signIn();
        QVERIFY(!uid_.isEmpty());
    }
    void cleanup() { tearDown(); }

    void severalSheetsForOneNewCompany()
    {
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "2");
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0003", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0004", "SN-002", "Acme S.A.", 2),
            finishedSheet("JP0005", "SN-001", "Acme S.A.", 3) });
        const QList<Folio_S> pending = PendingQueue::records();

        QueueSync sync;
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 33, 66, 100 }));
        QCOMPARE(result.sent.size(), 3);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        for (const Folio_S &r : sheets) {
            QCOMPARE(serviceEntry(r).toMap().value("Hora"), QVariant(r.Hora_S));
            QCOMPARE(storedPdf(r), "%PDF-1.4 " + r.FolioDef_S.toUtf8());
            QVERIFY(!QFile::exists(r.URL_S));
        }
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records(), pending); // the technician's list is not touched
        QCOMPARE(counter(uid_), QVariant("5"));
        QVERIFY(!sync.isRunning());
    }

    void aFailureInTheMiddleKeepsOnlyThatSheet_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("database unavailable") << "database"
                                              << "No se pudo consultar la empresa en la base de datos.";
        QTest::newRow("upload refused") << "storage"
                                        << "No se pudo subir el PDF al almacenamiento.";
        QTest::newRow("storage look-up fails") << "lookup"
                                               << "No se pudo consultar el almacenamiento.";
    }

    void aFailureInTheMiddleKeepsOnlyThatSheet()
    {
        QFETCH(QString, fault);
        QFETCH(QString, reason);
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "50");
        const Folio_S first = finishedSheet("JP0003", "SN-001", "Acme S.A.", 1);
        const Folio_S middle = finishedSheet("JP0004", "SN-002", "Acme S.A.", 2);
        const Folio_S last = finishedSheet("JP0005", "SN-001", "Acme S.A.", 3);
        queue({ first, middle, last });
        QueueSync sync;
        if (fault == "database") {
            // A failure of the database, not a refusal of the sheet: it is tried again next time.
            connect(&sync, &QueueSync::progress, this, [](int value) {
                if (value == 33)
                    Database::seam().failNext(
                        CloudError::make(CloudError::WriteFailed, "refused by the test"));
            });
        }
        if (fault == "storage") {
            // The middle sheet's upload is the second call to the file store.
            connect(&sync, &QueueSync::progress, this, [](int value) {
                if (value == 33)
                    Storage::seam().failNext(
                        CloudError::make(CloudError::WriteFailed, "refused by the test"));
            });
        }
        if (fault == "lookup") {
            // The store answers the middle sheet's look-up with an error, not with "nothing there".
            connect(&sync, &QueueSync::progress, this, [](int value) {
                if (value == 33)
                    Storage::lookupSeam().failNext(
                        CloudError::make(CloudError::Unavailable, "refused by the test"));
            });
        }
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 33, 66, 100 }));
        QCOMPARE(result.sent, QStringList({ "JP0003 (Acme S.A.)", "JP0005 (Acme S.A.)" }));
        QCOMPARE(result.failed.size(), 1);
        QVERIFY2(result.failed.first().startsWith(QueueSync::sheetName(middle) + ": " + reason),
            qPrintable(result.failed.first()));
        QVERIFY(result.message.contains(QueueSync::sheetName(middle)));
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ middle }));
        QVERIFY(QFile::exists(middle.URL_S));
        QVERIFY(!QFile::exists(first.URL_S) && !QFile::exists(last.URL_S));
        QCOMPARE(counter(uid_), QVariant("50")); // never moved back
    }

    // A sheet the hosted services refuse whatever is tried (a key it cannot take: a company or
    // serial number from another writer of the queue, a folio made from a prefix starting with a
    // character a key cannot hold; a storage path longer than the file store takes; a folio that
    // another technician, or another device of the same technician, recorded for the equipment
    // first) leaves the queue, so new sheets are no longer held back, and stays in the pending list
    // with its PDF.
    void aRefusedSheetLeavesTheQueueButNotTheList_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("folio");
        QTest::addColumn<bool>("deletedFromList");
        QTest::addColumn<QString>("recordedBy"); // who recorded the folio first: "other", "me" or none
        QTest::addColumn<QString>("told");
        QTest::newRow("company with a slash") << "Acme/Norte"
                                              << "SN-002"
                                              << "JP0004" << false << ""
                                              << "";
        QTest::newRow("serial number with a dot") << "Acme S.A."
                                                  << "SN.002"
                                                  << "JP0004" << false << ""
                                                  << "";
        for (const char *first : { ".", "#", "$", "[", "/" })
            QTest::addRow("prefix starting with %s", first)
                << "Acme S.A."
                << "SN-002" << QString::fromLatin1(first) + "P0004" << false << ""
                << "";
        QTest::newRow("already deleted from the list") << "Acme S.A."
                                                       << "SN-002"
                                                       << ".P0004" << true << ""
                                                       << "";
        QTest::newRow("storage path too long")
            << QString(600, QLatin1Char('E')) << QString(500, QLatin1Char('S')) << "JP0004" << false << ""
            << "El almacenamiento no acepta su ruta";
        // Two technicians "JP" number alike: the other one recorded JP0004 for this equipment first.
        QTest::newRow("folio another technician recorded")
            << "Acme S.A."
            << "SN-002"
            << "JP0004" << false << "other"
            << "Otro técnico ya registró el folio JP0004 en este equipo";
        // The technician's other device, offline too, numbered JP0004 from the same counter.
        QTest::newRow("folio the technician's other device recorded")
            << "Acme S.A."
            << "SN-002"
            << "JP0004" << false << "me"
            << "Ya hay otra hoja tuya registrada con el folio JP0004 en este equipo";
    }
    void aRefusedSheetLeavesTheQueueButNotTheList()
    {
        QFETCH(QString, company);
        QFETCH(QString, serial);
        QFETCH(QString, folio);
        QFETCH(bool, deletedFromList);
        QFETCH(QString, recordedBy);
        QFETCH(QString, told);
        const Folio_S first = finishedSheet("JP0003", "SN-001", "Acme S.A.", 1);
        const Folio_S refused = finishedSheet(folio, serial, company, 2);
        const Folio_S last = finishedSheet("JP0005", "SN-001", "Acme S.A.", 3);
        queue({ first, refused, last });
        if (deletedFromList)
            PendingQueue::store({ first, last });
        const QVariantMap theirs { { "Hora", "8:10" }, { "Fecha", "7:3:2019" },
            { "ID", recordedBy == "me" ? uid_ : QStringLiteral("otro-tecnico") } };
        if (!recordedBy.isEmpty())
            dbtest::putHosted("/Servicio/Acme S:A:/Equipos/" + serial + "/Servicios/" + folio, theirs);

        for (int attempt = 0; attempt < 2; ++attempt) {
            QueueSync sync;
            const QueueSync::Result result = run(sync);
            QCOMPARE(result.refused.size(), attempt == 0 ? 1 : 0);
            if (attempt == 0) {
                QCOMPARE(result.sent, QStringList({ "JP0003 (Acme S.A.)", "JP0005 (Acme S.A.)" }));
                QVERIFY2(result.refused.first().startsWith(QueueSync::sheetName(refused) + ": "),
                    qPrintable(result.refused.first()));
                QVERIFY2(result.refused.first().contains(told), qPrintable(result.refused.first()));
                QVERIFY(result.failed.isEmpty());
                QVERIFY(!result.allSent());
                QVERIFY(result.message.contains(QueueSync::sheetName(refused)));
                QVERIFY(result.message.contains("Envíos pendientes"));
            }
            // Nothing is left to synchronise and nothing holds the next sheet back.
            QVERIFY(!UploadQueue::isPresent());
            QVERIFY(!UploadQueue::holdsSheetsOf(uid_));
        }
        QVERIFY(PendingQueue::records().contains(refused));
        QCOMPARE(QFile(refused.URL_S).exists(), true);
        QVERIFY(storedPdf(refused).isEmpty());
        QCOMPARE(counter(uid_), QVariant("5"));
        if (!recordedBy.isEmpty())
            QCOMPARE(serviceEntry(refused), QVariant(theirs));
    }

    // A refused sheet the pending list cannot take (the list could not be written) stays in the
    // queue, where it was, with its PDF, and the technician is told; once the list takes it, it
    // leaves the queue.
    void aRefusedSheetStaysQueuedWhenTheListCannotTakeIt()
    {
        const Folio_S first = finishedSheet("JP0003", "SN-001", "Acme S.A.", 1);
        const Folio_S refused = finishedSheet("JP0004", "SN.002", "Acme S.A.", 2);
        queue({ first, refused });
        PendingQueue::store({ first }); // deleted from the list by the technician meanwhile
        StoredQueue::failNextWrites(PendingQueue::Key);
        {
            QueueSync sync;
            const QueueSync::Result result = run(sync);
            QCOMPARE(result.sent, QStringList({ "JP0003 (Acme S.A.)" }));
            QVERIFY(result.refused.isEmpty());
            QCOMPARE(result.failed.size(), 1);
            QVERIFY2(result.failed.first().contains("No se pudo pasar a Envíos pendientes"),
                qPrintable(result.failed.first()));
            QCOMPARE(UploadQueue::records(), QList<Folio_S>({ refused }));
            QCOMPARE(PendingQueue::records(), QList<Folio_S>({ first }));
            QVERIFY(QFile::exists(refused.URL_S));
        }
        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.refused.size(), 1);
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records(), QList<Folio_S>({ first, refused }));
    }

    // Two devices of one technician, both offline and both last told the counter was 4, number
    // JP0005 for one equipment and synchronise one after the other: the first is recorded, the
    // second replaces nothing and waits in the pending list, and the statistics count one service.
    // The first sheet synchronised again (a run that ended before its upload) is still taken.
    void oneTechniciansTwoDevicesNeverReplaceEachOther()
    {
        Folio_S theirs = finishedSheet("JP0005", "SN-001", "Acme S.A.", 9);
        QVERIFY(platform::FileOps::writeFile(theirs.URL_S, "%PDF-1.4 JP0005, el otro dispositivo"));
        const Folio_S mine = finishedSheet("JP0005", "SN-001", "Acme S.A.", 5);
        queue({ mine });
        OtherDevice other;
        SheetDelivery::Outcome theirOutcome;
        QVERIFY(
            other.delivery.deliver(theirs, uid_, [&](const SheetDelivery::Outcome &o) { theirOutcome = o; }));
        QTRY_VERIFY2(theirOutcome.sent(), qPrintable(theirOutcome.message));
        const QVariant recorded = serviceEntry(theirs);

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QVERIFY(result.sent.isEmpty());
        QCOMPARE(result.refused.size(), 1);
        QVERIFY2(result.refused.first().contains("Ya hay otra hoja tuya registrada con el folio JP0005"),
            qPrintable(result.refused.first()));
        QCOMPARE(serviceEntry(mine), recorded);
        QVERIFY(storedPdf(mine).isEmpty());
        QCOMPARE(storedPdf(theirs), QByteArray("%PDF-1.4 JP0005, el otro dispositivo"));
        QVERIFY(!UploadQueue::isPresent());
        QVERIFY(PendingQueue::records().contains(mine));
        QVERIFY(QFile::exists(mine.URL_S));
        QCOMPARE(dbtest::hosted("/Estadisticas/Empresa/Acme S:A:"), QVariant("1"));

        theirOutcome = {};
        QVERIFY(
            other.delivery.deliver(theirs, uid_, [&](const SheetDelivery::Outcome &o) { theirOutcome = o; }));
        QTRY_VERIFY2(theirOutcome.sent(), qPrintable(theirOutcome.message));
        QCOMPARE(dbtest::hosted("/Estadisticas/Empresa/Acme S:A:"), QVariant("1"));
    }

    // A queued record may name any file: only a sheet PDF inside the application's documents
    // directory is uploaded and deleted. Anything else is left where and as it is, the sheet is
    // named and leaves the queue unrecorded, and stays in the pending list.
    void aPdfOutsideTheDocumentsIsLeftAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("absolute path elsewhere") << "absolute";
        QTest::newRow("path with ..") << "dotdot";
        QTest::newRow("link to a file elsewhere") << "link";
        QTest::newRow("link to a folder elsewhere") << "folder link";
        QTest::newRow("documents folder elsewhere, nothing here") << "other documents";
        QTest::newRow("documents folder elsewhere, a link here") << "other documents, link";
    }
    void aPdfOutsideTheDocumentsIsLeftAlone()
    {
        QFETCH(QString, how);
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString outside = elsewhere.filePath("passwd.pdf");
        QVERIFY(platform::FileOps::writeFile(outside, "%PDF-1.4 no es de la aplicación"));
        const QString documents = platform::Paths::documentsDir();
        QVERIFY(QDir().mkpath(documents));
        // The data directory holds more than the documents: ".." leads there.
        const QString besideDocuments = QFileInfo(documents).absolutePath() + "/defaults-copy.pdf";
        QVERIFY(platform::FileOps::writeFile(besideDocuments, "%PDF-1.4 junto a documentos"));

        Folio_S sheet = finishedSheet("JP0004", "SN-002", "Acme S.A.", 2);
        QString target = outside;
        if (how == "absolute") {
            sheet.URL_S = outside;
        } else if (how == "dotdot") {
            sheet.URL_S = documents + "/../defaults-copy.pdf";
            target = besideDocuments;
        } else if (how == "link") {
            sheet.URL_S = documents + "/enlace.pdf";
            QVERIFY(QFile::link(outside, sheet.URL_S));
        } else if (how == "folder link") {
            QVERIFY(QFile::link(elsewhere.path(), documents + "/carpeta"));
            sheet.URL_S = documents + "/carpeta/passwd.pdf";
        } else {
            // Looked for in today's documents as if the data folder had moved from there.
            target = elsewhere.filePath("Documents/passwd.pdf");
            QVERIFY(QDir().mkpath(elsewhere.filePath("Documents")));
            QVERIFY(QFile::rename(outside, target));
            sheet.URL_S = target;
            if (how.endsWith("link"))
                QVERIFY(QFile::link(target, documents + "/passwd.pdf"));
        }
        QFile original(target);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray contents = original.readAll();
        original.close();
        const Folio_S mine = finishedSheet("JP0005", "SN-001", "Acme S.A.", 3);
        queue({ sheet, mine });

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent, QStringList({ "JP0005 (Acme S.A.)" }));
        QCOMPARE(result.refused.size(), 1);
        QVERIFY2(
            result.refused.first().startsWith("JP0004 (Acme S.A.): "), qPrintable(result.refused.first()));
        QVERIFY(result.message.contains("JP0004 (Acme S.A.)"));
        QVERIFY(storedPdf(sheet).isEmpty());
        QVERIFY(!serviceEntry(sheet).isValid());
        QVERIFY(QFile::exists(target));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(original.readAll(), contents);
        QVERIFY(!UploadQueue::isPresent());
        QVERIFY(PendingQueue::records().contains(sheet));
        // The application's own sheet went as always.
        QVERIFY(!storedPdf(mine).isEmpty());
        QVERIFY(!QFile::exists(mine.URL_S));
    }

    // A data folder moved or copied elsewhere (a new machine, --data-dir on a copy) keeps its queue:
    // its records still name their PDFs where they were saved, and are sent with the PDFs at the
    // same place in today's documents, which then go. Nothing at the old place is touched.
    void aDataFolderCopiedElsewhereIsSynchronised()
    {
        const Folio_S older = finishedSheet("JP0003", "SN-001", "Acme S.A.", 1);
        Folio_S newer = finishedSheet("JP0004", "SN-002", "Acme S.A.", 2);
        QVERIFY(QFile::remove(newer.URL_S));
        newer.URL_S = SheetFileName::uniqueLocalPdfPath(newer.Filename); // as the preview makes it
        QVERIFY(platform::FileOps::writeFile(newer.URL_S, "%PDF-1.4 JP0004"));
        const QList<Folio_S> sheets = queue({ older, newer });
        QVERIFY(platform::UserDefaults::standard().synchronize());

        const QString before = platform::Paths::dataDir();
        const QString copy = before + "-copia";
        QDir(copy).removeRecursively();
        const QDir from(before);
        for (QDirIterator it(before, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString file = it.next();
            const QString relative = from.relativeFilePath(file);
            if (relative.startsWith("hosted/"))
                continue;
            QVERIFY(QDir().mkpath(QFileInfo(copy + "/" + relative).absolutePath()));
            QVERIFY(QFile::copy(file, copy + "/" + relative));
        }
        platform::Paths::setHostedDir(platform::Paths::hostedDir());
        platform::Paths::setDataDir(copy);
        platform::UserDefaults::standard().reload();
        QCOMPARE(UploadQueue::records(), sheets); // the paths stay as they were written

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        QCOMPARE(result.sent, QStringList({ "JP0003 (Acme S.A.)", "JP0004 (Acme S.A.)" }));
        for (const Folio_S &r : sheets) {
            QCOMPARE(storedPdf(r), "%PDF-1.4 " + r.FolioDef_S.toUtf8());
            QVERIFY(serviceEntry(r).isValid());
            QVERIFY(QFile::exists(r.URL_S));
            QVERIFY(!QFile::exists(copy + "/" + from.relativeFilePath(r.URL_S)));
        }
        QVERIFY(!UploadQueue::isPresent());
        QCOMPARE(PendingQueue::records(), sheets);
    }

    // A run that recorded a sheet but could not upload it moves the counter past it while it stays
    // queued: offline, the next folio still follows the highest folio used, not the queued one.
    void aSheetLeftQueuedIsNeverNumberedAgain()
    {
        dbtest::putHosted("/Users/" + uid_ + "/Folio", "4");
        const Folio_S stuck = finishedSheet("JP0005", "SN-001", "Acme S.A.", 1);
        const Folio_S sent = finishedSheet("JP0006", "SN-001", "Acme S.A.", 2);
        queue({ stuck, sent });
        QueueSync sync;
        Storage::seam().failNext(CloudError::make(CloudError::WriteFailed, "refused by the test"));
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent, QStringList({ "JP0006 (Acme S.A.)" }));
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ stuck }));
        QVERIFY(serviceEntry(sent).isValid());
        QTRY_COMPARE(counter(uid_), QVariant("6"));

        platform::Connectivity::instance().setAirplaneMode(true);
        QObject preview;
        auto *numbering = new FolioNumbering(Database::database().reference(), &preview);
        QSignalSpy assigned(numbering, &FolioNumbering::folioAssigned);
        numbering->number("JP", {});
        QTRY_COMPARE(assigned.size(), 1);
        QCOMPARE(numbering->assignment().FolioDef, QStringLiteral("JP0007"));
    }

    // The run moves the counter to the number after the technician's prefix of the highest folio
    // it sent, so a digit in the prefix is never read as part of it. A queued folio past the bound
    // is refused before anything is written: named, out of the queue, kept in the pending list
    // with its PDF, so it can neither be recorded nor move every device's counter past it. A counter
    // already past the bound is left for an administrator to mend.
    void theCounterFollowsTheNumberAfterThePrefix_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("counterBefore");
        QTest::addColumn<QStringList>("folios"); // queued in this order
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("counterAfter");

        const QString huge = "JP" + QString(30, '9');
        QTest::newRow("digit in the prefix")
            << "JP2"
            << "41" << QStringList { "JP20042", "JP20043" } << QStringList() << "43";
        QTest::newRow("no digit in the prefix") << "JP"
                                                << "41" << QStringList { "JP0042" } << QStringList() << "42";
        QTest::newRow("queued near 2^63") << "JP"
                                          << "41" << QStringList { "JP0042", "JP9223372036854775806" }
                                          << QStringList { "JP9223372036854775806" } << "42";
        QTest::newRow("queued a huge digit run")
            << "JP"
            << "41" << QStringList { huge, "JP0042" } << QStringList { huge } << "42";
        QTest::newRow("queued one past the bound")
            << "JP"
            << "41" << QStringList { "JP1000000000" } << QStringList { "JP1000000000" } << "41";
        QTest::newRow("counter past the bound")
            << "JP"
            << "99999999999999999999" << QStringList { "JP0042" } << QStringList() << "99999999999999999999";
    }
    void theCounterFollowsTheNumberAfterThePrefix()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, counterBefore);
        QFETCH(QStringList, folios);
        QFETCH(QStringList, refused);
        QFETCH(QString, counterAfter);
        TechnicianIdentity::setPrefix(prefix);
        dbtest::putHosted("/Users/" + uid_ + "/Folio", counterBefore);
        QList<Folio_S> sheets;
        for (qsizetype i = 0; i < folios.size(); ++i)
            sheets.append(finishedSheet(folios.at(i), "SN-001", "Acme S.A.", int(i) + 1));
        queue(sheets);

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.refused.size(), refused.size());
        QVERIFY(result.failed.isEmpty());
        for (const Folio_S &r : sheets) {
            if (!refused.contains(r.FolioDef_S)) {
                QVERIFY2(serviceEntry(r).isValid(), qPrintable(r.FolioDef_S));
                continue;
            }
            QVERIFY(result.message.contains(QueueSync::sheetName(r) + ": "));
            QVERIFY(result.message.contains("999999999"));
            QVERIFY(!serviceEntry(r).isValid());
            QVERIFY(storedPdf(r).isEmpty());
            QVERIFY(QFile::exists(r.URL_S));
            QVERIFY(PendingQueue::records().contains(r));
        }
        QVERIFY(!UploadQueue::isPresent());
        QTRY_COMPARE(counter(uid_), QVariant(counterAfter));
    }

    // Two technicians on one device: each queued sheet is recorded under its own technician and
    // counter. The one signed in sends only their own; the other's wait, named, for their
    // technician, and hold nobody else back.
    void twoTechniciansOnOneDevice()
    {
        const QString ana = uid_;
        dbtest::putHosted("/Users/" + ana + "/Folio", "4");
        // As the preview keeps them: each sheet with its technician.
        Folio_S anas = finishedSheet("JP0005", "SN-001", "Acme S.A.", 1);
        anas.Tecnico_S = ana;
        SheetSend::saveOffline(anas);
        QVERIFY(!Auth::auth().signOut());
        const QString beto = signIn("beto@taller.mx");
        QVERIFY(!beto.isEmpty() && beto != ana);
        dbtest::putHosted("/Users/" + beto + "/Folio", "0");
        Folio_S betos = finishedSheet("BR0001", "SN-002", "Acme S.A.", 2);
        betos.Tecnico_S = beto;
        SheetSend::saveOffline(betos);
        QCOMPARE(UploadQueue::records().size(), 2);
        QVERIFY(UploadQueue::holdsSheetsOf(beto));

        QueueSync betoSync;
        QueueSync::Result result = run(betoSync);
        QCOMPARE(result.sent, QStringList({ "BR0001 (Acme S.A.)" }));
        QCOMPARE(result.otherTechnicians, QStringList({ "JP0005 (Acme S.A.)" }));
        QVERIFY(result.message.contains("JP0005 (Acme S.A.)"));
        QCOMPARE(serviceEntry(betos).toMap().value("ID"), QVariant(beto));
        QVERIFY(!serviceEntry(anas).isValid());
        QTRY_COMPARE(counter(beto), QVariant("1"));
        QCOMPARE(counter(ana), QVariant("4"));
        QCOMPARE(folios(UploadQueue::records()), QStringList({ "JP0005" }));
        QVERIFY(QFile::exists(anas.URL_S));
        QVERIFY(!UploadQueue::holdsSheetsOf(beto)); // Beto may start a new sheet
        QVERIFY(UploadQueue::holdsSheetsOf(ana));

        QVERIFY(!Auth::auth().signOut());
        bool signedIn = false;
        Auth::auth().signIn(
            "jperez@example.com", "secreto-1", [&](const std::optional<User> &user, const CloudError &) {
                signedIn = user && user->uid() == ana;
            });
        QTRY_VERIFY(signedIn);
        QueueSync anaSync;
        result = run(anaSync);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        QCOMPARE(serviceEntry(anas).toMap().value("ID"), QVariant(ana));
        QTRY_COMPARE(counter(ana), QVariant("5"));
        QCOMPARE(counter(beto), QVariant("1"));
        QVERIFY(!UploadQueue::isPresent());
    }

    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs_data() { oneMinuteCases(); }
    void sheetsOfOneEquipmentInOneMinuteKeepTheirOwnPdfs()
    {
        const QList<Folio_S> sheets = queue(oneMinuteSheets());
        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent.size(), 2);
        QVERIFY2(result.allSent(), qPrintable(result.message));
        QVERIFY(!UploadQueue::isPresent());
        verifyOneMinuteSheets(sheets);
    }

    void aSheetSavedOfflineDuringTheRunStays()
    {
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0001", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0002", "SN-001", "Acme S.A.", 2) });
        const Folio_S during = finishedSheet("JP0003", "SN-009", "Bodegas", 3);
        QueueSync sync;
        connect(&sync, &QueueSync::progress, this, [&](int value) {
            if (value == 50)
                UploadQueue::appendOffline(during);
        });
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.sent.size(), 2);
        QCOMPARE(UploadQueue::records(), QList<Folio_S>({ during }));
        QVERIFY(!serviceEntry(during).isValid());
        QVERIFY(QFile::exists(during.URL_S));
    }

    void aSheetWhosePdfIsGoneIsRecordedNamedAndRemoved()
    {
        const Folio_S gone = finishedSheet("JP0001", "SN-001", "Acme S.A.", 1);
        const Folio_S kept = finishedSheet("JP0002", "SN-001", "Acme S.A.", 2);
        queue({ gone, kept });
        QVERIFY(QFile::remove(gone.URL_S));
        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QCOMPARE(result.withoutPdf, QStringList({ "JP0001 (Acme S.A.)" }));
        QVERIFY(result.message.contains("JP0001 (Acme S.A.)"));
        QCOMPARE(result.sent, QStringList({ "JP0002 (Acme S.A.)" }));
        QVERIFY(serviceEntry(gone).isValid());
        QVERIFY(storedPdf(gone).isEmpty());
        QVERIFY(!UploadQueue::isPresent());
    }

    void aWriteThatNeverAnswersEndsTheRun()
    {
        const QList<Folio_S> sheets = queue({ finishedSheet("JP0001", "SN-001", "Acme S.A.", 1),
            finishedSheet("JP0002", "SN-001", "Acme S.A.", 2) });
        Database::seam().setHolding(true);
        QueueSync sync;
        QList<int> steps;
        const QueueSync::Result result = run(sync, &steps);
        QCOMPARE(steps, QList<int>({ 0, 50, 100 }));
        QCOMPARE(result.failed.size(), 2);
        QVERIFY(result.failed.first().endsWith("La base de datos no respondió a tiempo."));
        QCOMPARE(UploadQueue::records(), sheets);
        QVERIFY(!sync.isRunning());
        // The answers that come late change nothing about the queue.
        Database::seam().setHolding(false);
        Database::seam().release();
        dbtest::settle();
        QCOMPARE(UploadQueue::records(), sheets);
    }

    void runsThatCannotStart_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("queueAfter");
        QTest::newRow("nobody signed in") << "signed out" << int(QueueSync::Start::NotSignedIn) << true;
        QTest::newRow("no queue") << "none" << int(QueueSync::Start::NothingQueued) << false;
        QTest::newRow("empty array") << "empty" << int(QueueSync::Start::NothingQueued) << false;
        QTest::newRow("undecodable") << "garbage" << int(QueueSync::Start::Unreadable) << false;
    }

    void runsThatCannotStart()
    {
        QFETCH(QString, situation);
        QFETCH(int, start);
        QFETCH(bool, queueAfter);
        platform::UserDefaults &store = platform::UserDefaults::standard();
        if (situation == "signed out") {
            queue({ finishedSheet("JP0001") });
            QVERIFY(!Auth::auth().signOut());
        }
        if (situation == "empty")
            store.setValue(UploadQueue::Key, Folio_S::encodeArray({}));
        if (situation == "garbage")
            store.setValue(UploadQueue::Key, QByteArray("garbage"));

        QueueSync sync;
        QSignalSpy progress(&sync, &QueueSync::progress);
        QCOMPARE(int(sync.start()), start);
        QVERIFY(!QueueSync::messageFor(QueueSync::Start(start)).isEmpty());
        QCOMPARE(UploadQueue::isPresent(), queueAfter);
        QVERIFY(!sync.isRunning());
        dbtest::settle();
        QVERIFY(progress.isEmpty());
        if (situation == "garbage") {
            // Set aside where it can be recovered, not dropped.
            bool aside = false;
            for (const QString &key : store.keys())
                aside = aside || key.startsWith(UploadQueue::Key + ".unreadable-");
            QVERIFY(aside);
        }
        QVERIFY(!dbtest::hosted("/Servicio").isValid());
    }

    void aRunningSyncCannotStartAgain()
    {
        queue({ finishedSheet("JP0001") });
        QueueSync sync;
        QSignalSpy finished(&sync, &QueueSync::finished);
        QCOMPARE(sync.start(), QueueSync::Start::Started);
        QCOMPARE(sync.start(), QueueSync::Start::AlreadyRunning);
        QTRY_COMPARE(finished.size(), 1);
        dbtest::settle();
        QCOMPARE(finished.size(), 1);
    }

    // Another device sends a sheet of the same equipment made in the same minute while this one
    // synchronises: one PDF takes the name, the other sheet moves on to the next minute; both are
    // sent and nothing is replaced.
    void twoDevicesPlacingOneNameAtOnce()
    {
        const Folio_S mine = finishedSheet("JP0001");
        const Folio_S theirs = finishedSheet("JP0002");
        queue({ mine });
        OtherDevice other;
        QueueSync sync;
        QSignalSpy finished(&sync, &QueueSync::finished);
        SheetDelivery::Outcome theirOutcome;
        QVERIFY(placeOneNameAtOnce(
            other, theirs, uid_, [&] { QCOMPARE(sync.start(), QueueSync::Start::Started); }, &theirOutcome));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        const auto result = finished.first().first().value<QueueSync::Result>();
        QVERIFY2(result.allSent(), qPrintable(result.message));
        QVERIFY2(theirOutcome.sent(), qPrintable(theirOutcome.message));
        QVERIFY(!UploadQueue::isPresent());
        verifyBothPlaced(mine, theirs);
    }

    void twoDevicesSynchronisingOneNewCompanyKeepBothEntries()
    {
        const Folio_S mine = finishedSheet("JP0001", "SN-001", "Acme S.A.", 1);
        queue({ mine });
        // The other device: its own client on the same backend, sending its sheet at the same time.
        Database otherDb(dbtest::otherDeviceOptions());
        ServiceRecordWriter otherWriter(&otherDb);
        SheetDelivery theirs(&otherWriter);
        const Folio_S their = finishedSheet("JP0002", "SN-002", "Acme S.A.", 2);
        bool theirsDone = false;
        QVERIFY(theirs.deliver(their, uid_, [&](const SheetDelivery::Outcome &o) { theirsDone = o.sent(); }));

        QueueSync sync;
        const QueueSync::Result result = run(sync);
        QTRY_VERIFY(theirsDone);
        QCOMPARE(result.sent.size(), 1);
        QVERIFY(serviceEntry(mine).isValid());
        QVERIFY(serviceEntry(their).isValid());
        QVERIFY(
            TreeValue::at(dbtest::hosted("/Servicio/Acme S:A:"), { "Informacion", "Direccion" }).isValid());
    }
};

NUV_TEST_MAIN(TestQueueSync)
#include "tst_queuesync.moc"
