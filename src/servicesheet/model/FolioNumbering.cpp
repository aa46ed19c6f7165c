#include "servicesheet/model/FolioNumbering.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Auth.h"
#include "servicesheet/model/FolioCounter.h"
#include "servicesheet/model/KnownFolios.h"
#include "servicesheet/model/TemplateFill.h"
#include "technician/FolioPrefix.h"
#include "technician/PendingRegistration.h"

#include <utility>

using namespace platform::cloud;

FolioNumbering::FolioNumbering(const DatabaseReference &root, QObject *owner)
    : QObject(owner)
    , root_(root)
{ }

void FolioNumbering::numberSheet(const QString &templateText, const QString &prefix, PageLoader load)
{
    number(prefix, [this, templateText, load = std::move(load)](const FolioAssignment &a) {
        page_ = fillTemplate(templateText, { { placeholder, a.FolioDef } });
        if (load)
            load(page_);
    });
}

void FolioNumbering::number(const QString &prefix, FolioApplier apply)
{
    if (started_) {
        qCWarning(lcSheet) << "folio numbering started twice; the second call is ignored";
        return;
    }
    started_ = true;
    // Every folio is a database key: a prefix stored before prefixes were made key-safe loses only
    // what a key cannot hold.
    prefix_ = folioKeyPrefix(prefix);
    apply_ = std::move(apply);

    // A new technician's initials may be another technician's prefix: nothing is numbered until the
    // claim has given them theirs, and numbering then goes on with it.
    const QString uid = technician();
    if (PendingRegistration::isPending(uid)) {
        claimWait_ = connect(&PendingRegistration::instance(), &PendingRegistration::recorded, this,
            [this, uid](const QString &recorded, const QString &claimed) {
                if (recorded != uid)
                    return;
                disconnect(std::exchange(claimWait_, {}));
                prefix_ = folioKeyPrefix(claimed);
                readConnection();
            });
        platform::MainQueue::async(this, [this] {
            if (!stopped_ && claimWait_)
                Q_EMIT folioRefused(
                    QStringLiteral("El prefijo de folios de tu cuenta aún no está confirmado. La "
                                   "hoja se numerará en cuanto el dispositivo tenga conexión."));
        });
        return;
    }
    readConnection();
}

void FolioNumbering::readConnection()
{
    const DatabaseReference info = root_.isValid()
        ? root_.root().child(QStringLiteral(".info/connected"))
        : Database::database().reference(QStringLiteral(".info/connected"));
    info.observeSingleEvent(
        this, [this](const DataSnapshot &s) { connectionRead(s.isBool() && s.toBool()); },
        // A read that fails tells nothing of the connection: it counts as offline.
        [this](const CloudError &) { connectionRead(false); });
}

void FolioNumbering::stop()
{
    stopped_ = true;
    if (handle_ != 0) {
        root_.removeObserver(handle_);
        handle_ = 0;
    }
}

void FolioNumbering::connectionRead(bool connected)
{
    if (stopped_)
        return;
    if (connected) {
        qCDebug(lcSheet) << "Folio connected";
        observeCounter();
        return;
    }
    // Offline the device goes on from the highest folio it knows to be used, not only from the last
    // queued sheet: a synchronisation may have sent later sheets and left an earlier one queued.
    // The device's copy of the counter counts too when it holds one: it is the counter as last
    // seen, corrections included, and other devices of the technician may have moved it.
    const QString uid = technician();
    std::optional<qint64> lastUsed = KnownFolios::highestUsed(uid, prefix_);
    if (lastUsed && root_.isValid() && !uid.isEmpty()) {
        if (const auto copy = FolioCounter::reference(root_.root(), uid).localValue()) {
            const std::optional<qint64> counted = FolioCounter::storedValue(*copy);
            if (!counted) {
                refuse();
                return;
            }
            lastUsed = std::max(*lastUsed, *counted);
        }
    }
    if (lastUsed) {
        assign(*lastUsed);
        qCDebug(lcSheet) << "El folio es" << assignment_.nextFolio;
    } else {
        qCDebug(lcSheet) << "nada";
        observeCounter();
    }
    qCDebug(lcSheet) << "No conectado";
}

void FolioNumbering::observeCounter()
{
    if (!root_.isValid())
        return;
    const std::optional<User> user = Auth::auth().currentUser();
    if (!user) {
        // Sheets are only opened for a signed-in technician; one who signed out meanwhile has no
        // counter to continue, and a made-up number would collide with someone's records.
        qCWarning(lcSheet) << "folio: no technician signed in, the sheet is not numbered";
        return;
    }
    uid_ = user->uid();
    handle_ = FolioCounter::reference(root_.root(), uid_)
                  .observe(
                      this, [this](const DataSnapshot &s) { applyFolio(s); },
                      [](const CloudError &e) { qCWarning(lcSheet) << "folio counter:" << e.message; });
}

void FolioNumbering::applyFolio(const DataSnapshot &counter)
{
    if (stopped_)
        return;
    // An absent counter or one that is no number counts as 0; a number stored as a number counts.
    qCDebug(lcSheet) << "Conoces la" << counter.value();
    const std::optional<qint64> counted = FolioCounter::storedValue(counter.value());
    if (!counted) {
        // Taken as 0 it would repeat the technician's folios; its successor would be past the bound.
        qCWarning(lcSheet) << "folio counter past the bound, nothing is numbered";
        refuse();
        return;
    }
    // Sheets saved offline advance the counter only when they are synchronised, and a counter
    // write may have failed: until then what the device knows may be ahead of the counter.
    assign(std::max(*counted, KnownFolios::highestUsed(uid_, prefix_).value_or(0)));
}

QString FolioNumbering::technician() const
{
    const std::optional<User> user = Auth::auth().currentUser();
    return user ? user->uid() : QString();
}

void FolioNumbering::assign(qint64 lastUsed)
{
    const std::optional<FolioAssignment> next = folioAfter(lastUsed, prefix_);
    if (!next) {
        qCWarning(lcSheet) << "no folio after" << lastUsed << "within the bound";
        refuse();
        return;
    }
    assignment_ = *next;
    Q_EMIT folioAssigned(assignment_);
    if (apply_ && !stopped_)
        apply_(assignment_);
}

void FolioNumbering::refuse()
{
    // A folio handed over before may no longer be free: nothing counts as assigned now.
    assignment_ = {};
    Q_EMIT folioRefused(QStringLiteral(
        "No se pudo asignar un folio a la hoja: los folios de tu cuenta llegaron al máximo permitido "
        "(%1). Pide a un administrador que corrija tu contador de folios; la hoja sigue guardada.")
                            .arg(largestFolioNumber));
}
