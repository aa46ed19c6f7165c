#include "NuvTest.h"

#include "documents/model/QrCodeKey.h"
#include "platform/cloud/backend/TreePath.h"
#include "servicesheet/model/EmpresaKey.h"

namespace {

// A web address of `length` characters whose path is mostly dots and slashes, so that its
// escaped form alone would be far longer than a key may be.
QString longWebAddress(int length, const QString &tail = {})
{
    QString address = QStringLiteral("https://etiquetas.example/eq");
    while (address.size() + tail.size() < length)
        address += QStringLiteral("/a.b");
    return (address + tail).left(length);
}

} // namespace

class TestQrCodeKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every code gets a key the database takes as one node (never a deeper or another path), and
    // the key gives the code back. A code that is a key already keeps it, so existing links stay.
    void everyCodeHasOneSafeKeyThatGivesItBack_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("keptAsItIs");
        QTest::newRow("plain label") << "EQ-000123" << true;
        QTest::newRow("spaces and accents") << "Bomba Ñandú 7" << true;
        QTest::newRow("percent sign alone") << "50%off" << true;
        QTest::newRow("web address") << "https://etiquetas.example/eq/77?a=1#x" << false;
        QTest::newRow("dot") << "SN.77" << false;
        QTest::newRow("parent path") << ".." << false;
        QTest::newRow("current path") << "." << false;
        QTest::newRow("slashes") << "/Servicio/Acme/Equipos" << false;
        QTest::newRow("database specials") << "a$b[c]d#" << false;
        QTest::newRow("control characters") << QStringLiteral("uno\ndos\ttres\x7f") << false;
        QTest::newRow("starts with the marker") << "~EQ1" << false;
        QTest::newRow("looks encoded") << "~%2F" << false;
        QTest::newRow("long plain label") << QString(700, QLatin1Char('x')) << true;
    }
    void everyCodeHasOneSafeKeyThatGivesItBack()
    {
        QFETCH(QString, code);
        QFETCH(bool, keptAsItIs);
        const QString key = qrCodeKey(code);
        QCOMPARE(validateRecordKey(key), QString());
        QCOMPARE(key == code, keptAsItIs);
        QCOMPARE(qrCodeFromKey(key), code);
    }

    void distinctCodesNeverShareAKey()
    {
        const QStringList codes { "a/b", "a.b", "a%2Fb", "~a%2Fb", "~a/b", "a~b", "a%2Eb", "~" };
        QSet<QString> keys;
        for (const QString &code : codes)
            keys.insert(qrCodeKey(code));
        QCOMPARE(keys.size(), codes.size());
    }

    void theEmptyCodeHasNoKey() { QCOMPARE(qrCodeKey(QString()), QString()); }

    // A label too long for a key as it is gets a key within the limit that belongs to it alone:
    // the readable start of the label and a fingerprint of all of it. The same label always gets
    // the same key, and the key still shows where the label leads.
    void aLongLabelGetsAShortKeyOfItsOwn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("400-character web address") << longWebAddress(400);
        QTest::newRow("several thousand characters") << longWebAddress(4000);
        QTest::newRow("plain text beyond the limit") << QString(800, QLatin1Char('x'));
        QTest::newRow("accents beyond the limit") << QString(400, QChar(u'ñ'));
    }
    void aLongLabelGetsAShortKeyOfItsOwn()
    {
        QFETCH(QString, code);
        const QString key = qrCodeKey(code);
        QCOMPARE(validateRecordKey(key), QString());
        QCOMPARE(platform::cloud::TreePath::keyProblem(key), QString());
        QCOMPARE(qrCodeKey(code), key);
        const QString shown = qrCodeFromKey(key);
        QVERIFY(shown.endsWith(QStringLiteral("…")));
        QVERIFY2(code.startsWith(shown.chopped(1)), qPrintable(shown));
        QVERIFY(shown.size() > 40);

        // Labels that differ only at their end, or by one character inside, keep apart, and none
        // meets the key of a short label.
        QSet<QString> keys { key };
        QString inside = code;
        inside[inside.size() / 2] = inside.at(inside.size() / 2) == u'z' ? u'y' : u'z';
        for (const QString &other :
            { code + QLatin1Char('1'), code.chopped(1), inside, shown, shown.chopped(1), code.left(100) })
            keys.insert(qrCodeKey(other));
        QCOMPARE(keys.size(), 7);
    }
};

NUV_TEST_MAIN(TestQrCodeKey)
#include "tst_qrcodekey.moc"
