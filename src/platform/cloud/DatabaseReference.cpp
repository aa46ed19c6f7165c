/*
 * Implements references: building paths from keys, where any bad key yields an invalid reference
 * carrying the problem text instead of a path, and the public operations, which all pass through
 * refuse() before reaching the client's private write, transact, observe and removal calls. Sets
 * and removals funnel into updateChildValues, and refused calls report their error later through
 * the main queue.
 */
#include "platform/cloud/DatabaseReference.h"

#include "platform/app/MainQueue.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabasePrivate.h"
#include "platform/cloud/backend/TreePath.h"

namespace platform::cloud {

namespace {

const QString infoRoot = QStringLiteral("/.info");

CloudError invalid(const QString &why)
{
    return CloudError::make(CloudError::InvalidPath, why);
}

} // namespace

// A non-empty problem clears the path and marks the reference invalid; operator== ignores the
// problem, so two invalid references from one client compare equal.
DatabaseReference::DatabaseReference(Database *db, const QString &path, const QString &problem)
    : db_(db)
    , path_(problem.isEmpty() ? path : QString())
    , problem_(problem)
    , valid_(problem.isEmpty())
{ }

QString DatabaseReference::key() const
{
    // The root has no last key, so its key is empty.
    return path_ == QLatin1String("/") ? QString() : TreePath::lastKey(path_);
}

bool DatabaseReference::isInfo() const
{
    // True for "/.info" itself and everything below it; such references refuse writes and
    // transactions.
    return TreePath::isAncestorOrSelf(infoRoot, path_);
}

DatabaseReference DatabaseReference::child(const QString &path) const
{
    if (!valid_)
        return *this;
    // Empty segments vanish: "a//b/" gives the keys a and b.
    QStringList keys = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString base = path_;
    // ".info" is the one reserved name a path may start with: the client's own status node.
    if (base == QLatin1String("/") && !keys.isEmpty() && keys.first() == QLatin1String(".info")) {
        base = infoRoot;
        keys.removeFirst();
    }
    // One bad segment makes the whole result invalid rather than being skipped.
    for (const QString &key : keys) {
        const QString problem = TreePath::keyProblem(key);
        if (!problem.isEmpty())
            return DatabaseReference(db_, {}, problem);
    }
    return DatabaseReference(db_, TreePath::append(base, keys.join(QLatin1Char('/'))), {});
}

DatabaseReference DatabaseReference::childKey(const QString &key) const
{
    if (!valid_)
        return *this;
    const QString problem = TreePath::keyProblem(key);
    if (!problem.isEmpty())
        return DatabaseReference(db_, {}, problem);
    return DatabaseReference(db_, TreePath::append(path_, key), {});
}

DatabaseReference DatabaseReference::parent() const
{
    // The parent of the root is the root itself.
    if (!valid_ || path_ == QLatin1String("/"))
        return *this;
    return DatabaseReference(db_, TreePath::parent(path_), {});
}

DatabaseReference DatabaseReference::root() const
{
    // Built from db_ alone, so even an invalid reference yields a valid root.
    return DatabaseReference(db_, QStringLiteral("/"), {});
}

bool DatabaseReference::refuse(const Completion &completion, QObject *context, const QString &why) const
{
    // Checks run in order: invalid reference, then a destroyed client, then the caller's reason;
    // only when none applies does the operation proceed.
    CloudError error;
    if (!valid_)
        error = invalid(QStringLiteral("invalid database path: %1").arg(problem_));
    else if (!db_)
        error = CloudError::make(CloudError::Unavailable, QStringLiteral("the database client is gone"));
    else if (!why.isEmpty())
        error = invalid(why);
    else
        return false;
    if (completion) {
        // Tells a call without a context, whose completion always runs, from one whose context has
        // since been destroyed, whose completion is dropped.
        const bool given = context != nullptr;
        QPointer<QObject> ctx(context);
        MainQueue::async(context, [completion, error, ctx, given] {
            if (!given || ctx)
                completion(error);
        });
    }
    return true;
}

std::optional<QVariant> DatabaseReference::localValue() const
{
    if (!valid_ || !db_)
        return std::nullopt;
    // Opens deferred files, since this answer must be given at once.
    db_->openFiles();
    return db_->d->localValue(path_);
}

void DatabaseReference::setValue(const QVariant &value, Completion completion, QObject *context) const
{
    // An empty relative key addresses the node itself, so a set is a one-entry update.
    updateChildValues(QVariantMap { { QString(), value } }, std::move(completion), context);
}

void DatabaseReference::updateChildValues(
    const QVariantMap &values, Completion completion, QObject *context) const
{
    if (refuse(completion, context, isInfo() ? QStringLiteral("%1 is read-only").arg(path_) : QString()))
        return;
    db_->write(path_, values, std::move(completion), context);
}

void DatabaseReference::removeValue(Completion completion, QObject *context) const
{
    setValue(QVariant(), std::move(completion), context);
}

void DatabaseReference::runTransaction(
    TransactionUpdate update, TransactionCompletion completion, QObject *context) const
{
    // Adapts the transaction completion to refuse's signature, reporting an invalid stored value.
    Completion refused;
    if (completion)
        refused = [completion](const CloudError &error) { completion(error, QVariant()); };
    if (refuse(refused, context, isInfo() ? QStringLiteral("%1 is read-only").arg(path_) : QString()))
        return;
    db_->transact(path_, std::move(update), std::move(completion), context);
}

ObserverHandle DatabaseReference::observe(
    QObject *owner, SnapshotCallback callback, ErrorCallback onError) const
{
    // No reason is passed, so observing "/.info" is allowed while writing there is not.
    if (refuse(onError, owner))
        return 0;
    return db_->observe(path_, false, owner, std::move(callback), std::move(onError));
}

void DatabaseReference::observeSingleEvent(
    QObject *owner, SnapshotCallback callback, ErrorCallback onError) const
{
    if (refuse(onError, owner))
        return;
    db_->observe(path_, true, owner, std::move(callback), std::move(onError));
}

ObserverHandle DatabaseReference::observeChildKeys(
    QObject *owner, KeysCallback callback, ErrorCallback onError) const
{
    if (refuse(onError, owner))
        return 0;
    return db_->observeKeys(path_, false, owner, std::move(callback), std::move(onError));
}

void DatabaseReference::observeSingleChildKeys(
    QObject *owner, KeysCallback callback, ErrorCallback onError) const
{
    if (refuse(onError, owner))
        return;
    db_->observeKeys(path_, true, owner, std::move(callback), std::move(onError));
}

void DatabaseReference::removeObserver(ObserverHandle handle) const
{
    // The handle alone identifies the observation, so any reference to the same client, even an
    // invalid one, can remove it.
    if (db_)
        db_->removeObserver(handle);
}

void DatabaseReference::removeAllObservers() const
{
    if (db_ && valid_)
        db_->removeObserversAt(path_);
}

} // namespace platform::cloud
