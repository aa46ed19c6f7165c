#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace platform {

// The device's user-defaults store: small typed values under text keys, kept in memory, read
// synchronously and saved as a binary property list at <dataDir>/Preferences/defaults.plist.
//
// Values: text (QString), Boolean (bool), integer (any integer type, kept as qint64), real (double),
// data (QByteArray), date (QDateTime), array (QVariantList, QStringList) and dictionary (QVariantMap)
// of these. A QUrl is kept as its text. Setting a null QVariant removes the key; a value of any
// other type, or one the file cannot hold (text or a key with a NUL character, a date outside the
// 32-bit seconds around 2001), is refused (logged, the store unchanged).
//
// Reads: object() gives the stored value as it is, or a null QVariant when the key is absent. The
// typed reads answer std::nullopt both when the key is absent and when it holds a value of another
// type: there is no conversion between kinds (a Boolean is not a number, a number is not text),
// except that number() reads integers and reals, and url() reads text that forms a URL.
//
// Saving: every change marks the store; one save runs at the next turn of the event loop, however
// many changes came before it, and once more on quit or on synchronize(). The file is replaced
// atomically and durably (FileWriter); what a save cut short by a kill left beside it is removed
// when the file is loaded. A file that cannot be decoded is moved aside to defaults.plist.corrupt-<time>
// (with a log line) and the store starts empty; it is never overwritten in place.
//
// All use is on the GUI thread. The store follows platform::Paths::dataDir(): when the data
// directory changes (tests), unsaved changes are saved to the old file and the new one is loaded.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    static UserDefaults &standard();

    void setValue(const QString &key, const QVariant &value);
    void removeObject(const QString &key);
    bool contains(const QString &key);
    QStringList keys();

    QVariant object(const QString &key);
    std::optional<QString> string(const QString &key);
    std::optional<bool> boolValue(const QString &key);
    std::optional<qint64> integer(const QString &key);
    std::optional<double> number(const QString &key);
    std::optional<QByteArray> data(const QString &key);
    std::optional<QDateTime> date(const QString &key);
    std::optional<QVariantList> array(const QString &key);
    std::optional<QVariantMap> dictionary(const QString &key);
    // Text that parses as a URL; text that starts with "/" is taken as a local file path.
    std::optional<QUrl> url(const QString &key);

    // Saves now when anything is unsaved. False when the save failed (it is retried at the next
    // change, synchronize() or quit).
    bool synchronize();

    QString filePath();

    // For tests. reload(): forget memory, unsaved changes included, and read the file again, as a
    // restarted application would. reset(): forget memory and delete the file.
    void reload();
    void reset();

Q_SIGNALS:
    // After each successful save of the file.
    void saved();

private:
    UserDefaults();
    void ensureLoaded();
    void load();
    bool setAside(const QString &path, const QString &reason);
    void markChanged();
    bool save();

    QString loadedPath_;
    QVariantMap values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool saveScheduled_ = false;
    // Set when a damaged file could not be moved aside: writing would destroy it.
    bool saveBlocked_ = false;
};

} // namespace platform
