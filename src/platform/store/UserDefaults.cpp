/*
 * Keeps user defaults as a QVariantMap in memory, read lazily from a binary property-list file and
 * written back later. Every public read or write first calls ensureLoaded(), which loads again
 * whenever filePath() has changed and saves pending changes to the old path before it does. A
 * value is normalised to its stored form and trial-encoded before it reaches values_.
 * markChanged() sets dirty_ and queues one save on the main queue. A file that cannot be used is
 * either set aside or, when that fails, left in place with saveBlocked_ set so that save() never
 * overwrites it.
 */
#include "platform/store/UserDefaults.h"

#include "platform/app/Clock.h"
#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/Paths.h"
#include "platform/files/FileWriter.h"
#include "platform/files/RegularFile.h"
#include "platform/store/BinaryPlistCheck.h"
#include "platform/store/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// The stored form of a value, or nullopt when it has none. Integers become qint64 and URLs text, so
// that what a read returns does not depend on whether the value came from memory or from the file.
std::optional<QVariant> normalised(const QVariant &value, int depth = 0)
{
    // Values nested deeper than 256 levels are refused, which also bounds the recursion below.
    if (depth > 256)
        return std::nullopt;
    // Checked before the switch because every integer type, signed or unsigned, becomes a qint64.
    // An unsigned value above the qint64 maximum, such as 2^63, has no stored form, so the whole
    // value is refused.
    if (PropertyList::isInteger(value.metaType())) {
        const std::optional<qint64> integer = PropertyList::integer(value);
        return integer ? std::optional<QVariant>(QVariant(*integer)) : std::nullopt;
    }
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QByteArray:
        return value;
    // Widened to double because a decoded real is always a double, so a read gives the same type
    // whether the value came from memory or from the file.
    case QMetaType::Float:
        return QVariant(value.toDouble());
    // Kept as text; url() parses it again on read.
    case QMetaType::QUrl:
        return QVariant(value.toUrl().toString());
    case QMetaType::QDateTime:
        // An invalid QDateTime has no stored form.
        if (!value.toDateTime().isValid())
            return std::nullopt;
        return value;
    case QMetaType::QVariantList:
    // Both kinds become a QVariantList, the only array type a decode returns. One refused item
    // refuses the whole array.
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QVariant &item : value.toList()) {
            auto n = normalised(item, depth + 1);
            if (!n)
                return std::nullopt;
            out.append(*n);
        }
        return QVariant(out);
    }
    // Only QVariantMap is accepted as a dictionary here. A QVariantHash falls to the default case
    // and is refused.
    case QMetaType::QVariantMap: {
        QVariantMap out;
        const QVariantMap in = value.toMap();
        for (auto it = in.cbegin(); it != in.cend(); ++it) {
            auto n = normalised(it.value(), depth + 1);
            if (!n)
                return std::nullopt;
            out.insert(it.key(), *n);
        }
        return QVariant(out);
    }
    default:
        return std::nullopt;
    }
}

// Exact type match with no QVariant conversion: a stored bool read through integer() gives
// nullopt, not 0 or 1.
template<typename T> std::optional<T> typed(const QVariant &v, QMetaType::Type id)
{
    if (v.metaType().id() != id)
        return std::nullopt;
    return v.value<T>();
}

} // namespace

// Creates the single store on first use and registers two flushes: one on aboutToQuit, connected
// only if an application object already exists at that moment, and a post routine that runs when
// the QCoreApplication is destroyed.
UserDefaults &UserDefaults::standard()
{
    // Never destroyed: saves may still be due while the application object goes away.
    static UserDefaults *instance = [] {
        auto *store = new UserDefaults;
        qAddPostRoutine([] { UserDefaults::standard().synchronize(); });
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, store, [store] { store->synchronize(); });
        return store;
    }();
    return *instance;
}

UserDefaults::UserDefaults() = default;

QString UserDefaults::filePath()
{
    // Recomputed on every call, so the next ensureLoaded() notices a change of Paths::dataDir().
    return Paths::dataDir() + QStringLiteral("/Preferences/defaults.plist");
}

// Loads once per path. When the path differs from the loaded one, unsaved changes go to the old
// file first, because load() clears values_ and dirty_.
void UserDefaults::ensureLoaded()
{
    const QString path = filePath();
    if (loaded_ && path == loadedPath_)
        return;
    if (loaded_ && dirty_)
        save();
    loadedPath_ = path;
    load();
}

void UserDefaults::load()
{
    // All state is reset before reading, so every early return below leaves an empty, clean store.
    // saveBlocked_ is set again only by the failures below.
    values_.clear();
    loaded_ = true;
    dirty_ = false;
    saveBlocked_ = false;
    // A save cut short by a kill leaves its whole new file beside this one, and no later save
    // reuses that name.
    if (const int removed = FileWriter::removeLeftovers(loadedPath_))
        qCWarning(lcStore) << "user defaults: removed" << removed << "file(s) left by a save cut short";
    // Never larger than the property-list reader takes; a link, a FIFO or anything else that is not
    // a regular file is set aside unread, like a damaged file.
    const RegularFile file = RegularFile::read(loadedPath_, BinaryPlistCheck::maxFileSize);
    // No file yet: the store starts empty and the first save creates the file.
    if (file.status == RegularFile::Status::Missing)
        return;
    // A file that RegularFile refuses is handled like a damaged one and moved aside.
    if (file.status == RegularFile::Status::Refused) {
        setAside(loadedPath_, file.error);
        return;
    }
    // Any other read failure leaves the file where it is, and saveBlocked_ stops every save until
    // a later load clears it, so the empty store cannot overwrite the file.
    if (!file.ok()) {
        qCCritical(lcStore) << "user defaults: cannot read" << loadedPath_ << "-" << file.error
                            << "- starting empty and leaving the file untouched";
        saveBlocked_ = true;
        return;
    }
    const PropertyList::Decoded decoded = PropertyList::decode(file.data);
    if (!decoded.ok()) {
        setAside(loadedPath_, decoded.error);
        return;
    }
    // A readable property list whose root is not a dictionary, an array for example, holds no
    // keys, so it is set aside too.
    if (decoded.value.metaType().id() != QMetaType::QVariantMap) {
        setAside(loadedPath_, QStringLiteral("the root is not a dictionary"));
        return;
    }
    values_ = decoded.value.toMap();
}

// Picks a free name, path.corrupt-<stamp>, and while that exists tries path.corrupt-<stamp>-2,
// then -3 and so on.
bool UserDefaults::setAside(const QString &path, const QString &reason)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    QString error;
    // If the move fails, the damaged file stays at path and saveBlocked_ keeps later saves off it.
    if (!FileOps::replaceFile(path, target, &error)) {
        qCCritical(lcStore) << "user defaults: damaged file" << path << "(" << reason
                            << ") could not be moved aside:" << error
                            << "- starting empty; nothing will be saved over it";
        saveBlocked_ = true;
        return false;
    }
    qCWarning(lcStore) << "user defaults: damaged file (" << reason << ") moved aside to" << target
                       << "- starting empty";
    return true;
}

// A null QVariant means removal. Any other value is normalised and then trial-encoded alone under
// its key before the store is even loaded, so a refused value leaves both memory and the file
// untouched.
void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    const auto stored = normalised(value);
    if (!stored) {
        qCWarning(lcStore) << "user defaults: refused a value of type" << value.metaType().name() << "for key"
                           << key;
        return;
    }
    // Refused here rather than at the save: a value the file cannot hold would otherwise fail every
    // later save, and every other change with it.
    if (const PropertyList::Encoded trial = PropertyList::encode(QVariantMap { { key, *stored } });
        !trial.ok()) {
        qCWarning(lcStore) << "user defaults: refused a value that cannot be saved for key" << key << "-"
                           << trial.error;
        return;
    }
    ensureLoaded();
    auto it = values_.find(key);
    // An equal value of the same type changes nothing and schedules no save. The type check stops
    // a value of another type that QVariant reports as equal from counting as unchanged.
    if (it != values_.end() && it.value() == *stored && it.value().metaType() == stored->metaType())
        return;
    values_.insert(key, *stored);
    markChanged();
}

void UserDefaults::removeObject(const QString &key)
{
    ensureLoaded();
    // Only an actual removal schedules a save.
    if (values_.remove(key) > 0)
        markChanged();
}

bool UserDefaults::contains(const QString &key)
{
    ensureLoaded();
    return values_.contains(key);
}

QStringList UserDefaults::keys()
{
    ensureLoaded();
    return values_.keys();
}

QVariant UserDefaults::object(const QString &key)
{
    ensureLoaded();
    return values_.value(key);
}

std::optional<QString> UserDefaults::string(const QString &key)
{
    return typed<QString>(object(key), QMetaType::QString);
}

std::optional<bool> UserDefaults::boolValue(const QString &key)
{
    return typed<bool>(object(key), QMetaType::Bool);
}

std::optional<qint64> UserDefaults::integer(const QString &key)
{
    // normalised() stores every integer as LongLong, and decode returns qint64, so this one type
    // covers all integers.
    return typed<qint64>(object(key), QMetaType::LongLong);
}

std::optional<double> UserDefaults::number(const QString &key)
{
    const QVariant v = object(key);
    // An integer is widened to double, so above 2^53 precision can be lost: 2^53+1 reads as 2^53.
    if (v.metaType().id() == QMetaType::LongLong)
        return double(v.toLongLong());
    return typed<double>(v, QMetaType::Double);
}

std::optional<QByteArray> UserDefaults::data(const QString &key)
{
    return typed<QByteArray>(object(key), QMetaType::QByteArray);
}

std::optional<QDateTime> UserDefaults::date(const QString &key)
{
    return typed<QDateTime>(object(key), QMetaType::QDateTime);
}

std::optional<QVariantList> UserDefaults::array(const QString &key)
{
    return typed<QVariantList>(object(key), QMetaType::QVariantList);
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString &key)
{
    return typed<QVariantMap>(object(key), QMetaType::QVariantMap);
}

std::optional<QUrl> UserDefaults::url(const QString &key)
{
    const auto text = string(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    if (text->startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(*text);
    const QUrl parsed(*text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().isEmpty())
        return std::nullopt;
    return parsed;
}

// Combines saves: the first change queues one task on the main queue, and later changes only set
// dirty_. The task clears saveScheduled_ before saving, so a change made after that queues a new
// task. If synchronize() has saved in the meantime, dirty_ is false and the task does nothing.
void UserDefaults::markChanged()
{
    dirty_ = true;
    if (saveScheduled_)
        return;
    saveScheduled_ = true;
    MainQueue::async(this, [this] {
        saveScheduled_ = false;
        if (dirty_)
            save();
    });
}

bool UserDefaults::save()
{
    // While saveBlocked_ is set, nothing is written. A failed encode or write leaves dirty_ true,
    // so the next change, synchronize() or quit tries again.
    if (saveBlocked_) {
        qCCritical(lcStore) << "user defaults: not saved, the damaged file at" << loadedPath_
                            << "is kept as it is";
        return false;
    }
    const PropertyList::Encoded encoded = PropertyList::encode(values_);
    if (!encoded.ok()) {
        qCCritical(lcStore) << "user defaults: cannot encode:" << encoded.error;
        return false;
    }
    QString error;
    if (!FileOps::writePrivateFile(loadedPath_, encoded.data, &error)) {
        qCCritical(lcStore) << "user defaults: cannot save" << loadedPath_ << "-" << error;
        return false;
    }
    dirty_ = false;
    Q_EMIT saved();
    return true;
}

bool UserDefaults::synchronize()
{
    // If the store was never loaded there is nothing to save, and the file is not loaded just to
    // flush it.
    if (!loaded_ || !dirty_)
        return true;
    return save();
}

void UserDefaults::reload()
{
    // Clearing loaded_ makes ensureLoaded() call load(). Clearing dirty_ first stops it from
    // saving the memory that is being thrown away.
    loaded_ = false;
    dirty_ = false;
    ensureLoaded();
}

void UserDefaults::reset()
{
    // loaded_ stays false, so the next access loads again, from the now missing file, and starts
    // empty.
    loaded_ = false;
    dirty_ = false;
    values_.clear();
    QFile::remove(filePath());
}

} // namespace platform
