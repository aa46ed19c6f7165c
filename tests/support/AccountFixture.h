#pragma once

// The technician's account for the profile and signature tests: an account signed in on this
// device, its user record in the hosted database, and ways to read what the device keeps.

#include "CloudCtlRunner.h"
#include "ShellScreens.h"

#include "account/AccountScreens.h"
#include "platform/app/FileOps.h"
#include "platform/cloud/Database.h"
#include "platform/store/UserDefaults.h"
#include "shell/menu/MenuScreens.h"
#include "technician/SignatureText.h"
#include "technician/TechnicianIdentity.h"

#include <QFile>
#include <QPainter>

namespace accounttest {

using namespace platform;
using namespace platform::cloud;

inline const QStringList identityKeys { QStringLiteral("NameDefault"), QStringLiteral("ApellidoDefault"),
    QStringLiteral("EmailDefault"), QStringLiteral("Prefix"), QStringLiteral("FirmaURL") };

// A fresh device and hosted directory for one case (one data row): no account, no identity,
// online, a cheap password hash.
inline void freshDevice()
{
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (const char *tag = QTest::currentDataTag())
        name += QLatin1Char('-') + QString::number(qHash(QByteArray(tag)), 16);
    Database::resetForTests();
    CloudApp::resetForTests();
    Auth::resetForTests();
    Connectivity::instance().setAirplaneMode(false);
    nuvtest::freshDataDir(name);
    CloudConfig cheap;
    cheap.passwordOpsLimit = 1;
    cheap.passwordMemLimitKiB = 8;
    cheap.pollIntervalMs = 50;
    CloudApp::configure(cheap);
    Auth::resetForTests();
    UserDefaults::standard().reset();
    FileOps::resetFailures();
}

// Lets every queued delivery run (the database delivers later, from the event loop).
inline void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

// A small drawing: a line whose slope tells one signature from another.
inline QImage drawing(int slope)
{
    QImage image(160, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(10, 50, 150, 50 - slope);
    return image;
}

inline QByteArray png(const QImage &image)
{
    return SignatureText::pngData(image);
}

// An account made in the hosted service and signed in on this device. Empty on failure.
inline QString signIn(const QString &email, const QString &password = QStringLiteral("secreto-1"))
{
    QString uid = shelltest::makeAccount(email, password, true);
    if (uid.isEmpty())
        return {};
    bool done = false;
    Auth::auth().signIn(
        email, password, [&](const std::optional<User> &, const CloudError &) { done = true; });
    if (!QTest::qWaitFor([&] { return done; }, 10000) || !Auth::auth().currentUser())
        return {};
    return uid;
}

// An administrator sets a new password with cloudctl, as applying a reset mail does: every session
// of the account ends, this device's too, while the application runs.
inline bool endSessions(const QString &email)
{
    const nuvtest::CloudCtlRun run = nuvtest::cloudctl(
        { QStringLiteral("--hosted-dir"), Paths::hostedDir(), QStringLiteral("set-password"), email },
        "otra-clave-9\n");
    return run.exitCode == 0;
}

// What the technician is told when a write finds the session ended.
inline const QString sessionEndedAlert
    = QStringLiteral("Tu sesión terminó|Vuelve a iniciar sesión para continuar.|problem|Entendido");

// Writes value at path and waits for the hosted database to take it.
inline bool put(const QString &path, const QVariant &value)
{
    bool done = false;
    CloudError error;
    Database::database().reference(path).setValue(value, [&](const CloudError &e) {
        done = true;
        error = e;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) && !error;
}

inline QVariant get(const QString &path)
{
    bool done = false;
    QVariant value;
    Database::database().reference(path).observeSingleEvent(nullptr, [&](const DataSnapshot &s) {
        done = true;
        value = s.value();
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        return QStringLiteral("<no answer>");
    return value;
}

inline QVariantMap record(
    const QString &nombre, const QString &apellido, const QString &prefix, const QImage &firma = {})
{
    QVariantMap node { { QStringLiteral("Nombre"), nombre }, { QStringLiteral("Apellido"), apellido },
        { QStringLiteral("Folio"), QStringLiteral("0") }, { QStringLiteral("Prefix"), prefix } };
    if (!firma.isNull())
        node.insert(QStringLiteral("Firma"), SignatureText::fromImage(firma));
    return node;
}

inline QString key(const QString &name)
{
    return UserDefaults::standard().string(name).value_or(QStringLiteral("<absent>"));
}

inline QStringList presentIdentityKeys()
{
    QStringList present;
    for (const QString &k : identityKeys) {
        if (UserDefaults::standard().contains(k))
            present << k;
    }
    return present;
}

inline QByteArray signatureFile()
{
    QFile f(TechnicianIdentity::signatureFilePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeSignatureFile(const QImage &image)
{
    return FileOps::writeFile(TechnicianIdentity::signatureFilePath(), png(image));
}

// Opens the profile in front of the side menu, as the menu's profile row does for a signed-in user.
template<typename Screen> Screen *openInFront(shelltest::App &app, const char *identifier)
{
    auto *screen = app.board.instantiateViewController(QLatin1String(identifier));
    app.reveal->pushFrontViewController(screen, false);
    return app.waitFor<Screen>();
}

} // namespace accounttest
