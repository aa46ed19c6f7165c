/*
 * Checks SignatureText, which turns signature bytes into base64 text in lines and back. Decoding
 * skips characters outside the base64 alphabet and gives nothing for text that is not base64.
 * fromImage and toImage carry a drawn image through PNG data and that text. Each data function
 * feeds rows to the test of the same name, and drawing() supplies a fixed image so that the round
 * trip can be compared pixel for pixel.
 */
#include "NuvTest.h"

#include "technician/SignatureText.h"

#include <QPainter>

// The text form of a signature image: 64-character base64 lines with CR LF between them, read back
// whatever the line ends.
class TestSignatureText : public QObject
{
    Q_OBJECT

    static QImage drawing()
    {
        // A transparent background under one thick black stroke gives both clear and opaque
        // pixels, so the round trip only compares equal if the alpha channel survives.
        QImage image(120, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(10, 30, 110, 8);
        return image;
    }

private Q_SLOTS:
    void encodesIn64CharacterLinesWithCrLf_data()
    {
        // The line lengths follow from base64 making 4 characters out of each 3 bytes, padded: 10
        // bytes give 16 characters, 48 give exactly 64, 49 give 68 (64 then 4), and 130 give 176
        // (64, 64, 48).
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QList<int>>("lineLengths");
        QTest::newRow("empty") << 0 << QList<int> {};
        QTest::newRow("short line") << 10 << QList<int> { 16 };
        QTest::newRow("exactly one line") << 48 << QList<int> { 64 };
        QTest::newRow("one line and one character") << 49 << QList<int> { 64, 4 };
        QTest::newRow("three lines") << 130 << QList<int> { 64, 64, 48 };
    }

    void encodesIn64CharacterLinesWithCrLf()
    {
        QFETCH(int, bytes);
        QFETCH(QList<int>, lineLengths);
        QByteArray data;
        // The bytes come from i * 37 + 11 cut to a char, which varies them rather than repeating
        // one value.
        for (int i = 0; i < bytes; ++i)
            data.append(char(i * 37 + 11));
        const QString text = SignatureText::encode(data);
        QVERIFY(!text.endsWith(QLatin1Char('\n')));
        // n lines have n - 1 breaks between them; qMax keeps the empty row at zero rather than -1.
        QCOMPARE(text.count(QLatin1Char('\n')), qMax(0, int(lineLengths.size()) - 1));
        QCOMPARE(text.count(QLatin1Char('\r')), text.count(QLatin1Char('\n')));
        // Splitting an empty string would give one empty line, which the empty row's empty list
        // would not match.
        const QStringList lines = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
        QList<int> lengths;
        for (const QString &line : lines)
            lengths << int(line.size());
        QCOMPARE(lengths, lineLengths);
        // With the CR LF pairs removed, the text must equal plain base64 of the data, so the
        // encoder adds nothing besides the breaks.
        QCOMPARE(QString(text).remove(QStringLiteral("\r\n")), QString::fromLatin1(data.toBase64()));
        // Decoding is only checked for non-empty data, because empty text decodes to nothing
        // rather than to an empty array.
        if (bytes > 0)
            QCOMPARE(SignatureText::decode(text), std::optional<QByteArray>(data));
    }

    void decodingSkipsCharactersOutsideTheAlphabet_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("plain") << QStringLiteral("SG9sYQ==") << QByteArray("Hola");
        QTest::newRow("crlf") << QStringLiteral("SG9s\r\nYQ==") << QByteArray("Hola");
        QTest::newRow("lf and spaces") << QStringLiteral(" SG9s\nYQ== \n") << QByteArray("Hola");
        // A star, a dash, a tab and a non-ASCII letter are all dropped, and the remaining
        // characters still decode to the same four bytes.
        QTest::newRow("stray marks") << QStringLiteral("S*G9s-Y\tQ==ñ") << QByteArray("Hola");
    }

    void decodingSkipsCharactersOutsideTheAlphabet()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, data);
        QCOMPARE(SignatureText::decode(text), std::optional<QByteArray>(data));
    }

    void textThatIsNoBase64DecodesToNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n");
        // Padding that is followed by more characters makes the whole text undecodable, not just
        // its tail.
        QTest::newRow("padding in the middle") << QStringLiteral("SG==9sYQ==");
        // Five characters cannot form whole groups of four.
        QTest::newRow("truncated") << QStringLiteral("SG9sY");
    }

    void textThatIsNoBase64DecodesToNothing()
    {
        QFETCH(QString, text);
        QVERIFY(!SignatureText::decode(text));
        // The same text also gives a null image.
        QVERIFY(SignatureText::toImage(text).isNull());
    }

    void imageRoundTripKeepsEveryPixel()
    {
        const QImage image = drawing();
        const QString text = SignatureText::fromImage(image);
        QVERIFY(text.startsWith(QStringLiteral("iVBORw0KGgo"))); // PNG signature
        QVERIFY(text.contains(QStringLiteral("\r\n")));
        const QImage back = SignatureText::toImage(text);
        QCOMPARE(back.size(), image.size());
        QVERIFY(back.hasAlphaChannel());
        // Converting back to the drawing's own premultiplied format makes the comparison exact,
        // whatever format the PNG loader returns.
        QCOMPARE(back.convertToFormat(QImage::Format_ARGB32_Premultiplied), image);
    }

    void base64ThatIsNoImageGivesANullImage()
    {
        // Valid base64 of bytes that are not an image still gives a null image, and a null image
        // gives no PNG data.
        QVERIFY(SignatureText::toImage(SignatureText::encode("not an image")).isNull());
        QVERIFY(SignatureText::pngData(QImage()).isEmpty());
    }
};

NUV_TEST_MAIN(TestSignatureText)
#include "tst_signaturetext.moc"
