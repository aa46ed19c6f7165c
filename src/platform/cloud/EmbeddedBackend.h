#pragma once

#include "platform/cloud/DatabaseBackend.h"
#include "platform/cloud/backend/TreeStore.h"

namespace platform::cloud {

// The backend in the hosted directory (<hostedDir>/database.sqlite), shared by every process that
// names the same directory.
class EmbeddedBackend : public DatabaseBackend
{
public:
    explicit EmbeddedBackend(const QString &hostedDir, int busyTimeoutMs = 5000);

    CloudError open() override;
    bool isOpen() const override { return store_.isOpen(); }
    QVariant value(const QString &path, CloudError *error) override;
    QStringList childKeys(const QString &path, CloudError *error) override;
    CloudError update(const QString &base, const QVariantMap &values) override;
    CloudError transact(const QString &path,
        const std::function<std::optional<QVariant>(const QVariant &current)> &change,
        QVariant *stored) override;
    qint64 lastChange() override;
    QStringList changesSince(qint64 after, qint64 *latest, bool *complete) override;
    // The database file and its write-ahead log.
    QStringList changedFiles() const override;

private:
    QString dir_;
    int busyTimeoutMs_;
    TreeStore store_;
};

} // namespace platform::cloud
