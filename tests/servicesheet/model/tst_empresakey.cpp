/*
 * Checks the mapping between company names and the keys they are stored under, in which each "."
 * becomes ":" and turns back for display, and the checks that refuse company names and serial
 * numbers that cannot serve as record keys. Data rows feed keyAndDisplay and keyCheck. Each
 * validator accepts by returning an empty message. keyCheck also confirms that validateRecordKey
 * agrees with the field validators, applied to the converted company key and to the raw serial.
 */
#include "NuvTest.h"

#include "servicesheet/model/EmpresaKey.h"

class TestEmpresaKey : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is a round trip: the key made from the name, then the name shown back from that
    // key. The empty row checks that an empty name gives an empty key and returns unchanged.
    void keyAndDisplay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("dots become colons") << "Acme S.A."
                                            << "Acme S:A:";
        QTest::newRow("no dots") << "Ñandú y Cía"
                                 << "Ñandú y Cía";
        QTest::newRow("only dots") << "..."
                                   << ":::";
        QTest::newRow("empty") << ""
                               << "";
    }

    void keyAndDisplay()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(empresaKey(name), key);
        QCOMPARE(empresaKeyForDisplay(key), name);
    }

    void aNameWithColonsDoesNotComeBack()
    {
        // Shown keys turn every ":" into ".": a typed ":" cannot be told from a replaced ".".
        QCOMPARE(empresaKeyForDisplay(empresaKey("Taller 10:30")), QStringLiteral("Taller 10.30"));
    }

    // A true flag means the validator returns an empty message. The last row shows why the two
    // fields differ: a company's "." is turned into ":" before the key is checked, while a serial
    // number is used as the key unchanged, so its "." is refused.
    void keyCheck_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("companyOk");
        QTest::addColumn<bool>("serialOk");
        QTest::newRow("plain") << "Acme S.A."
                               << "SN-001" << true << true;
        QTest::newRow("accents and spaces") << "Ñandú y Cía."
                                            << "A 1 ñ" << true << true;
        QTest::newRow("empty") << ""
                               << "" << false << false;
        QTest::newRow("slash") << "Acme/Sur"
                               << "7/B" << false << false;
        QTest::newRow("hash") << "Acme #2"
                              << "#12" << false << false;
        QTest::newRow("dollar") << "$Acme"
                                << "12$" << false << false;
        QTest::newRow("brackets") << "Acme [MX]"
                                  << "A[1]" << false << false;
        QTest::newRow("tab") << "Acme\tSur"
                             << "SN\t1" << false << false;
        QTest::newRow("new line") << "Acme\n"
                                  << "\nSN" << false << false;
        QTest::newRow("delete character")
            << QString("Acme") + QChar(0x7f) << QString("SN") + QChar(0x85) << false << false;
        QTest::newRow("dot: replaced in a name, kept in a serial") << "Acme."
                                                                   << "SN.1" << true << false;
    }

    // Checking the typed texts and the keys built from them side by side keeps the two in step: a
    // company name or serial the field validator passes must also pass as a record key, and one it
    // refuses must fail there too.
    void keyCheck()
    {
        QFETCH(QString, company);
        QFETCH(QString, serial);
        QFETCH(bool, companyOk);
        QFETCH(bool, serialOk);
        QCOMPARE(validateCompanyName(company).isEmpty(), companyOk);
        QCOMPARE(validateSerialNumber(serial).isEmpty(), serialOk);
        QCOMPARE(validateRecordKey(empresaKey(company)).isEmpty(), companyOk);
        QCOMPARE(validateRecordKey(serial).isEmpty(), serialOk);
    }

    // Empty input gets a message asking for the field; a forbidden character gets a message
    // checked only for the phrase naming the field, not for the characters it lists.
    void messagesSayWhatIsWrong()
    {
        QCOMPARE(validateCompanyName(""), QStringLiteral("Escribe el nombre de la empresa."));
        QCOMPARE(validateSerialNumber(""), QStringLiteral("Escribe el número de serie del equipo."));
        QVERIFY(validateCompanyName("A/B").contains("El nombre de la empresa no puede contener"));
        QVERIFY(validateSerialNumber("A.B").contains("El número de serie no puede contener"));
    }
};

NUV_TEST_MAIN(TestEmpresaKey)
#include "tst_empresakey.moc"
