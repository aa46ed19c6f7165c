/*
 * Tests the client-signature flow reached from the preview's signature button. The flow starts
 * with a prompt holding a name field and "Firmar"/"Cancelar", then shows a pad with save and erase
 * buttons. init saves the sample sheet, opens the preview and waits for its first PDF build.
 * cleanup tears the app down, ends the technician session and turns the device back to portrait,
 * so each test starts alike. The tests check the stored keys, the alert summary, the delegate's
 * orientation lock and the PDF builds counted by the spy.
 */
#include "PreviewFixture.h"

#include "platform/ui/AlertButton.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "servicesheet/preview/FirmaClienteController.h"

#include <QLineEdit>

using namespace previewtest;

// The client's name and signature: the prompt, the landscape pad, what is stored, and the
// preview printing them when it is shown again.
class TestFirmaClienteController : public QObject
{
    Q_OBJECT

    Preview preview;
    WebViewController *screen = nullptr;
    // Counts pdfBuilt for the whole test, so waitForBuilds counts are cumulative: 1 after init, 2
    // after the first saved signature, 3 after leaving the pad a second time.
    std::unique_ptr<QSignalSpy> built;

    // Clicks the signature button, then polls until the presented controller is a
    // FirmaClienteController whose prompt is shown. It returns nullptr if the wait times out, so
    // callers can QVERIFY the result.
    FirmaClienteController *openPad()
    {
        QTest::mouseClick(screen->SignatureButton, Qt::LeftButton);
        FirmaClienteController *pad = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            pad = qobject_cast<FirmaClienteController *>(screen->presentedViewController());
            return pad && pad->alertVC1 && pad->alertVC1->isShown();
        });
        return shown ? pad : nullptr;
    }

    // The prompt's first text field is taken as the name field, and its first button as "Firmar".
    static QLineEdit *nameField(FirmaClienteController *pad) { return pad->alertVC1->textFields().first(); }
    static platform::AlertButton *firmar(FirmaClienteController *pad)
    {
        return pad->alertVC1->buttons().first();
    }

    // Types a name into the prompt and presses "Firmar".
    static bool giveName(FirmaClienteController *pad, const QString &name)
    {
        QTest::keyClicks(nameField(pad), name);
        return pad->alertVC1->pressButton(QStringLiteral("Firmar"));
    }

    static void draw(platform::SignaturePad *pad)
    {
        // Draws one stroke from 20 px in at mid-height to 20 px short of the right edge at a third
        // of the height, in eight equal moves. On a 400×200 pad it runs from (20,100) to (380,66),
        // and move 4 lands at (20,100) + (360,-34)·4/8 = (200,83).
        const QPoint from(20, pad->height() / 2);
        const QPoint to(pad->width() - 20, pad->height() / 3);
        QTest::mousePress(pad, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 8; ++i)
            QTest::mouseMove(pad, from + (to - from) * i / 8);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, to);
    }

    static void press(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

private Q_SLOTS:
    void init()
    {
        // The sheet is saved before the preview opens so that the first build prints it.
        QVERIFY(preview.start());
        sampleSheet().saveAll();
        screen = preview.open();
        QVERIFY(screen);
        built = std::make_unique<QSignalSpy>(screen, &WebViewController::pdfBuilt);
        QVERIFY(waitForBuilds(*built, 1));
    }
    void cleanup()
    {
        // The spy is dropped before the app that owns the screen it watches.
        built.reset();
        preview.app.reset();
        TechnicianSession::end();
        // Giving a name turns the pad to landscape, so portrait is restored for the next test.
        Device::current().setOrientation(DeviceOrientation::Portrait);
    }

    void firmarFollowsTheNameField()
    {
        FirmaClienteController *pad = openPad();
        QVERIFY(pad);
        QCOMPARE(pad->alertVC1->title(), QStringLiteral("Información del cliente"));
        QCOMPARE(pad->alertVC1->buttonTitles(), (QStringList { "Firmar", "Cancelar" }));
        // With the field empty, "Firmar" is disabled and shown in the error colour, and the pad
        // stays hidden.
        QVERIFY(!firmar(pad)->isEnabled());
        QCOMPARE(firmar(pad)->titleColor(), platform::Theme::error());
        QVERIFY(!pad->ClientSignature->isVisible());

        QTest::keyClicks(nameField(pad), QStringLiteral("A"));
        QVERIFY(firmar(pad)->isEnabled());
        QCOMPARE(firmar(pad)->titleColor(), platform::Theme::success());
        // Erasing back to empty disables "Firmar" again, so its state follows the current text,
        // not whether anything was ever typed.
        QTest::keyClick(nameField(pad), Qt::Key_Backspace);
        QVERIFY(!firmar(pad)->isEnabled());
        QCOMPARE(firmar(pad)->titleColor(), platform::Theme::error());
    }

    // The name is stored as typed when "Firmar" is pressed, and the pad turns to landscape.
    void nameIsStoredAndThePadShows()
    {
        FirmaClienteController *pad = openPad();
        // A single space counts as a name and is stored exactly as typed.
        QVERIFY(giveName(pad, QStringLiteral(" ")));
        QCOMPARE(key(InProgressSheet::ClienteName), QStringLiteral(" "));
        QCOMPARE(preview.app->delegate.orientationLock, 8u);
        QTRY_VERIFY(pad->ClientSignature->isVisible());
        QVERIFY(pad->SaveSignature->isVisible());
        QVERIFY(pad->EraseSignature->isVisible());
    }

    void saveNeedsADrawing_data()
    {
        // Two ways to reach save with no drawing on the pad.
        QTest::addColumn<bool>("drawThenClear");
        QTest::newRow("nothing drawn") << false;
        QTest::newRow("drawn then cleared") << true;
    }
    void saveNeedsADrawing()
    {
        QFETCH(bool, drawThenClear);
        FirmaClienteController *pad = openPad();
        QVERIFY(giveName(pad, QStringLiteral("Dra. Ruiz")));
        QTRY_VERIFY(pad->ClientSignature->isVisible());
        if (drawThenClear) {
            draw(pad->ClientSignature);
            // Drawing sets firma; erasing must clear it, or save would not report the missing
            // signature.
            QVERIFY(pad->firma);
            press(pad->EraseSignature);
        }
        press(pad->SaveSignature);
        QTRY_COMPARE(shelltest::alertSummary(), QStringLiteral("Advertencia|No hay firma|problem|OK"));
        QCOMPARE(key(InProgressSheet::FirmaCliente), QStringLiteral("<absent>"));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("OK")));
        // After "OK" the pad is still presented, so the technician can draw and save.
        QCOMPARE(screen->presentedViewController(), pad);
    }

    // A saved signature goes back to the preview, which prints the client's name and signature.
    void signedSheetIsPrintedAnew()
    {
        FirmaClienteController *pad = openPad();
        QVERIFY(giveName(pad, QStringLiteral("Dra. Ruiz")));
        QTRY_VERIFY(pad->ClientSignature->isVisible());
        draw(pad->ClientSignature);
        // The QPointer turns null when the pad is destroyed, which shows that saving closed it.
        QPointer<FirmaClienteController> gone(pad);
        press(pad->SaveSignature);
        QTRY_VERIFY(!gone);
        QVERIFY(!SignatureText::toImage(key(InProgressSheet::FirmaCliente)).isNull());
        QCOMPARE(preview.app->delegate.orientationLock, 2u);

        // Build 2 is the preview printed anew after signing, on one page with the client's name.
        QVERIFY(waitForBuilds(*built, 2));
        const QStringList pages = pdfPages(screen->URLpath);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages.first().contains(QStringLiteral("Dra. Ruiz")));
        QVERIFY(screen->enviarBtn->isEnabled());
    }

    // A name and a signature belong together: another name drops the signature stored with the
    // first, the same name keeps it, and leaving without signing keeps what is stored.
    void nameAndSignatureStayTogether_data()
    {
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<bool>("signatureKept");
        QTest::newRow("another client") << "Lic. Mora" << false;
        QTest::newRow("same client") << "Dra. Ruiz" << true;
    }
    void nameAndSignatureStayTogether()
    {
        QFETCH(QString, secondName);
        QFETCH(bool, signatureKept);
        FirmaClienteController *pad = openPad();
        QVERIFY(giveName(pad, QStringLiteral("Dra. Ruiz")));
        QTRY_VERIFY(pad->ClientSignature->isVisible());
        draw(pad->ClientSignature);
        press(pad->SaveSignature);
        // The first save triggers build 2 before the pad is opened again.
        QVERIFY(waitForBuilds(*built, 2));
        const QString signature = key(InProgressSheet::FirmaCliente);

        pad = openPad();
        QVERIFY(pad);
        QVERIFY(giveName(pad, secondName));
        // Leaving through the back button after giving a name asks whether to skip the signature.
        QTRY_VERIFY(pad->backButton->isVisible());
        press(pad->backButton);
        QTRY_COMPARE(shelltest::alertSummary(),
            QStringLiteral(
                "Advertencia|¿Seguro que el cliente desea omitir la firma?|problem|Omitir firma,Firmar"));
        QVERIFY(shelltest::alert()->pressButton(QStringLiteral("Omitir firma")));
        QTRY_VERIFY(!screen->presentedViewController());

        QCOMPARE(key(InProgressSheet::ClienteName), secondName);
        QCOMPARE(key(InProgressSheet::FirmaCliente), signatureKept ? signature : QStringLiteral("<absent>"));
        // Leaving the pad rebuilds the preview (build 3) with the second name printed.
        QVERIFY(waitForBuilds(*built, 3));
        QVERIFY(pdfPages(screen->URLpath).first().contains(secondName));
    }

    void cancelWritesNothing()
    {
        FirmaClienteController *pad = openPad();
        QTest::keyClicks(nameField(pad), QStringLiteral("Dra. Ruiz"));
        // "Cancelar" closes the prompt without storing the typed name.
        QVERIFY(pad->alertVC1->pressButton(QStringLiteral("Cancelar")));
        QTRY_VERIFY(!screen->presentedViewController());
        QCOMPARE(key(InProgressSheet::ClienteName), QStringLiteral("<absent>"));
    }
};

NUV_TEST_MAIN(TestFirmaClienteController)
#include "tst_firmaclientecontroller.moc"
