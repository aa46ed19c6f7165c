/*
 * Drives the service-sheet preview screen end to end: each test saves an in-progress sheet, opens
 * a WebViewController through the Preview fixture and waits for its pdfBuilt or pdfFailed signal.
 * It then reads the stored PDF back as text, word heights or image counts. The folio comes from
 * the per-user counter at Users/<uid>/Folio, or from the offline upload queue when the device is
 * offline. The send and signature buttons stay disabled until a build succeeds. The fixture is
 * started in init and torn down in cleanup, so every test begins from the same state.
 */
#include "PreviewFixture.h"

#include "platform/store/UserDefaults.h"
#include "platform/ui/StyledButton.h"
#include "platform/web/PdfView.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/SignatureText.h"

#include <QFileInfo>
#include <QLabel>

using namespace previewtest;

// The preview: a filled sheet becomes a numbered PDF that is stored, shown and read back as text;
// sending and signing wait for it.
class TestWebViewController : public QObject
{
    Q_OBJECT

    Preview preview;

    // Joins the lines of text taken from a PDF page with spaces, so a phrase that wraps onto a new
    // line on the page still matches a single-line needle.
    static QString flat(const QString &text)
    {
        return QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

private Q_SLOTS:
    // Each test needs a running preview fixture; a failed start stops the test before anything is
    // opened.
    void init() { QVERIFY(preview.start()); }
    // Undoes every global change a test can leave behind: the app and its screens, the technician
    // session, write failures injected through FileOps and the device orientation.
    void cleanup()
    {
        preview.app.reset();
        TechnicianSession::end();
        FileOps::resetFailures();
        Device::current().setOrientation(DeviceOrientation::Portrait);
    }

    // The company name has an ampersand and angle brackets, and the fault text holds a
    // placeholder-like word, so the checks below show both are printed literally rather than read
    // as markup or replaced.
    void filledSheetBecomesANumberedPdf()
    {
        InProgressSheet sheet = sampleSheet(QStringLiteral("A&B <Norte>"));
        sheet.setText(InProgressSheet::Falla, QStringLiteral("Marca #FOLIO# en la carcasa"));
        sheet.saveAll();
        WebViewController *screen = preview.open();
        QVERIFY(screen);
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        // Before the first build the screen is shown with sending and signing disabled, and the
        // app delegate's orientation lock is waited on until it reaches 2.
        QTRY_VERIFY(screen->isOnView());
        QVERIFY(!screen->enviarBtn->isEnabled());
        QVERIFY(!screen->SignatureButton->isEnabled());
        QTRY_COMPARE(preview.app->delegate.orientationLock, 2u);

        // With the fixture's counter the folio is JP0042: nextFolio holds the bare number and
        // FolioDef the prefixed one, padded to four digits. The file name and the stored date and
        // time use unpadded parts, while the page prints the minute padded, as the expected texts
        // below show.
        QVERIFY(waitForBuilds(built, 1));
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        QCOMPARE(screen->nextFolio, QStringLiteral("42"));
        QCOMPARE(screen->fileNameFb, QStringLiteral("NUV_7-3-2019_9-5"));
        QCOMPARE(screen->fecha_D, QStringLiteral("7:3:2019"));
        QCOMPARE(screen->hora_D, QStringLiteral("9:5"));
        // The PDF is stored under the file name plus .pdf, and the URL shown in the viewer is that
        // same local path.
        QCOMPARE(QFileInfo(screen->URLpath).fileName(), QStringLiteral("NUV_7-3-2019_9-5.pdf"));
        QCOMPARE(screen->WKPDFURL, QUrl::fromLocalFile(screen->URLpath));
        QVERIFY(screen->enviarBtn->isEnabled());
        QVERIFY(screen->SignatureButton->isEnabled());
        QVERIFY(screen->PDFviewer->hasDocument());
        QVERIFY(screen->records.has_value());
        QVERIFY(screen->records->FolioDictionary.contains(QStringLiteral("Fecha")));

        const QStringList pages = pdfPages(screen->URLpath);
        QCOMPARE(pages.size(), 1); // no photos, no annex
        const QString text = flat(pages.first());
        // Every sheet value must reach the page text; on failure the message carries the whole
        // flattened page to show what was printed instead.
        for (const QString &expected : { QStringLiteral("JP0042"), QStringLiteral("A&B <Norte>"),
                 QStringLiteral("Marca #FOLIO# en la carcasa"), QStringLiteral("9:05"),
                 QStringLiteral("7/3/2019"), QStringLiteral("Juan Pérez"),
                 QStringLiteral("Monitor de signos vitales"), QStringLiteral("SN-4471") })
            QVERIFY2(text.contains(expected), qPrintable(expected + " not in: " + text));
        // The literal #FOLIO# typed into the fault text is allowed, but no template placeholder
        // may be left unreplaced.
        QVERIFY2(!text.contains(QStringLiteral("#FOLIO#</")) && !text.contains(QStringLiteral("#EMPRESA#")),
            qPrintable(text));
        // Preventive and diagnosis marked, corrective and other not: two marks on the page.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("(^|\\s)X(\\s|$)"))), 2);
    }

    // With photos the PDF is the sheet page and the annex; nothing can be sent before it exists.
    void photosMakeAnAnnexPage()
    {
        sampleSheet().saveAll();
        // The photos are passed when the preview is opened; one is landscape and one portrait, so
        // the annex has to place both shapes.
        WebViewController *screen
            = preview.open({ samplePhoto(1600, 1200, Qt::darkCyan), samplePhoto(1200, 1600, Qt::darkRed) });
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        // Both WK1 and WK2 must be set once a build with an annex has finished.
        QVERIFY(screen->WK1);
        QVERIFY(screen->WK2);
        const QStringList pages = pdfPages(screen->URLpath);
        QCOMPARE(pages.size(), 2);
        QVERIFY(flat(pages.at(1)).contains(QStringLiteral("ANEXO FOTOGRÁFICO")));
        QVERIFY(flat(pages.at(1)).contains(QStringLiteral("JP0042")));
        // The annex is also rendered as a page file of its own, and that file holds exactly one
        // page.
        QCOMPARE(platform::Pdf::pageCount(SheetFileName::renderedPagePath(2)), 1);
    }

    // A counter change while the preview is open fills and prints the sheet anew: the stored PDF
    // carries the folio that will be recorded.
    void counterChangeRenumbersThePdf()
    {
        sampleSheet().saveAll();
        WebViewController *screen = preview.open({ samplePhoto(800, 600, Qt::darkBlue) });
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        // Writing the counter while the screen is open makes it build again. Counter 9999 gives
        // nextFolio 10000 and FolioDef JP10000, so four digits is only a minimum width and a fifth
        // digit is not cut.
        QVERIFY(
            put(QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio"), QStringLiteral("9999")));
        QVERIFY(waitForBuilds(built, 2));
        QCOMPARE(screen->FolioDef, QStringLiteral("JP10000"));
        QCOMPARE(screen->nextFolio, QStringLiteral("10000"));
        // Every page, sheet and annex alike, must carry the new folio and none may carry the old
        // one.
        const QStringList pages = pdfPages(screen->URLpath);
        QCOMPARE(pages.size(), 2);
        for (const QString &page : pages) {
            QVERIFY(page.contains(QStringLiteral("JP10000")));
            QVERIFY(!page.contains(QStringLiteral("JP0042")));
        }
    }

    // A counter past any real one gives the sheet no folio (neither 0001 nor one past the bound):
    // the technician is told, nothing can be sent, and once the counter is mended the sheet is
    // numbered and built.
    void aCounterPastTheBoundNumbersNothing()
    {
        // The counter is far beyond the 999999999 bound named in the alert, so no folio can be
        // assigned.
        const QString counterPath = QStringLiteral("Users/") + preview.uid + QStringLiteral("/Folio");
        QVERIFY(put(counterPath, QStringLiteral("9223372036854775806")));
        sampleSheet().saveAll();
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        // The alert summary joins title, message, style and button titles with a vertical bar.
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral("Error|No se pudo asignar un folio a la hoja: los folios de tu cuenta llegaron al "
                           "máximo permitido (999999999). Pide a un administrador que corrija tu contador "
                           "de folios; la hoja sigue guardada.|problem|OK"));
        // The failure also shows in the status label, leaves both buttons disabled and FolioDef
        // empty, and emits no build.
        QVERIFY(!screen->statusLabel->isHidden());
        QCOMPARE(screen->statusLabel->text(), QStringLiteral("No se pudo generar la hoja de servicio."));
        QVERIFY(!screen->enviarBtn->isEnabled());
        QVERIFY(!screen->SignatureButton->isEnabled());
        QVERIFY(screen->FolioDef.isEmpty());
        QVERIFY(built.isEmpty());
        // The alert is closed before the counter is mended. Counter 41 then gives JP0042, the
        // screen builds without being reopened, and the status label hides again.
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));

        QVERIFY(put(counterPath, QStringLiteral("41")));
        QVERIFY(waitForBuilds(built, 1));
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0042"));
        QVERIFY(screen->enviarBtn->isEnabled());
        QVERIFY(screen->statusLabel->isHidden());
    }

    // Every value of the sheet prints in one size, however long the address or the state.
    void valuesPrintInOneSize_data()
    {
        // Each row gives a full value and one word from it to look up in the PDF. Words keep their
        // punctuation, so the long address is found as 'Histórico,'.
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("direccionWord");
        QTest::addColumn<QString>("estadoWord");
        QTest::newRow("short address and state") << "Av. Juárez 120, Centro"
                                                 << "Jalisco"
                                                 << "Juárez"
                                                 << "Jalisco";
        QTest::newRow("long address and state") << "Av. Juárez 120, Colonia Centro Histórico, Zona 1"
                                                << "Baja California Sur"
                                                << "Histórico,"
                                                << "California";
    }
    void valuesPrintInOneSize()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, estado);
        QFETCH(QString, direccionWord);
        QFETCH(QString, estadoWord);
        InProgressSheet sheet = sampleSheet();
        sheet.setText(InProgressSheet::Direccion, direccion);
        sheet.setText(InProgressSheet::Estado, estado);
        sheet.saveAll();
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        // wordHeights maps each word of the PDF text to its height. The city Guadalajara is the
        // reference size that every other value must match within 0.01, and the failure message
        // points at the external text tool the helper relies on.
        const QHash<QString, double> heights = wordHeights(screen->URLpath);
        QVERIFY2(
            heights.contains(QStringLiteral("Guadalajara")), "the PDF text tool is needed (poppler-utils)");
        const double valueHeight = heights.value(QStringLiteral("Guadalajara"));
        for (const QString &value :
            { direccionWord, estadoWord, QStringLiteral("Hospital"), QStringLiteral("3614"),
                QStringLiteral("signos"), QStringLiteral("Medix"), QStringLiteral("Urgencias") }) {
            QVERIFY2(heights.contains(value), qPrintable(value));
            QVERIFY2(qAbs(heights.value(value) - valueHeight) < 0.01,
                qPrintable(QStringLiteral("%1: %2 against %3")
                               .arg(value)
                               .arg(heights.value(value))
                               .arg(valueHeight)));
        }
    }

    // A signature not given leaves its place on the page empty: no image goes into the PDF and no
    // image is reported unreadable. One given is printed.
    void onlyGivenSignaturesArePrinted_data()
    {
        QTest::addColumn<bool>("clientSigned");
        QTest::newRow("nobody signed") << false;
        QTest::newRow("client signed") << true;
    }
    void onlyGivenSignaturesArePrinted()
    {
        QFETCH(bool, clientSigned);
        // Any warning that an image could not be decoded fails the test, so an absent signature
        // must not be tried as an image.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("could not be decoded")));
        sampleSheet().saveAll();
        if (clientSigned) {
            // The client signature is a 300 by 100 transparent image with one black bar. It is
            // encoded as PNG text and stored under FirmaCliente before the screen opens.
            QImage signature(300, 100, QImage::Format_ARGB32);
            signature.fill(Qt::transparent);
            QPainter(&signature).fillRect(20, 40, 260, 8, Qt::black);
            platform::UserDefaults::standard().setValue(
                InProgressSheet::FirmaCliente, SignatureText::encode(SignatureText::pngData(signature)));
        }
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        // A signature is an image and the mask of its transparent ground.
        QCOMPARE(imagesIn(SheetFileName::renderedPagePath(1)), clientSigned ? 2 : 0);
        // The caption under the client's place is printed in both rows, so the space stays even
        // when it is empty.
        QVERIFY(pdfPages(screen->URLpath).first().contains(QStringLiteral("Nombre y firma del cliente")));
    }

    void offlineFollowsTheQueue()
    {
        sampleSheet().saveAll();
        // One sheet is already queued offline with folio JP0050. In airplane mode the preview
        // numbers the next sheet from that queue, giving JP0051.
        Folio_S queued;
        queued.Filename = QStringLiteral("NUV_6-3-2019_8-0");
        queued.FolioDef_S = QStringLiteral("JP0050");
        UploadQueue::appendOffline(queued);
        Connectivity::instance().setAirplaneMode(true);
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        // Airplane mode is turned off only after the build, so the folio was chosen while offline.
        Connectivity::instance().setAirplaneMode(false);
        QCOMPARE(screen->FolioDef, QStringLiteral("JP0051"));
        QVERIFY(pdfPages(screen->URLpath).first().contains(QStringLiteral("JP0051")));
    }

    // Texts too long for one page go on to a second page; nothing is lost at the bottom.
    void longSheetContinuesOnASecondPage()
    {
        InProgressSheet sheet = sampleSheet();
        QStringList lines;
        for (int i = 1; i <= 90; ++i)
            lines << QStringLiteral("Observación número %1 del equipo.").arg(i);
        sheet.setText(InProgressSheet::Observaciones, lines.join(QLatin1Char('\n')));
        sheet.saveAll();
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(built, 1));
        const QStringList pages = pdfPages(screen->URLpath);
        QVERIFY(pages.size() >= 2);
        const QString all = flat(pages.join(QLatin1Char(' ')));
        for (int i = 1; i <= 90; ++i)
            QVERIFY2(all.contains(QStringLiteral("Observación número %1 del").arg(i)),
                qPrintable(QString::number(i)));
        // The client signature block comes after the overflowing text, on the last page.
        QVERIFY(flat(pages.last()).contains(QStringLiteral("Nombre y firma del cliente")));
    }

    // Two sheets previewed in the same minute share their name, never their local file.
    void twoSheetsInOneMinuteKeepTheirOwnFiles()
    {
        // Both sheets are previewed within the same minute, so their file names match; their local
        // paths must still differ.
        sampleSheet(QStringLiteral("Clínica Norte")).saveAll();
        WebViewController *first = preview.open();
        QSignalSpy firstBuilt(first, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(firstBuilt, 1));
        const QString firstPath = first->URLpath;
        QPointer<WebViewController> gone(first);
        // Dismissing directly, without the Back button, leaves the first PDF on disk, which lets
        // it be read after the second build. The QPointer turns null once the screen is deleted.
        first->dismiss(false);
        QTRY_VERIFY(!gone);

        sampleSheet(QStringLiteral("Clínica Sur")).saveAll();
        WebViewController *second = preview.open();
        QSignalSpy secondBuilt(second, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(secondBuilt, 1));

        QCOMPARE(second->fileNameFb, QStringLiteral("NUV_7-3-2019_9-5"));
        QVERIFY(second->URLpath != firstPath);
        // The first file must still hold its own company after the second build, so the second
        // build did not overwrite it.
        QVERIFY(pdfPages(firstPath).first().contains(QStringLiteral("Clínica Norte")));
        QVERIFY(pdfPages(second->URLpath).first().contains(QStringLiteral("Clínica Sur")));
    }

    // A PDF that cannot be stored is said so; nothing can be sent and the sheet stays as it was.
    void failedBuildIsShownAndKeepsTheSheet()
    {
        sampleSheet().saveAll();
        const InProgressSheet before = InProgressSheet::load();
        WebViewController *screen = preview.open();
        QSignalSpy failed(screen, &WebViewController::pdfFailed);
        // Waiting for the folio first makes the injected failures hit the PDF write and not the
        // numbering.
        QTRY_VERIFY(!screen->FolioDef.isEmpty());
        // The next ten writes fail. Each poll moves the platform clock forward by 100 until
        // pdfFailed has been emitted once.
        FileOps::failNext(FileOps::Op::Write, 10);
        QVERIFY(QTest::qWaitFor([&] {
            platform::Clock::advance(100);
            return failed.count() == 1;
        }));
        QTRY_COMPARE(shelltest::alertSummary().section(QLatin1Char('|'), 0, 0), QStringLiteral("Error"));
        QVERIFY(shelltest::alert()->description().contains(QStringLiteral("No se pudo generar el PDF")));
        QVERIFY(!screen->enviarBtn->isEnabled());
        QVERIFY(!screen->SignatureButton->isEnabled());
        QVERIFY(!screen->isPdfReady());
        // Every text field of the saved sheet reads back as it was before the failure.
        for (const QString &key : InProgressSheet::textKeys())
            QCOMPARE(InProgressSheet::readText(key), before.text(key));
        // The error alert is closed so it does not outlive the test.
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));
    }

    // Back leaves the sheet in progress as it was and takes the preview's own PDF and folder away.
    void backReturnsToTheFormAndDropsItsPdf()
    {
        sampleSheet().saveAll();
        const InProgressSheet before = InProgressSheet::load();
        // The screen in front before opening is kept so the test can check that Back returns
        // exactly to it.
        ViewController *under = preview.app->front();
        WebViewController *screen = preview.open();
        QSignalSpy built(screen, &WebViewController::pdfBuilt);
        QTRY_VERIFY(screen->isOnView());
        QVERIFY(waitForBuilds(built, 1));
        const QString pdf = screen->URLpath;
        QVERIFY(QFile::exists(pdf));
        QPointer<WebViewController> gone(screen);
        // Back, unlike a direct dismiss, deletes the preview's PDF and the folder holding it; the
        // QPointer shows when the screen has been deleted.
        QTest::mouseClick(screen->DissmissButton, Qt::LeftButton);
        QTRY_VERIFY(!gone);
        QCOMPARE(preview.app->front(), under);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(!QFileInfo::exists(QFileInfo(pdf).absolutePath()));
        for (const QString &key : InProgressSheet::textKeys())
            QCOMPARE(InProgressSheet::readText(key), before.text(key));
    }
};

NUV_TEST_MAIN(TestWebViewController)
#include "tst_webviewcontroller.moc"
