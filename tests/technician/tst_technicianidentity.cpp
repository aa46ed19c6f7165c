/*
 * Tests the technician's identity as it is kept on the device, the database references to a user
 * record, and the folio prefix rules. Every test starts from emptied UserDefaults and reset
 * Database and CloudApp state, so nothing carries over between functions. The identity tests write
 * through TechnicianIdentity's setters and read back through its getters and through the raw
 * UserDefaults keys. The record tests write through DatabaseReference and read back with one
 * observed event. The prefix tests check folioPrefix and folioKeyPrefix against TreePath's rule
 * for valid keys.
 */
#include "NuvTest.h"

#include "platform/app/Paths.h"
#include "platform/cloud/CloudApp.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/backend/TreePath.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/FolioNumber.h"
#include "technician/FolioPrefix.h"
#include "technician/TechnicianIdentity.h"
#include "technician/UserRecord.h"

#include <QDir>

using namespace platform;
using namespace platform::cloud;

// The device copy of who the technician is, the path of the user record and the folio prefix.
class TestTechnicianIdentity : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Clearing the defaults first is what lets absentOrWrongKindReadsAsNothing expect every
        // getter to start empty.
        UserDefaults::standard().reset();
        Database::resetForTests();
        CloudApp::resetForTests();
    }

    void cleanup() { Database::resetForTests(); }

    void keysRoundTripAndSurviveARestart()
    {
        TechnicianIdentity::setName(QStringLiteral("María"));
        TechnicianIdentity::setApellido(QStringLiteral("Núñez"));
        TechnicianIdentity::setEmail(QStringLiteral("maria@taller.mx"));
        TechnicianIdentity::setPrefix(QStringLiteral("MN"));
        TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());
        // Synchronizing and then reloading makes the comparisons below read the stored values back
        // rather than the ones just set in memory.
        QVERIFY(UserDefaults::standard().synchronize());
        UserDefaults::standard().reload();

        QCOMPARE(TechnicianIdentity::name(), QStringLiteral("María"));
        QCOMPARE(TechnicianIdentity::apellido(), QStringLiteral("Núñez"));
        QCOMPARE(TechnicianIdentity::email(), QStringLiteral("maria@taller.mx"));
        QCOMPARE(TechnicianIdentity::prefix(), QStringLiteral("MN"));
        QCOMPARE(TechnicianIdentity::firmaUrl(), TechnicianIdentity::signatureFileUrl());
        // The keys are the ones the sheet screens read.
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("NameDefault")), QStringLiteral("María"));
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("ApellidoDefault")), QStringLiteral("Núñez"));
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("EmailDefault")),
            QStringLiteral("maria@taller.mx"));
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("Prefix")), QStringLiteral("MN"));
        QCOMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
    }

    void signatureFileIsImgFirmaInTheDocumentsDirectory()
    {
        // The path is the documents directory joined with the fixed name, and the URL is a local
        // file URL that maps back to exactly that path.
        QCOMPARE(
            TechnicianIdentity::signatureFilePath(), Paths::documentsDir() + QStringLiteral("/ImgFirma.png"));
        QVERIFY(TechnicianIdentity::signatureFileUrl().isLocalFile());
        QCOMPARE(
            TechnicianIdentity::signatureFileUrl().toLocalFile(), TechnicianIdentity::signatureFilePath());
    }

    void absentOrWrongKindReadsAsNothing()
    {
        // Getters test false when their key is absent.
        QVERIFY(!TechnicianIdentity::name());
        QVERIFY(!TechnicianIdentity::firmaUrl());
        UserDefaults::standard().setValue(QStringLiteral("NameDefault"), true);
        UserDefaults::standard().setValue(QStringLiteral("Prefix"), 12);
        // A bool stored under a name key and an int stored under the prefix key also read as
        // nothing: a value of the wrong type is not converted to text.
        QVERIFY(!TechnicianIdentity::name());
        QVERIFY(!TechnicianIdentity::prefix());
    }

    void onlyTheDevicesSignatureFileCounts_data()
    {
        QTest::addColumn<QString>("firmaUrl");
        QTest::addColumn<bool>("counts");
        QTest::newRow("absent") << QString() << false;
        QTest::newRow("the signature file") << QStringLiteral("<ours>") << true;
        QTest::newRow("same file, other spelling") << QStringLiteral("<ours-dotted>") << true;
        // A file URL elsewhere and a web URL ending in the same file name both count as no
        // signature file.
        QTest::newRow("another file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("not a file URL") << QStringLiteral("https://example.com/ImgFirma.png") << false;
    }

    void onlyTheDevicesSignatureFileCounts()
    {
        QFETCH(QString, firmaUrl);
        QFETCH(bool, counts);
        // The two marked rows become the device's own signature URL, once as built and once with a
        // "/./" segment, so matching must go by the cleaned path rather than by the spelling.
        if (firmaUrl == QStringLiteral("<ours>"))
            firmaUrl = TechnicianIdentity::signatureFileUrl().toString();
        else if (firmaUrl == QStringLiteral("<ours-dotted>"))
            firmaUrl
                = QUrl::fromLocalFile(Paths::documentsDir() + QStringLiteral("/./ImgFirma.png")).toString();
        // The absent row stores nothing at all, leaving FirmaURL unset.
        if (!firmaUrl.isEmpty())
            UserDefaults::standard().setValue(QStringLiteral("FirmaURL"), firmaUrl);
        // currentSignatureFile is empty unless the stored URL names the device's signature file;
        // when it does, it returns the plain path even for the dotted spelling.
        QCOMPARE(TechnicianIdentity::currentSignatureFile().isEmpty(), !counts);
        if (counts)
            QCOMPARE(TechnicianIdentity::currentSignatureFile(), TechnicianIdentity::signatureFilePath());
    }

    void identityKeysRemovedButNotTheSignatureKey()
    {
        TechnicianIdentity::setName(QStringLiteral("Ana"));
        TechnicianIdentity::setApellido(QStringLiteral("Soto"));
        TechnicianIdentity::setEmail(QStringLiteral("ana@taller.mx"));
        TechnicianIdentity::setPrefix(QStringLiteral("AS"));
        TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());
        UserDefaults::standard().setValue(QStringLiteral("Empresa"), QStringLiteral("Acme"));
        // Only the name, surname, email and prefix keys go: the signature URL and unrelated keys
        // such as Empresa stay until removeFirmaUrl is called.
        TechnicianIdentity::removeIdentityKeys();
        QVERIFY(!TechnicianIdentity::name());
        QVERIFY(!TechnicianIdentity::apellido());
        QVERIFY(!TechnicianIdentity::email());
        QVERIFY(!TechnicianIdentity::prefix());
        QVERIFY(TechnicianIdentity::firmaUrl());
        QCOMPARE(UserDefaults::standard().string(QStringLiteral("Empresa")), QStringLiteral("Acme"));
        TechnicianIdentity::removeFirmaUrl();
        QVERIFY(!TechnicianIdentity::firmaUrl());
    }

    void userRecordPathTakesTheIdentifierAsOneKey_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("path");
        // The identifier must stand as exactly one key under /Users: an empty one, or one holding
        // a slash, "..", or a dot, gives an invalid reference instead of a path.
        QTest::newRow("identifier") << QStringLiteral("aB3dE5gH7jK9mN1pQ3sT5vX7zA9c")
                                    << QStringLiteral("/Users/aB3dE5gH7jK9mN1pQ3sT5vX7zA9c");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("slashed") << QStringLiteral("abc/Firma") << QString();
        QTest::newRow("parent") << QStringLiteral("..") << QString();
        QTest::newRow("dotted") << QStringLiteral("a.b") << QString();
    }

    void userRecordPathTakesTheIdentifierAsOneKey()
    {
        QFETCH(QString, uid);
        QFETCH(QString, path);
        const DatabaseReference ref = UserRecord::reference(uid);
        // A reference is valid exactly when the row gives a path.
        QCOMPARE(ref.isValid(), !path.isEmpty());
        if (ref.isValid()) {
            QCOMPARE(ref.path(), path);
            QCOMPARE(UserRecord::child(uid, UserRecord::firmaKey).path(), path + QStringLiteral("/Firma"));
        } else {
            // A child of an invalid record is invalid too, so appending a key such as Firma cannot
            // turn an invalid identifier into a usable path.
            QVERIFY(!UserRecord::child(uid, UserRecord::firmaKey).isValid());
        }
    }

    void invalidRecordReferenceWritesNothing()
    {
        int code = -1;
        // A write through an invalid reference reports InvalidPath through its callback.
        UserRecord::reference(QString()).setValue(
            UserRecord::registrationNode(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")),
            [&](const CloudError &e) { code = e.code; });
        QTRY_COMPARE(code, int(CloudError::InvalidPath));
        bool seen = false;
        QVariant users;
        // Reading /Users afterwards and finding no value shows that the refused write stored
        // nothing anywhere under it.
        Database::database()
            .reference(QStringLiteral("Users"))
            .observeSingleEvent(this, [&](const DataSnapshot &s) {
                seen = true;
                users = s.value();
            });
        QTRY_VERIFY(seen);
        QVERIFY(!users.isValid());
    }

    void registrationNodeHoldsExactlyTheFourTexts()
    {
        const QVariantMap node = UserRecord::registrationNode(
            QStringLiteral("Élida"), QStringLiteral("soto"), QStringLiteral("ÉS"));
        const QVariantMap expected { { QStringLiteral("Nombre"), QStringLiteral("Élida") },
            { QStringLiteral("Apellido"), QStringLiteral("soto") },
            { QStringLiteral("Folio"), QStringLiteral("0") },
            { QStringLiteral("Prefix"), QStringLiteral("ÉS") } };
        QCOMPARE(node, expected);
        // Every value is a string, Folio included: "0", not the number 0.
        for (const QVariant &v : node)
            QCOMPARE(v.typeId(), QMetaType::QString);
    }

    void registrationWriteReplacesTheWholeNode()
    {
        const DatabaseReference ref = UserRecord::reference(QStringLiteral("uid1"));
        int done = 0;
        // The first node holds a Firma and a Folio. After the second setValue only the four
        // registration fields may remain, so the write replaces the node rather than merging into
        // it.
        ref.setValue(QVariantMap { { QStringLiteral("Firma"), QStringLiteral("old") },
                         { QStringLiteral("Folio"), QStringLiteral("12") } },
            [&](const CloudError &) { ++done; });
        ref.setValue(
            UserRecord::registrationNode(QStringLiteral("Ana"), QStringLiteral("Soto"), QStringLiteral("AS")),
            [&](const CloudError &) { ++done; });
        // Both callbacks must have run before the read, so the read sees the state after the
        // second write.
        QTRY_COMPARE(done, 2);
        QVariant value;
        bool seen = false;
        ref.observeSingleEvent(this, [&](const DataSnapshot &s) {
            seen = true;
            value = s.value();
        });
        QTRY_VERIFY(seen);
        QCOMPARE(value.toMap(),
            UserRecord::registrationNode(
                QStringLiteral("Ana"), QStringLiteral("Soto"), QStringLiteral("AS")));
    }

    void prefixIsTheUpperCaseFirstCharacters_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prefix");
        // Each name gives its first letter upper-cased and composed: "maría núñez" gives MN.
        QTest::newRow("accented surname")
            << QStringLiteral("maría") << QStringLiteral("núñez") << QStringLiteral("MN");
        QTest::newRow("accented both")
            << QStringLiteral("ángel") << QStringLiteral("ñuño") << QStringLiteral("ÁÑ");
        QTest::newRow("capital accent")
            << QStringLiteral("Élida") << QStringLiteral("soto") << QStringLiteral("ÉS");
        // Letters only: what comes before the first letter of a name is no initial.
        QTest::newRow("leading space")
            << QStringLiteral(" ana") << QStringLiteral("soto") << QStringLiteral("AS");
        // Digits before the first letter are skipped, so "1Juan" and "2Pérez" give JP; names with
        // no letter at all give an empty prefix.
        QTest::newRow("digits") << QStringLiteral("1Juan") << QStringLiteral("2Pérez")
                                << QStringLiteral("JP");
        QTest::newRow("no letter at all") << QStringLiteral("123") << QStringLiteral("4-5") << QString();
        // A combining mark with no letter before it is skipped rather than taken as an initial.
        QTest::newRow("a mark with no letter under it")
            << QStringLiteral("\u0301ana") << QStringLiteral("soto") << QStringLiteral("AS");
        // One form however the accents were typed: composed.
        QTest::newRow("combining accents typed")
            << QStringLiteral("e\u0301lida") << QStringLiteral("o\u0308rtiz") << QStringLiteral("ÉÖ");
        QTest::newRow("accents typed both ways")
            << QStringLiteral("a\u0301ngel") << QStringLiteral("ñuño") << QStringLiteral("ÁÑ");
        // An x with an acute has no single composed character, so the mark stays after the
        // upper-case X.
        QTest::newRow("accent with no composed form")
            << QStringLiteral("x\u0301") << QStringLiteral("soto") << QStringLiteral("X\u0301S");
        // Of the forty marks, one composes with the a into Á, and only thirty of the remaining
        // thirty-nine are kept.
        QTest::newRow("accents past thirty are dropped")
            << QStringLiteral("a") + QString(40, QChar(0x0301)) << QStringLiteral("soto")
            << QStringLiteral("Á") + QString(30, QChar(0x0301)) + QStringLiteral("S");
        // A letter outside the basic plane takes two UTF-16 units and is kept whole.
        QTest::newRow("character outside the basic plane")
            << QStringLiteral("\U0001D4D0na") << QStringLiteral("soto") << QStringLiteral("\U0001D4D0S");
        // ß upper-cases to two letters, yet only the first S is kept, so each name gives exactly
        // one initial.
        QTest::newRow("sharp s grows")
            << QStringLiteral("ßara") << QStringLiteral("lópez") << QStringLiteral("SL");
        // An empty first name gives nothing, and the surname alone gives X.
        QTest::newRow("empty pieces") << QString() << QStringLiteral("x") << QStringLiteral("X");
        // Every folio is a database key: what a key cannot hold is no initial.
        for (const char *c : { ".", "#", "$", "[", "]", "/" })
            QTest::addRow("first name starting with %s", c) << QString::fromLatin1(c) + QStringLiteral("ana")
                                                            << QStringLiteral("ruiz") << QStringLiteral("AR");
        QTest::newRow("surname starting with a dot")
            << QStringLiteral("ana") << QStringLiteral(".ruiz") << QStringLiteral("AR");
        // No character of "./#" may be an initial, so only the surname's R remains.
        QTest::newRow("nothing a key can hold")
            << QStringLiteral("./#") << QStringLiteral("ruiz") << QStringLiteral("R");
        // A zero-width joiner after the letter is not carried into the initial.
        QTest::newRow("a joiner after the letter")
            << QStringLiteral("a\u200Dna") << QStringLiteral("ruiz") << QStringLiteral("AR");
        // A leading tab is skipped like the space and the digits.
        QTest::newRow("control character")
            << QStringLiteral("\tana") << QStringLiteral("ruiz") << QStringLiteral("AR");
    }

    void prefixIsTheUpperCaseFirstCharacters()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prefix);
        QCOMPARE(folioPrefix(first, last), prefix);
        // Every prefix the rule makes must give a valid key once a folio number is attached to it.
        QVERIFY(platform::cloud::TreePath::isValidKey(folioText(prefix, 1)));
        QCOMPARE(folioKeyPrefix(prefix), prefix); // a prefix made by the rule is kept as it is
    }

    // A prefix stored before the rule above (or written by hand) still numbers folios the database
    // can take: it loses only what a key cannot hold.
    void folioKeyPrefixKeepsWhatAKeyCanHold_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("used");
        QTest::newRow("valid") << QStringLiteral("JP") << QStringLiteral("JP");
        // A leading space survives, because only the characters a key cannot hold are removed.
        QTest::newRow("leading space") << QStringLiteral(" S") << QStringLiteral(" S");
        QTest::newRow("accents") << QStringLiteral("ÁÑ") << QStringLiteral("ÁÑ");
        // Made by an earlier rule: kept as printed on the technician's earlier folios.
        QTest::newRow("digits") << QStringLiteral("12") << QStringLiteral("12");
        QTest::newRow("decomposed accents")
            << QStringLiteral("A\u0301N\u0303") << QStringLiteral("A\u0301N\u0303");
        // The dot, #, $, [, ] and / are dropped wherever they stand, so "#A/B$[]" becomes AB and
        // ".P" becomes P.
        QTest::newRow("leading dot") << QStringLiteral(".P") << QStringLiteral("P");
        QTest::newRow("several") << QStringLiteral("#A/B$[]") << QStringLiteral("AB");
        // An empty stored prefix stays empty, and the folio number alone still makes a valid key.
        QTest::newRow("empty") << QString() << QString();
    }
    void folioKeyPrefixKeepsWhatAKeyCanHold()
    {
        QFETCH(QString, stored);
        QFETCH(QString, used);
        QCOMPARE(folioKeyPrefix(stored), used);
        // Whatever is stored, the kept part with folio 42 attached must be a valid key.
        QVERIFY(platform::cloud::TreePath::isValidKey(folioText(folioKeyPrefix(stored), 42)));
    }
};

NUV_TEST_MAIN(TestTechnicianIdentity)
#include "tst_technicianidentity.moc"
