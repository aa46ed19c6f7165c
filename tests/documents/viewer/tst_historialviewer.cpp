/*
 * Tests the document viewer in its two modes: opened by segue with PDFSegue and pathPDF already
 * set, or as the history's page, where HistoryNotifications posts a company, an equipment and a
 * document file in turn. The helpers open a viewer, read the text of the PDF on screen, check the
 * share button and list the companies of the stored pending sheets. init starts each test from a
 * fresh device and an empty storage and sends "save a copy" to a temporary path. cleanup releases
 * held storage requests so no later test inherits them.
 */
#include "ShellScreens.h"

#include "documents/DocumentFixture.h"
#include "documents/model/DocumentLocation.h"
#include "documents/model/HistoryNotifications.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/app/Paths.h"
#include "platform/cloud/Storage.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/StyledButton.h"
#include "platform/web/PdfView.h"
#include "platform/web/WebView.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/UploadQueue.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using docfixture::pending;
using platform::ShareSheet;
using Viewer = HistorialViewerViewController;

namespace {

// prepare runs before loadViewIfNeeded, so fields such as PDFSegue, pathPDF and pendingEntry are
// already set when the view loads and picks its mode; the unique_ptr deletes the viewer when the
// test ends.
std::unique_ptr<Viewer> openViewer(const std::function<void(Viewer *)> &prepare = {})
{
    auto viewer = std::make_unique<Viewer>();
    if (prepare)
        prepare(viewer.get());
    viewer->resize(390, 844);
    viewer->loadViewIfNeeded();
    viewer->show();
    return viewer;
}

// The text of the document on screen, or "" when none is shown.
QString shownText(Viewer *viewer)
{
    // Returns "" when the PDF view is hidden or has no document, so a stale document in a hidden
    // view never counts as shown; only page 0 is read, with runs of whitespace collapsed by
    // simplified().
    if (!viewer->PDFviewer->isVisibleTo(viewer) || !viewer->PDFviewer->hasDocument())
        return {};
    return viewer->PDFviewer->pageText(0).simplified();
}

bool shareVisible(Viewer *viewer)
{
    // isVisibleTo(viewer) checks the share button against the viewer rather than the screen, so it
    // does not depend on the window's own state.
    return viewer->EnvBtnIB->isVisibleTo(viewer);
}

void chooseDocument(const QString &company, const QString &serial, const QString &file)
{
    // The order matters: a new company clears the chosen serial (see
    // newCompanyNeverPairsWithTheOldSerial), so a company posted after the equipment would leave
    // no document to load.
    HistoryNotifications::postCompanyChosen(company);
    HistoryNotifications::postEquipmentChosen(serial);
    HistoryNotifications::postDocumentChosen(file);
}

QStringList storedCompanies()
{
    // The companies of the stored pending sheets, in stored order; a share test compares it to see
    // which sheet left the list.
    QStringList out;
    for (const Folio_S &r : PendingQueue::records())
        out << r.Empresa_S;
    return out;
}

} // namespace

// The document viewer opened by segue and as the history's page: it shows exactly the document
// asked for last, says so when it cannot, and a completed share from the pending list takes that
// sheet, and only it, off the stored list.
class TestHistorialViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        shelltest::freshDevice();
        platform::cloud::Storage::resetForTests();
        // Only the suggested file's name is kept, so "Guardar una copia…" writes into the
        // temporary folder and never into the device's documents.
        ShareSheet::setSaveLocationProvider([](const QString &suggested) {
            return platform::Paths::tempPath(QFileInfo(suggested).fileName());
        });
    }

    void cleanup()
    {
        // quickChoicesShowTheLastOne turns holding on; without this a failing test would leave
        // storage requests unanswered for the tests after it.
        platform::cloud::Storage::seam().setHolding(false);
        ShareSheet::resetSaveLocationProvider();
    }

    void openedBySegue_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("status");
        // An empty status means the document must be shown; otherwise that status text must be
        // shown and no document.
        QTest::newRow("stored") << true << false << "";
        QTest::newRow("not synchronised yet") << false << false << Viewer::notSyncedText;
        QTest::newRow("no connection") << true << true << Viewer::downloadFailedText;
    }
    void openedBySegue()
    {
        QFETCH(bool, stored);
        QFETCH(bool, offline);
        QFETCH(QString, status);
        // A company name with dots and a space, used unchanged as the storage path's first part.
        const QString path = "Acme S.A./SN1/NUV_7-3-2019_9-5";
        if (stored)
            QVERIFY(docfixture::storePdf(path, "Hoja de Acme"));
        platform::Connectivity::instance().setAirplaneMode(offline);

        auto viewer = openViewer([&](Viewer *v) {
            v->PDFSegue = true;
            v->pathPDF = path;
        });
        // The close button shows only when the viewer is opened by segue; the history page hides
        // it (see historyPageShowsWhatWasChosenLast).
        QVERIFY(viewer->diss->isVisibleTo(viewer.get()));
        // Waits until the download has ended, whether it succeeded or failed, before either
        // outcome is checked.
        QTRY_VERIFY(!viewer->download()->isRunning());
        if (status.isEmpty()) {
            QTRY_VERIFY(shareVisible(viewer.get()));
            QCOMPARE(shownText(viewer.get()), QString("Hoja de Acme"));
            QCOMPARE(viewer->statusText(), QString());
            QCOMPARE(viewer->WebViewer->url(), QUrl::fromLocalFile(localCopyPath(path)));
        } else {
            QTRY_COMPARE(viewer->statusText(), status);
            QCOMPARE(shownText(viewer.get()), QString());
            QVERIFY(!shareVisible(viewer.get()));
        }
    }

    // A pending sheet that the synchronisation set out of the upload queue (the hosted services
    // refuse it) is never stored: the pending list shows its own PDF on the device, to share. One
    // still queued waits for the synchronisation; a record naming a file outside the documents
    // shows nothing of it. A record saved before the data folder moved finds its PDF at the same
    // place in today's documents.
    void aSheetSetOutOfTheQueueShowsItsOwnPdf_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("shown");
        QTest::newRow("set out of the queue") << "documents" << false << true;
        QTest::newRow("still queued") << "documents" << true << false;
        QTest::newRow("outside the documents") << "outside" << false << false;
        QTest::newRow("saved before the data folder moved") << "moved" << false << true;
    }
    void aSheetSetOutOfTheQueueShowsItsOwnPdf()
    {
        QFETCH(QString, where);
        QFETCH(bool, queued);
        QFETCH(bool, shown);
        Folio_S sheet = pending("Acme/Norte", "SN1", "7:3:2019", "9:5");
        QTemporaryDir elsewhere;
        const QString own = platform::Paths::documentPath("hoja-rechazada/NUV_7-3-2019_9-5.pdf");
        // "outside": the PDF is written in a temporary folder that is not under the documents, and
        // the record names that file.
        const QString file = where == "outside" ? elsewhere.filePath("NUV_7-3-2019_9-5.pdf") : own;
        // "moved": the record names a path under an older Documents folder that does not exist;
        // the file itself sits at the same relative place under today's documents.
        sheet.URL_S = where == "moved"
            ? elsewhere.filePath("antes/Documents/hoja-rechazada/NUV_7-3-2019_9-5.pdf")
            : file;
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QVERIFY(docfixture::writePdf(file, "Hoja rechazada"));
        PendingQueue::store({ sheet });
        // Putting the sheet in the upload queue marks it as still waiting for the synchronisation,
        // so the viewer must not show the local PDF.
        if (queued)
            platform::UserDefaults::standard().setValue(UploadQueue::Key, Folio_S::encodeArray({ sheet }));
        const PendingEntry entry = PendingEntry::of(sheet);

        auto viewer = openViewer([&](Viewer *v) {
            v->PDFSegue = true;
            v->pathPDF = entry.storagePath();
            v->filename = entry.fileName;
            v->indexpend = 0;
            v->pendingEntry = entry;
        });
        QTRY_VERIFY(!viewer->download()->isRunning());
        if (!shown) {
            QTRY_COMPARE(viewer->statusText(), Viewer::notSyncedText);
            QVERIFY(!shareVisible(viewer.get()));
            return;
        }
        QTRY_VERIFY(shareVisible(viewer.get()));
        QCOMPARE(shownText(viewer.get()), QString("Hoja rechazada"));
        QTest::mouseClick(viewer->EnvBtnIB, Qt::LeftButton);
        ShareSheet *share = nullptr;
        QTRY_VERIFY((share = ShareSheet::visible()) != nullptr);
        // Compared by canonical path, so a temporary folder reached through a symbolic link still
        // matches.
        QCOMPARE(share->items(), QList<QUrl> { QUrl::fromLocalFile(QFileInfo(file).canonicalFilePath()) });
        QVERIFY(share->pressActivity("Cancelar"));
    }

    void historyPageShowsWhatWasChosenLast()
    {
        QVERIFY(docfixture::storePdf("Acme S.A./SN1/NUV_1", "Primera hoja"));
        QVERIFY(docfixture::storePdf("Acme S.A./SN1/NUV_3", "Tercera hoja"));
        auto viewer = openViewer();
        QVERIFY(!viewer->diss->isVisibleTo(viewer.get()));
        // Until something is chosen, the history page asks for a selection.
        QCOMPARE(viewer->statusText(), Viewer::selectText);

        chooseDocument("Acme S.A.", "SN1", "NUV_1");
        QCOMPARE(viewer->pathPDF, QString("Acme S.A./SN1/NUV_1"));
        QTRY_COMPARE(shownText(viewer.get()), QString("Primera hoja"));
        QTRY_VERIFY(shareVisible(viewer.get()));

        // A document missing from the store: said again after a success, nothing stale left.
        HistoryNotifications::postDocumentChosen("NUV_2");
        QTRY_COMPARE(viewer->statusText(), Viewer::notFoundText);
        QCOMPARE(shownText(viewer.get()), QString());
        QVERIFY(!shareVisible(viewer.get()));
        // With nothing shown, pressing share must open no share sheet.
        viewer->btnPress();
        QVERIFY(!ShareSheet::visible());

        // And one after the failed one.
        HistoryNotifications::postDocumentChosen("NUV_3");
        QTRY_COMPARE(shownText(viewer.get()), QString("Tercera hoja"));
        QTRY_VERIFY(shareVisible(viewer.get()));
        QCOMPARE(viewer->statusText(), QString());
    }

    void companyNamesWithDotsOrColons_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("listed");
        QTest::newRow("dots") << "Acme S.A."
                              << "Acme S.A.";
        // A name typed with a colon is listed with a dot; the viewer must find the file still
        // stored under the colon.
        QTest::newRow("colon") << "Taller 3:15"
                               << "Taller 3.15";
    }
    void companyNamesWithDotsOrColons()
    {
        QFETCH(QString, typed);
        QFETCH(QString, listed);
        QVERIFY(docfixture::storePdf(typed + "/SN1/NUV_1", "Hoja " + typed));
        auto viewer = openViewer();
        chooseDocument(listed, "SN1", "NUV_1");
        QTRY_COMPARE(shownText(viewer.get()), "Hoja " + typed);
        QCOMPARE(viewer->pathPDF, typed + "/SN1/NUV_1");
    }

    void newCompanyNeverPairsWithTheOldSerial()
    {
        QVERIFY(docfixture::storePdf("Beta/SN1/NUV_1", "Hoja de Beta"));
        auto viewer = openViewer();
        HistoryNotifications::postCompanyChosen("Acme");
        HistoryNotifications::postEquipmentChosen("SN1");
        HistoryNotifications::postCompanyChosen("Beta");
        HistoryNotifications::postDocumentChosen("NUV_1");
        // Request 0 means no download was started: the serial chosen for Acme does not carry over
        // to Beta.
        QCOMPARE(viewer->download()->currentRequest(), quint64(0));
        QCOMPARE(viewer->statusText(), Viewer::selectText);
    }

    void quickChoicesShowTheLastOne()
    {
        QVERIFY(docfixture::storePdf("Acme/SN1/NUV_1", "Primera hoja"));
        QVERIFY(docfixture::storePdf("Acme/SN1/NUV_2", "Segunda hoja"));
        auto viewer = openViewer();
        // Holding keeps storage requests from being answered, so both choices are pending at once
        // and released together.
        platform::cloud::Storage::seam().setHolding(true);
        chooseDocument("Acme", "SN1", "NUV_1");
        HistoryNotifications::postDocumentChosen("NUV_2");
        QCOMPARE(viewer->statusText(), Viewer::loadingText);
        QTRY_COMPARE(platform::cloud::Storage::seam().heldCount(), 2);
        platform::cloud::Storage::seam().release();
        QTRY_COMPARE(shownText(viewer.get()), QString("Segunda hoja"));
        QTRY_VERIFY(shareVisible(viewer.get()));
        // Extra events after the result: a late answer to the first request must not replace the
        // second document.
        QCoreApplication::processEvents();
        QCOMPARE(shownText(viewer.get()), QString("Segunda hoja"));
        QCOMPARE(viewer->pathPDF, QString("Acme/SN1/NUV_2"));
    }

    void shareFromThePendingList_data()
    {
        QTest::addColumn<bool>("fromPending");
        QTest::addColumn<bool>("removedElsewhere");
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QStringList>("left");
        const QStringList all { "Acme", "Beta", "Gamma", "Delta" };
        // Completing a share removes Gamma, the third sheet, and no other.
        QTest::newRow("completed") << true << false << "Guardar una copia…"
                                   << QStringList { "Acme", "Beta", "Delta" };
        QTest::newRow("cancelled") << true << false << "Cancelar" << all;
        // Acme is removed first, so index 2 now names Delta; Gamma must still be the one removed,
        // so the sheet is found by pendingEntry and not by indexpend.
        QTest::newRow("completed after an entry was removed elsewhere")
            << true << true << "Guardar una copia…" << QStringList { "Beta", "Delta" };
        // Without a pendingEntry a completed share removes nothing from the list.
        QTest::newRow("opened from elsewhere") << false << false << "Guardar una copia…" << all;
    }
    void shareFromThePendingList()
    {
        QFETCH(bool, fromPending);
        QFETCH(bool, removedElsewhere);
        QFETCH(QString, activity);
        QFETCH(QStringList, left);
        const QList<Folio_S> four { pending("Acme", "SN1", "7:3:2019", "9:5"),
            pending("Beta", "SN2", "7:3:2019", "9:6"), pending("Gamma", "SN3", "8:3:2019", "10:0"),
            pending("Delta", "SN4", "9:3:2019", "11:15") };
        PendingQueue::store(four);
        const PendingEntry third = PendingEntry::of(four.at(2));
        QVERIFY(docfixture::storePdf(third.storagePath(), "Hoja de Gamma"));

        auto viewer = openViewer([&](Viewer *v) {
            v->PDFSegue = true;
            v->pathPDF = third.storagePath();
            v->filename = third.fileName;
            v->indexpend = 2;
            if (fromPending)
                v->pendingEntry = third;
        });
        QTRY_VERIFY(shareVisible(viewer.get()));
        if (removedElsewhere)
            QVERIFY(PendingQueue::removeAt(0));

        QTest::mouseClick(viewer->EnvBtnIB, Qt::LeftButton);
        ShareSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = ShareSheet::visible()) != nullptr);
        QCOMPARE(sheet->items(), QList<QUrl> { QUrl::fromLocalFile(localCopyPath(third.storagePath())) });
        // Saving to the camera roll must not be offered for a PDF.
        QVERIFY(!sheet->activityTypes().contains(ShareSheet::activitySaveToCameraRoll));
        QSignalSpy finished(viewer.get(), &Viewer::shareFinished);
        QVERIFY(sheet->pressActivity(activity));
        QTRY_COMPARE(finished.size(), 1);
        // shareFinished carries true for a completed share and false for a cancelled one.
        QCOMPARE(finished.at(0).at(0).toBool(), activity != "Cancelar");
        QCOMPARE(storedCompanies(), left);
    }
};

NUV_TEST_MAIN(TestHistorialViewer)
#include "tst_historialviewer.moc"
