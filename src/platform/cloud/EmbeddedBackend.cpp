#include "platform/cloud/EmbeddedBackend.h"

namespace platform::cloud {

EmbeddedBackend::EmbeddedBackend(const QString &hostedDir, int busyTimeoutMs)
    : dir_(hostedDir)
    , busyTimeoutMs_(busyTimeoutMs)
{ }

CloudError EmbeddedBackend::open()
{
    if (store_.isOpen())
        return {};
    TreeStore::Options options;
    options.busyTimeoutMs = busyTimeoutMs_;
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

qint64 EmbeddedBackend::lastChange()
{
    return store_.lastChange();
}

QStringList EmbeddedBackend::changesSince(qint64 after, qint64 *latest, bool *complete)
{
    return store_.changesSince(after, latest, complete);
}

} // namespace platform::cloud
