/*
 * Drives the profile screen inside a test app. Each test starts on a fresh device with one account
 * signed in, writes that account's record under Users/<uid> with put(), and opens the profile. It
 * then checks the labels, the stored identity keys, the signature file and the shown image.
 * cleanup() destroys the app, ends the technician session and clears queued file and sign-in
 * failures, so no observer or injected fault carries into the next test.
 */
#include "AccountFixture.h"
#include "ShownWhole.h"

#include "account/LoggedInViewController.h"
#include "account/PerfilViewController.h"
#include "common/AspectImageView.h"
#include "platform/ui/ShrinkLabel.h"
#include "technician/TechnicianSession.h"

#include <QSignalSpy>
#include <QToolButton>

using namespace accounttest;

// The profile rebuilds the device's identity from the account and the user record, and the
// log-out takes all of it away again.
class TestLoggedInViewController : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;
    // The address signed in by init(); it is expected on the email label even when the record
    // holds no values.
    const QString email = QStringLiteral("maria.nunez@taller.mx");
    // The account id from signIn(); every record path in these tests is built from it.
    QString uid;

    LoggedInViewController *openProfile()
    {
        return openInFront<LoggedInViewController>(*app, accountscreens::profile);
    }

    // Joins the three labels with '|' so that one comparison covers name, surname and email. Empty
    // labels show as adjacent bars, as in "||" followed by the address.
    static QString labels(LoggedInViewController *p)
    {
        return p->NameLbl->text() + QLatin1Char('|') + p->apellidoLbl->text() + QLatin1Char('|')
            + p->EmailLbl->text();
    }

    // A QVERIFY failure here returns only from this helper, so callers go on to check the outcome
    // themselves.
    void logOut(LoggedInViewController *profile)
    {
        auto *button = profile->findChild<QAbstractButton *>(QStringLiteral("LogOutButton"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private Q_SLOTS:
    void init()
    {
        freshDevice();
        app = std::make_unique<shelltest::App>();
        uid = signIn(email);
        // An empty uid means the sign-in failed; the record paths would then be wrong.
        QVERIFY(!uid.isEmpty());
    }

    void cleanup()
    {
        app.reset();
        TechnicianSession::end();
        FileOps::resetFailures();
        Auth::seam().reset();
    }

    void firstVisitFillsEveryMissingKeyFromTheRecord()
    {
        const QImage firma = drawing(20);
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"), firma)));

        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        // The profile sets the delegate's orientation lock to 2 as soon as it opens, before any
        // record has arrived.
        QCOMPARE(app->delegate.orientationLock, 2u);
        // QTRY_ waits for the record to be read. Once Prefix has arrived, the other keys are
        // compared without waiting.
        QTRY_COMPARE(labels(profile), QStringLiteral("María|Núñez|") + email);
        QTRY_COMPARE(key(QStringLiteral("Prefix")), QStringLiteral("MN"));
        QCOMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("María"));
        QCOMPARE(key(QStringLiteral("ApellidoDefault")), QStringLiteral("Núñez"));
        QCOMPARE(key(QStringLiteral("EmailDefault")), email);

        // The signature comes back as the file, under "FirmaURL", and on the screen.
        QTRY_COMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
        // Both images are converted to the drawing's format, because the decoded file may come
        // back in another pixel format.
        QCOMPARE(QImage::fromData(signatureFile()).convertToFormat(firma.format()), firma);
        QVERIFY(profile->FirmaImage->hasImage());
        QCOMPARE(profile->FirmaImage->image().convertToFormat(firma.format()), firma);
        // The hint is hidden once a signature is shown.
        QVERIFY(!profile->findChild<QLabel *>(QStringLiteral("signatureHint"))->isVisible());
    }

    void everyKeyPresentReadsNothingFromTheDatabase()
    {
        // The record's values differ from every key set below, so any value read from the database
        // would show up in the labels, the keys or the file.
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("Otro"), QStringLiteral("Nombre"), QStringLiteral("ON"), drawing(40))));
        TechnicianIdentity::setName(QStringLiteral("Ana"));
        TechnicianIdentity::setApellido(QStringLiteral("Soto"));
        TechnicianIdentity::setEmail(QStringLiteral("ana@taller.mx"));
        TechnicianIdentity::setPrefix(QStringLiteral("AS"));
        QVERIFY(writeSignatureFile(drawing(5)));
        TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());

        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QCOMPARE(labels(profile), QStringLiteral("Ana|Soto|ana@taller.mx"));
        QCOMPARE(
            profile->FirmaImage->image().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawing(5));
        // Without a missing key no session is started. settle() then gives any stray read time to
        // land before the keys and the file are checked.
        QVERIFY(!TechnicianSession::existing());
        settle();
        QCOMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("Ana"));
        QCOMPARE(key(QStringLiteral("Prefix")), QStringLiteral("AS"));
        QCOMPARE(QImage::fromData(signatureFile()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawing(5));
    }

    // A long address reads whole at a readable size, on a second line where it needs one.
    void longAddressIsShownWhole()
    {
        const QString address = QStringLiteral("juan.perez.hernandez@serviciosindustriales.com.mx");
        TechnicianIdentity::setEmail(address);
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QTRY_VERIFY(profile->EmailLbl->isVisible());
        QCOMPARE(profile->EmailLbl->text(), address);
        // This proves the address is wider than the label at its font, so the test cannot pass
        // just because the text fit on one line.
        QVERIFY(profile->EmailLbl->fontMetrics().horizontalAdvance(address) > profile->EmailLbl->width());
        const QString problem = nuvtest::notShownWhole(profile->EmailLbl);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(profile->EmailLbl->font().pixelSize() >= nuvtest::readablePixelSize);
    }

    void recordWithoutValuesLeavesLabelsEmptyAndKeysAbsent()
    {
        // Only Folio is written: the record exists but holds none of the identity values.
        QVERIFY(put(QStringLiteral("Users/") + uid + QStringLiteral("/Folio"), QStringLiteral("0")));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        // A session exists because keys are missing. The test waits for its signature restore to
        // start, so the absent keys and file are seen after the restore, not before it.
        QVERIFY(TechnicianSession::existing());
        QTRY_VERIFY(TechnicianSession::existing()->signatureRestoreStarted());
        settle();
        QCOMPARE(labels(profile), QStringLiteral("||") + email);
        // EmailDefault comes from the signed-in account, not the record, so it is the only key
        // present.
        QCOMPARE(presentIdentityKeys(), QStringList { QStringLiteral("EmailDefault") });
        QVERIFY(!profile->FirmaImage->hasImage());
        QVERIFY(profile->findChild<QLabel *>(QStringLiteral("signatureHint"))->isVisible());
        QVERIFY(!QFile::exists(TechnicianIdentity::signatureFilePath()));
    }

    void signatureWithoutFirmaUrlIsReplacedByTheRecords_data()
    {
        // These are three cases where the existing file must not be trusted: no FirmaURL, a
        // FirmaURL that points elsewhere, and our own FirmaURL pointing at a file that holds no
        // image. "<ours>" is a marker that the test turns into the real file URL.
        QTest::addColumn<QString>("firmaUrl");
        QTest::addColumn<bool>("fileReadable");
        QTest::newRow("stale file, no FirmaURL") << QString() << true;
        QTest::newRow("FirmaURL elsewhere") << QStringLiteral("file:///tmp/otra/ImgFirma.png") << true;
        QTest::newRow("unreadable file") << QStringLiteral("<ours>") << false;
    }

    void signatureWithoutFirmaUrlIsReplacedByTheRecords()
    {
        QFETCH(QString, firmaUrl);
        QFETCH(bool, fileReadable);
        const QImage former = drawing(-30);
        const QImage own = drawing(25);
        if (fileReadable)
            QVERIFY(writeSignatureFile(former));
        else
            QVERIFY(FileOps::writeFile(TechnicianIdentity::signatureFilePath(), "not a png"));
        if (firmaUrl == QStringLiteral("<ours>"))
            TechnicianIdentity::setFirmaUrl(TechnicianIdentity::signatureFileUrl());
        else if (!firmaUrl.isEmpty())
            UserDefaults::standard().setValue(QStringLiteral("FirmaURL"), firmaUrl);
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"), own)));

        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        // The stale file is never what the screen shows.
        QVERIFY(!profile->FirmaImage->hasImage()
            || profile->FirmaImage->image().convertToFormat(own.format()) == own);
        QTRY_COMPARE(
            UserDefaults::standard().url(QStringLiteral("FirmaURL")), TechnicianIdentity::signatureFileUrl());
        QCOMPARE(QImage::fromData(signatureFile()).convertToFormat(own.format()), own);
        QTRY_VERIFY(profile->FirmaImage->hasImage());
        QCOMPARE(profile->FirmaImage->image().convertToFormat(own.format()), own);
    }

    void valuesThatAreNoTextOrImageChangeNothing_data()
    {
        // Each row holds a value of the wrong kind for one field: a map as the name, a number as
        // the prefix, a signature that is not base64, and encoded bytes that form no image.
        QTest::addColumn<QString>("child");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("Nombre as a map") << QStringLiteral(
            "Nombre") << QVariant(QVariantMap { { QStringLiteral("x"), QStringLiteral("y") } });
        QTest::newRow("Prefix as a number") << QStringLiteral("Prefix") << QVariant(42);
        QTest::newRow("Firma not base64") << QStringLiteral("Firma") << QVariant(QStringLiteral("@@@@"));
        QTest::newRow("Firma no image")
            << QStringLiteral("Firma") << QVariant(SignatureText::encode("no es una imagen"));
    }

    void valuesThatAreNoTextOrImageChangeNothing()
    {
        QFETCH(QString, child);
        QFETCH(QVariant, value);
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"), drawing(10))));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QTRY_COMPARE(labels(profile), QStringLiteral("María|Núñez|") + email);
        QTRY_VERIFY(UserDefaults::standard().contains(QStringLiteral("FirmaURL")));
        QTRY_COMPARE(key(QStringLiteral("Prefix")), QStringLiteral("MN"));
        // The file's bytes are kept to prove that the bad value leaves it unchanged byte for byte.
        const QByteArray file = signatureFile();

        QVERIFY(put(QStringLiteral("Users/") + uid + QLatin1Char('/') + child, value));
        // settle() rather than QTRY_: the expected state is the unchanged one, so there is nothing
        // to wait for, only time for a wrong change to happen.
        settle();
        QCOMPARE(labels(profile), QStringLiteral("María|Núñez|") + email);
        QCOMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("María"));
        QCOMPARE(key(QStringLiteral("Prefix")), QStringLiteral("MN"));
        QCOMPARE(signatureFile(), file);
        QCOMPARE(
            profile->FirmaImage->image().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawing(10));
    }

    void observationsAreMadeOncePerSignIn()
    {
        // No "Nombre" yet: the key stays missing, so every visit would start the fill again.
        QVERIFY(put(QStringLiteral("Users/") + uid + QStringLiteral("/Folio"), QStringLiteral("0")));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        // QPointer turns null if the session is destroyed, so the comparison after the three extra
        // visits shows that the same session survived them.
        QPointer<TechnicianSession> session = TechnicianSession::existing();
        QVERIFY(session);
        QSignalSpy names(session.data(), &TechnicianSession::nameChanged);
        for (int visit = 0; visit < 3; ++visit) {
            profile = openProfile();
            QVERIFY(profile);
        }
        QCOMPARE(TechnicianSession::existing(), session.data());

        QVERIFY(put(QStringLiteral("Users/") + uid + QStringLiteral("/Nombre"), QStringLiteral("Rosa")));
        // Exactly one nameChanged, and still one after settle(). A second observer started by a
        // repeated visit would have emitted again.
        QTRY_COMPARE(names.count(), 1);
        settle();
        QCOMPARE(names.count(), 1);
        QCOMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("Rosa"));
        QCOMPARE(profile->NameLbl->text(), QStringLiteral("Rosa"));

        // Later changes of the record reach the keys and the screen without a new sign-in.
        QVERIFY(
            put(QStringLiteral("Users/") + uid + QStringLiteral("/Nombre"), QStringLiteral("Rosa María")));
        QTRY_COMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("Rosa María"));
        QCOMPARE(profile->NameLbl->text(), QStringLiteral("Rosa María"));
        QCOMPARE(names.count(), 2);
    }

    void logOutLeavesNothingBehind_data()
    {
        // withSignature puts a drawing into the record. fileGone deletes the file before the
        // sign-out. deletionFails makes file removals fail from the moment the user changes, so
        // the file survives while the keys must still go.
        QTest::addColumn<bool>("withSignature");
        QTest::addColumn<bool>("deletionFails");
        QTest::addColumn<bool>("fileGone");
        QTest::newRow("stored signature") << true << false << false;
        QTest::newRow("no signature") << false << false << false;
        QTest::newRow("FirmaURL to a missing file") << true << false << true;
        QTest::newRow("deleting the file fails") << true << true << false;
    }

    void logOutLeavesNothingBehind()
    {
        QFETCH(bool, withSignature);
        QFETCH(bool, deletionFails);
        QFETCH(bool, fileGone);
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"),
                withSignature ? drawing(15) : QImage())));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QTRY_COMPARE(key(QStringLiteral("Prefix")), QStringLiteral("MN"));
        if (withSignature)
            QTRY_VERIFY(QFile::exists(TechnicianIdentity::signatureFilePath()));

        if (fileGone)
            QVERIFY(QFile::remove(TechnicianIdentity::signatureFilePath()));
        if (deletionFails) {
            // Once signed out: the sign-out's own file removal must still work.
            connect(
                &Auth::auth(), &Auth::currentUserChanged, this,
                [] { FileOps::failNext(FileOps::Op::Remove, 1000); }, Qt::SingleShotConnection);
        }
        logOut(profile);
        // Cleared at once, so the failures injected for the sign-out do not reach the checks and
        // writes below.
        FileOps::resetFailures();

        QVERIFY(!Auth::auth().currentUser());
        QCOMPARE(presentIdentityKeys(), QStringList());
        QVERIFY(!TechnicianSession::existing());
        // The file outlives the sign-out only when its removal was made to fail; in every case the
        // keys are gone.
        QCOMPARE(QFile::exists(TechnicianIdentity::signatureFilePath()), deletionFails);
        // Back to sign-in, whatever became of the file.
        QVERIFY(app->waitFor<PerfilViewController>());
        UserDefaults::standard().reload(); // as saved on the device
        QCOMPARE(presentIdentityKeys(), QStringList());

        // The former technician's record goes on changing; nothing of it reaches the device.
        const QByteArray leftOver = signatureFile();
        // The former account's record is rewritten with new values and a different drawing. The
        // leftover file, present or not, must stay exactly as it was.
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("Otra"), QStringLiteral("Persona"), QStringLiteral("OP"), drawing(-40))));
        settle();
        QCOMPARE(presentIdentityKeys(), QStringList());
        QCOMPARE(signatureFile(), leftOver);
    }

    void nextTechnicianGetsOnlyTheirOwn()
    {
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"), drawing(15))));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QTRY_VERIFY(UserDefaults::standard().contains(QStringLiteral("FirmaURL")));
        logOut(profile);
        QVERIFY(app->waitFor<PerfilViewController>());

        // A second account on the same app. Its drawing differs from the first account's, so the
        // file shows whose signature it holds.
        const QString other = signIn(QStringLiteral("jorge@taller.mx"));
        QVERIFY(!other.isEmpty());
        QVERIFY(put(QStringLiteral("Users/") + other,
            record(QStringLiteral("Jorge"), QStringLiteral("Ruiz"), QStringLiteral("JR"), drawing(-10))));
        profile = openProfile();
        QVERIFY(profile);
        QTRY_COMPARE(labels(profile), QStringLiteral("Jorge|Ruiz|jorge@taller.mx"));
        QTRY_VERIFY(UserDefaults::standard().contains(QStringLiteral("FirmaURL")));
        QTRY_COMPARE(key(QStringLiteral("Prefix")), QStringLiteral("JR"));
        QCOMPARE(QImage::fromData(signatureFile()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawing(-10));

        // María's record changes while Jorge is signed in.
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(
                QStringLiteral("María José"), QStringLiteral("Núñez"), QStringLiteral("MJ"), drawing(30))));
        // The keys, labels and file must all still be the second account's. The first account's
        // observers must have ended with its sign-out.
        settle();
        QCOMPARE(key(QStringLiteral("NameDefault")), QStringLiteral("Jorge"));
        QCOMPARE(key(QStringLiteral("Prefix")), QStringLiteral("JR"));
        QCOMPARE(labels(profile), QStringLiteral("Jorge|Ruiz|jorge@taller.mx"));
        QCOMPARE(QImage::fromData(signatureFile()).convertToFormat(QImage::Format_ARGB32_Premultiplied),
            drawing(-10));
    }

    void failedSignOutChangesNothing()
    {
        QVERIFY(put(QStringLiteral("Users/") + uid,
            record(QStringLiteral("María"), QStringLiteral("Núñez"), QStringLiteral("MN"), drawing(15))));
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QTRY_VERIFY(UserDefaults::standard().contains(QStringLiteral("FirmaURL")));
        const QStringList before = presentIdentityKeys();
        // The queued write error makes the sign-out fail. The account, keys, file, front screen
        // and session must then all be as they were before.
        Auth::seam().failNext(CloudError::make(CloudError::WriteFailed, QStringLiteral("disk")));
        logOut(profile);
        settle();
        QVERIFY(Auth::auth().currentUser());
        QCOMPARE(presentIdentityKeys(), before);
        QVERIFY(QFile::exists(TechnicianIdentity::signatureFilePath()));
        QCOMPARE(app->front(), profile);
        QVERIFY(TechnicianSession::existing());
    }

    void menuButtonOpensTheSideMenu()
    {
        LoggedInViewController *profile = openProfile();
        QVERIFY(profile);
        QVERIFY(profile->menuButton);
        QTest::mouseClick(profile->menuButton.data(), Qt::LeftButton);
        // The side menu is opened by moving the front view to the right, and its width must be
        // exactly 275.
        QTRY_COMPARE(app->reveal->frontViewPosition(), FrontViewPosition::Right);
        QCOMPARE(app->reveal->rearViewRevealWidth(), 275.0);
    }
};

NUV_TEST_MAIN(TestLoggedInViewController)
#include "tst_loggedinviewcontroller.moc"
