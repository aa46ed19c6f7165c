/*
 * Checks how a service sheet and the data around it become placeholder values for the sheet page
 * and the photo annex, and how `fillTemplate` writes those values into a template. The helpers in
 * the anonymous namespace build a sheet with a few fields set and wrap it in `SheetPageSources`
 * with a fixed technician, client, moment and folio. They also draw a plain photo of any size. The
 * tests pass these to `sheetPagePlaceholders`, `annexPhoto` and `annexPlaceholders`, then compare
 * single values or the whole filled page. Each `_data` method supplies the rows for the test of
 * the same name without the suffix.
 */
#include "NuvTest.h"

#include "servicesheet/model/SheetPlaceholders.h"
#include "servicesheet/model/TemplateFill.h"
#include "technician/SignatureText.h"

#include <QBuffer>

namespace {

// Ciudad, Correctivo and Otro are left unset, so the rows below can check the empty and unmarked
// values while OtroTexto still holds text.
InProgressSheet fullSheet()
{
    using K = InProgressSheet;
    InProgressSheet s;
    s.setText(K::Empresa, QStringLiteral("Hospital Civil"));
    s.setText(K::Direccion, QStringLiteral("Av. Juárez 120"));
    s.setText(K::Estado, QStringLiteral("Jalisco"));
    s.setText(K::NumSerie, QStringLiteral("SN-77"));
    s.setText(K::OtroTexto, QStringLiteral("Calibración"));
    s.setText(K::Falla, QStringLiteral("No enciende"));
    s.setBoolean(K::Preventivo, true);
    s.setBoolean(K::Diagnostico, true);
    return s;
}

SheetPageSources sources(const InProgressSheet &sheet)
{
    SheetPageSources s;
    s.sheet = sheet;
    s.name = QStringLiteral("Juan");
    s.apellido = QStringLiteral("Pérez");
    s.clienteName = QStringLiteral("Dra. Ruiz");
    // A single-digit hour and minute make the rows show `#D#` 7, `#M#` 3, `#A#` 2019 and `#HORA#`
    // 9:05, which tests the minute padding.
    s.now = QDateTime(QDate(2019, 3, 7), QTime(9, 5));
    s.folio = QStringLiteral("JP0042");
    return s;
}

// A solid fill is enough, since the photo tests look only at sizes and at whether the photo
// decodes.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

} // namespace

// What the two page templates are filled with, and the one-pass filling itself.
class TestSheetPlaceholders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillIsOnePass_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("page");

        // The value of `#FALLA#` itself holds known placeholders, and they come out literally. A
        // value that has been written in is not scanned again.
        QTest::newRow("typed placeholder stays") << "<p>#FALLA#</p><p>#FOLIO#</p>"
                                                 << "<p>ver #FOLIO# y #EMPRESA#</p><p>JP0042</p>";
        // A CSS colour also starts with a hash, but only keys found in the map are replaced, so
        // the colour stays.
        QTest::newRow("colours stay") << "<td style=\"color:#1f3a5f\">#FOLIO#</td>"
                                      << "<td style=\"color:#1f3a5f\">JP0042</td>";
        // `#NADA#` is not a key, so only its first hash is passed over. Its closing hash then
        // opens `#FOLIO#`, which gives `#NADA` followed by `JP0042`.
        QTest::newRow("unknown before known") << "#NADA#FOLIO#"
                                              << "#NADAJP0042";
        QTest::newRow("side by side") << "#D#/#M#"
                                      << "7/3";
        QTest::newRow("no value stays") << "<img src=\"#IMAGE#\">"
                                        << "<img src=\"#IMAGE#\">";
        // A hash with no closing hash after it is copied as it is.
        QTest::newRow("lone hash at the end") << "100% #"
                                              << "100% #";
    }
    void fillIsOnePass()
    {
        QFETCH(QString, templateText);
        QFETCH(QString, page);
        // The keys include their hashes. `#IMAGE#` and `#NADA#` are left out so the rows can check
        // that text with no value stays.
        const PlaceholderValues values { { QStringLiteral("#FALLA#"),
                                             QStringLiteral("ver #FOLIO# y #EMPRESA#") },
            { QStringLiteral("#FOLIO#"), QStringLiteral("JP0042") },
            { QStringLiteral("#EMPRESA#"), QStringLiteral("X") },
            { QStringLiteral("#D#"), QStringLiteral("7") }, { QStringLiteral("#M#"), QStringLiteral("3") } };
        QCOMPARE(fillTemplate(templateText, values), page);
    }

    void typedTextPrintsAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("html");
        QTest::newRow("markup") << "A&B <Norte>"
                                << "A&amp;B &lt;Norte&gt;";
        QTest::newRow("quotes") << "Equipo \"B\""
                                << "Equipo &quot;B&quot;";
        // Both `\n` and `\r\n` become one `<br>` each, so a Windows line break does not print
        // twice.
        QTest::newRow("line breaks") << "uno\ndos\r\ntres"
                                     << "uno<br>dos<br>tres";
        QTest::newRow("accents") << "Diagnóstico"
                                 << "Diagnóstico";
    }
    void typedTextPrintsAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, html);
        QCOMPARE(htmlText(typed), html);
        InProgressSheet sheet;
        sheet.setText(InProgressSheet::Empresa, typed);
        // The page table passes typed fields through the same escaping as `htmlText`.
        QCOMPARE(sheetPagePlaceholders(sources(sheet)).value(QStringLiteral("#EMPRESA#")), html);
    }

    void sheetPageTable_data()
    {
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("value");

        QTest::newRow("day") << "#D#"
                             << "7";
        QTest::newRow("month") << "#M#"
                               << "3";
        QTest::newRow("year") << "#A#"
                              << "2019";
        QTest::newRow("hour, two-digit minute") << "#HORA#"
                                                << "9:05";
        // The name and the surname are joined with one space.
        QTest::newRow("technician") << "#NOMBRESERVICIO#"
                                    << "Juan Pérez";
        QTest::newRow("client") << "#NOMBRECLIENTE#"
                                << "Dra. Ruiz";
        QTest::newRow("serial") << "#SERIE#"
                                << "SN-77";
        // A marked box prints "X" and an unmarked one prints an empty string.
        QTest::newRow("preventive marked") << "#PR#"
                                           << "X";
        QTest::newRow("corrective unmarked") << "#CO#"
                                             << "";
        QTest::newRow("diagnosis marked") << "#DI#"
                                          << "X";
        QTest::newRow("other unmarked") << "#OT#"
                                        << "";
        // fullSheet has text in OtroTexto but does not mark Otro, so `#OTROD#` stays empty until
        // the box is marked (see otherMarkedShowsItsText).
        QTest::newRow("other text hidden while unmarked") << "#OTROD#"
                                                          << "";
        QTest::newRow("empty text") << "#CIUDAD#"
                                    << "";
        QTest::newRow("folio") << "#FOLIO#"
                               << "JP0042";
    }
    void sheetPageTable()
    {
        QFETCH(QString, placeholder);
        QFETCH(QString, value);
        const PlaceholderValues values = sheetPagePlaceholders(sources(fullSheet()));
        // `value()` also returns an empty string for a missing key. This check keeps the rows that
        // expect "" from passing when the key is absent.
        QVERIFY2(values.contains(placeholder), qPrintable(placeholder));
        QCOMPARE(values.value(placeholder), value);
    }

    void otherMarkedShowsItsText()
    {
        InProgressSheet sheet = fullSheet();
        sheet.setBoolean(InProgressSheet::Otro, true);
        const PlaceholderValues values = sheetPagePlaceholders(sources(sheet));
        QCOMPARE(values.value(QStringLiteral("#OT#")), QStringLiteral("X"));
        QCOMPARE(values.value(QStringLiteral("#OTROD#")), QStringLiteral("Calibración"));
    }

    void fontSizeLimits_data()
    {
        QTest::addColumn<QString>("direccion");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("fontDir");
        QTest::addColumn<QString>("fontEstado");

        // 30 characters of address keep 14px and 31 drop to 8px. 10 characters of state keep 15px
        // and 11 drop to 12px.
        QTest::newRow("30 and 10") << QString(30, 'a') << QString(10, 'b') << "14px"
                                   << "15px";
        QTest::newRow("31 and 11") << QString(31, 'a') << QString(11, 'b') << "8px"
                                   << "12px";
        // "é" written as e and a combining accent is one character to the eye.
        const QString e = QStringLiteral("e\u0301");
        // Each `e` plus combining accent is two UTF-16 units, so 30 of them take 60 units. The
        // 14px result shows the length is counted in visible characters.
        QTest::newRow("combining accents count once") << e.repeated(30) << e.repeated(10) << "14px"
                                                      << "15px";
        // Empty text gets the larger sizes.
        QTest::newRow("empty") << ""
                               << ""
                               << "14px"
                               << "15px";
    }
    void fontSizeLimits()
    {
        QFETCH(QString, direccion);
        QFETCH(QString, estado);
        QFETCH(QString, fontDir);
        QFETCH(QString, fontEstado);
        InProgressSheet sheet;
        sheet.setText(InProgressSheet::Direccion, direccion);
        sheet.setText(InProgressSheet::Estado, estado);
        const PlaceholderValues values = sheetPagePlaceholders(sources(sheet));
        QCOMPARE(values.value(QStringLiteral("#FONTDIR#")), fontDir);
        QCOMPARE(values.value(QStringLiteral("#FONTESTADO#")), fontEstado);
    }

    // A signature that is not there leaves its placeholder in the page; one that is fills it.
    void signaturesFillOnlyWhenPresent()
    {
        SheetPageSources s = sources(fullSheet());
        const QString page = QStringLiteral("[#IMAGE#][#IMAGECLIENT#]");
        // Without signatures, none of the page's values matches either signature placeholder.
        QCOMPARE(fillTemplate(page, sheetPagePlaceholders(s)), page);

        s.firmaCliente = SignatureText::fromImage(photo(20, 10));
        // The technician's signature text is written into the page exactly as it is set.
        s.firmaTecnico = QStringLiteral("QUJD");
        const QString filled = fillTemplate(page, sheetPagePlaceholders(s));
        QCOMPARE(filled, QStringLiteral("[QUJD][%1]").arg(s.firmaCliente));
    }

    void photoFitsTheSquare_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("shown");
        // The longer side is scaled to the square side and the shorter side in proportion:
        // 1000×500 gives 230×115.
        QTest::newRow("wide") << QSize(1000, 500) << QSize(230, 115);
        QTest::newRow("tall") << QSize(500, 1000) << QSize(115, 230);
        QTest::newRow("square") << QSize(640, 640) << QSize(230, 230);
        // Photos smaller than the square are scaled up too: 100×50 gives 230×115.
        QTest::newRow("small is enlarged") << QSize(100, 50) << QSize(230, 115);
        // 1200 × 230 / 1600 = 172.5, which is rounded to 173.
        QTest::newRow("camera 4:3") << QSize(1600, 1200) << QSize(230, 173);
    }
    void photoFitsTheSquare()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, shown);
        QCOMPARE(fitInSquare(size, annexPhotoSide), shown);
        // From pixels, and from a photo file decoded straight at its printed size.
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(photo(size.width(), size.height()).save(&buffer, "JPEG", 90));
        // The JPEG was just written, so the buffer must be rewound. Otherwise `annexPhoto` would
        // read from its end and find no image.
        buffer.seek(0);
        // The pixel overload and the device overload must give the same display size and scale.
        for (const AnnexPhoto &p : { annexPhoto(photo(size.width(), size.height())), annexPhoto(&buffer) }) {
            QCOMPARE(p.displaySize, shown);
            // Three image pixels to each page pixel, so the photo stays sharp on paper.
            QImage decoded;
            // `base64` holds the JPEG as Latin-1 text, so it is decoded back to bytes before
            // loading.
            QVERIFY(decoded.loadFromData(QByteArray::fromBase64(p.base64.toLatin1()), "JPEG"));
            QCOMPARE(decoded.size(), shown * annexPhotoScale);
        }
    }

    void nullPhotoIsSkipped()
    {
        // A null image and bytes that are not an image both give an empty `base64`.
        QVERIFY(annexPhoto(QImage()).base64.isEmpty());
        QByteArray notAPhoto("hola");
        QBuffer buffer(&notAPhoto);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(annexPhoto(&buffer).base64.isEmpty());
    }

    // Photos fill their own placeholders; those of photos not taken stay in the annex.
    void annexTakesPhotosInOrder()
    {
        QList<AnnexPhoto> photos;
        // The photos are 100×100 and 200×100, so they show as 230×230 and 230×115.
        for (int i = 0; i < 2; ++i)
            photos << annexPhoto(photo(100 + i * 100, 100));
        // The values are keyed by the photo's position in the list: `#IMAGE0#`, `#IMAGEW0#`,
        // `#IMAGEH0#`, and so on.
        const PlaceholderValues values = annexPlaceholders(
            QDateTime(QDate(2019, 12, 25), QTime(14, 30)), QStringLiteral("JP0042"), photos);
        const QString page = fillTemplate(
            QStringLiteral("#D#-#M#-#A# #FOLIO# [#IMAGEW0#x#IMAGEH0#] [#IMAGEW1#x#IMAGEH1#] [#IMAGE2#]"),
            values);
        // There are only two photos, so `#IMAGE2#` has no value and stays.
        QCOMPARE(page, QStringLiteral("25-12-2019 JP0042 [230x230] [230x115] [#IMAGE2#]"));
        QCOMPARE(values.value(QStringLiteral("#IMAGE0#")), photos.at(0).base64);
    }
};

NUV_TEST_MAIN(TestSheetPlaceholders)
#include "tst_sheetplaceholders.moc"
