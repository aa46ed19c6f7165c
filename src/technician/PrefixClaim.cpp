#include "technician/PrefixClaim.h"

#include "platform/app/Log.h"
#include "platform/cloud/backend/TreePath.h"
#include "technician/FolioPrefix.h"
#include "technician/UserRecord.h"

#include <QSet>

#include <memory>

using platform::cloud::CloudError;
using platform::cloud::DatabaseReference;
using platform::cloud::DataSnapshot;

namespace {

// One claim under way: what other technicians' records hold, and the candidate being tried.
struct Claim
{
    DatabaseReference root;
    QString uid;
    QString initials;
    PrefixClaim::Done done;
    // The prefixes other technicians hold, composed (comparablePrefix): the "Prefix" of their user
    // records and their claims in the index, in whatever form each was stored.
    QSet<QString> held;
    int waiting = 0; // reads not yet answered
    bool failed = false;
    int n = 0;
};

void tryCandidate(const std::shared_ptr<Claim> &claim);

void answered(const std::shared_ptr<Claim> &claim)
{
    if (!claim->failed && --claim->waiting == 0)
        tryCandidate(claim);
}

void fail(const std::shared_ptr<Claim> &claim, const CloudError &error)
{
    if (claim->failed)
        return;
    claim->failed = true;
    qCWarning(lcShell) << "folio prefix not claimed:" << error.code << error.message;
    claim->done(QString(), error);
}

void tryCandidate(const std::shared_ptr<Claim> &claim)
{
    QString prefix = PrefixClaim::candidate(claim->initials, claim->n);
    while (!platform::cloud::TreePath::isValidKey(prefix) || claim->held.contains(prefix)) {
        // Only empty initials make a candidate that is no key and a longer one that is.
        if (!prefix.isEmpty() && !platform::cloud::TreePath::isValidKey(prefix)) {
            fail(claim,
                CloudError::make(CloudError::InvalidPath, platform::cloud::TreePath::keyProblem(prefix)));
            return;
        }
        prefix = PrefixClaim::candidate(claim->initials, ++claim->n);
    }
    const QString uid = claim->uid;
    claim->root.child(PrefixClaim::indexKey)
        .childKey(prefix)
        .runTransaction(
            [uid](const QVariant &current) -> std::optional<QVariant> {
                if (current.isValid())
                    return std::nullopt;
                return QVariant(uid);
            },
            [claim, prefix](const CloudError &error, const QVariant &stored) {
                if (error) {
                    fail(claim, error);
                    return;
                }
                if (stored.toString() == claim->uid) {
                    qCDebug(lcShell) << "folio prefix claimed:" << prefix;
                    claim->done(prefix, {});
                    return;
                }
                ++claim->n;
                tryCandidate(claim);
            });
}

} // namespace

QString PrefixClaim::candidate(const QString &initials, int n)
{
    // Bijective base 26: 1 -> A, 26 -> Z, 27 -> AA.
    QString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return initials + letters;
}

void PrefixClaim::claim(const DatabaseReference &root, const QString &uid, const QString &initials, Done done)
{
    auto claim = std::make_shared<Claim>();
    claim->root = root;
    claim->uid = uid;
    // Only what a key can hold, so that every candidate but an empty one is a key; composed, as
    // what it is compared with.
    claim->initials = comparablePrefix(folioKeyPrefix(initials));
    claim->done = std::move(done);
    const DatabaseReference users = root.child(UserRecord::usersKey);
    users.observeSingleChildKeys(
        nullptr,
        [claim, users](const QStringList &keys) {
            QStringList others = keys;
            others.removeAll(claim->uid);
            claim->waiting = int(others.size()) + 1;
            // The index is read whole as well: a transaction finds only the candidate's own node, and
            // a prefix claimed in another form (decomposed accents) is held all the same.
            claim->root.child(PrefixClaim::indexKey)
                .observeSingleEvent(
                    nullptr,
                    [claim](const DataSnapshot &snapshot) {
                        const QVariantMap index = snapshot.value().toMap();
                        for (auto it = index.cbegin(); it != index.cend(); ++it) {
                            if (it.value().toString() != claim->uid)
                                claim->held.insert(comparablePrefix(it.key()));
                        }
                        answered(claim);
                    },
                    [claim](const CloudError &error) { fail(claim, error); });
            for (const QString &other : others) {
                users.childKey(other)
                    .childKey(UserRecord::prefixKey)
                    .observeSingleEvent(
                        nullptr,
                        [claim](const DataSnapshot &snapshot) {
                            if (snapshot.value().isValid())
                                claim->held.insert(comparablePrefix(snapshot.value().toString()));
                            answered(claim);
                        },
                        [claim](const CloudError &error) { fail(claim, error); });
            }
        },
        [claim](const CloudError &error) { fail(claim, error); });
}
