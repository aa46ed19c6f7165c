/*
 * Keeps Folio_S arrays under user-defaults keys and classifies each stored value as absent,
 * readable or unreadable. Write and remove pass an unreadable value to setAside before replacing
 * or dropping it. failNextWrites makes write fail a chosen number of times per key.
 */
#include "servicesheet/model/StoredQueue.h"

#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/store/UserDefaults.h"

#include <QHash>

using platform::UserDefaults;

StoredQueue::Contents StoredQueue::read(const QString &key)
{
    Contents out;
    const QVariant stored = UserDefaults::standard().object(key);
    if (!stored.isValid())
        return out;
    out.state = State::Unreadable;
    // Only byte-array values are decoded; a value of any other type counts as Unreadable, with its
    // type name as the error.
    if (stored.metaType().id() != QMetaType::QByteArray) {
        out.error = QStringLiteral("not binary data but a %1").arg(QLatin1String(stored.metaType().name()));
        return out;
    }
    auto records = Folio_S::decodeArray(stored.toByteArray(), &out.error);
    if (!records)
        return out;
    out.state = State::Readable;
    out.records = *records;
    return out;
}

QString StoredQueue::setAside(const QString &key, const QString &reason)
{
    UserDefaults &store = UserDefaults::standard();
    const QString stamp = platform::Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = key + QStringLiteral(".unreadable-") + stamp;
    // A second set-aside within the same second gets "-2", a third "-3", so no earlier copy is
    // overwritten.
    for (int n = 2; store.contains(target); ++n)
        target = key + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    store.setValue(target, store.object(key));
    store.removeObject(key);
    qCWarning(lcSheet) << "the value under" << key << "does not decode (" << reason << "); kept under"
                       << target;
    return target;
}

namespace {

// Per-key count of writes still to fail; a key that is absent or at zero writes normally.
QHash<QString, int> failingWrites;

} // namespace

void StoredQueue::failNextWrites(const QString &key, int count)
{
    failingWrites[key] = count;
}

bool StoredQueue::write(
    const QString &key, const QList<Folio_S> &records, QString *error, std::optional<State> current)
{
    QString why;
    QByteArray data;
    if (const auto failing = failingWrites.find(key); failing != failingWrites.end() && *failing > 0) {
        --*failing;
        why = QStringLiteral("failed by the test");
    } else {
        data = Folio_S::encodeArray(records, &why);
    }
    // A failure from encoding or from the test seam returns here, before anything is set aside or
    // stored, so the old value stays untouched.
    if (!why.isEmpty()) {
        qCWarning(lcSheet) << "not stored under" << key << ":" << records.size() << "records," << why;
        if (error)
            *error = why;
        return false;
    }
    // The value is decoded again only when the caller's state is unknown or Unreadable; a caller
    // passing Absent or Readable skips this decode.
    if (!current || *current == State::Unreadable) {
        const Contents stored = read(key);
        if (stored.state == State::Unreadable)
            setAside(key, stored.error);
    }
    UserDefaults::standard().setValue(key, data);
    return true;
}

void StoredQueue::remove(const QString &key)
{
    const Contents current = read(key);
    if (current.state == State::Unreadable)
        setAside(key, current.error);
    else
        UserDefaults::standard().removeObject(key);
}
