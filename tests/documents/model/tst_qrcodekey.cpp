#include "NuvTest.h"

#include "documents/model/QrCodeKey.h"
#include "servicesheet/model/EmpresaKey.h"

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
};

NUV_TEST_MAIN(TestQrCodeKey)
#include "tst_qrcodekey.moc"
