/*
 * Adapts a TreeStore kept in the hosted directory to the DatabaseBackend interface, passing reads,
 * updates and change queries straight through. open must succeed before the other calls reach an
 * open store, and calling it again once open changes nothing. transact runs the read, the caller's
 * change and the write in one store transaction, so no other writer can slip in between.
 */
#include "platform/cloud/EmbeddedBackend.h"

namespace platform::cloud {

EmbeddedBackend::EmbeddedBackend(const QString &hostedDir, int busyTimeoutMs)
    : dir_(hostedDir)
    , busyTimeoutMs_(busyTimeoutMs)
{ }

CloudError EmbeddedBackend::open()
{
    // A store that is already open is left as is and counts as success.
    if (store_.isOpen())
        return {};
    TreeStore::Options options;
    options.busyTimeoutMs = busyTimeoutMs_;
    options.keepEntryOwners = true;
    return store_.open(dir_, options);
}

QVariant EmbeddedBackend::value(const QString &path, CloudError *error)
{
    return store_.value(path, error);
}

QStringList EmbeddedBackend::childKeys(const QString &path, CloudError *error)
{
    return store_.childKeys(path, error);
}

CloudError EmbeddedBackend::update(const QString &base, const QVariantMap &values)
{
    return store_.update(base, values);
}

CloudError EmbeddedBackend::transact(const QString &path,
    const std::function<std::optional<QVariant>(const QVariant &current)> &change, QVariant *stored)
{
    // BEGIN IMMEDIATE holds the file's write lock from the read to the commit.
    if (CloudError err = store_.begin())
        return err;
    CloudError error;
    const QVariant current = store_.value(path, &error);
    if (error) {
        store_.rollback();
        return error;
    }
    // A change that returns nullopt writes nothing, but the transaction is still committed.
    const std::optional<QVariant> next = change(current);
    if (next) {
        if (CloudError err = store_.set(path, *next)) {
            store_.rollback();
            return err;
        }
    }
    // On a failed commit, stored is left untouched.
    if (CloudError err = store_.commit())
        return err;
    *stored = next ? store_.value(path, &error) : current;
    return error;
}

qint64 EmbeddedBackend::lastChange()
{
    return store_.lastChange();
}

QStringList EmbeddedBackend::changesSince(qint64 after, qint64 *latest, bool *complete)
{
    return store_.changesSince(after, latest, complete);
}

QStringList EmbeddedBackend::changedFiles() const
{
    const QString file = TreeStore::fileNameIn(dir_);
    // The write-ahead log sits beside the database file, named as the file plus "-wal".
    return { file, file + QStringLiteral("-wal") };
}

} // namespace platform::cloud
