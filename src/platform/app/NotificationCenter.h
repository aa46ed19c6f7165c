#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace platform {

// In-process notifications by name. Posting delivers synchronously to every observer, in the
// order they were added; an observer ends with its owner.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap &userInfo)>;

    static NotificationCenter &defaultCenter();

    void addObserver(QObject *owner, const QString &name, Handler handler);
    // Removes the owner's observers of name, or all of them when name is empty.
    void removeObserver(QObject *owner, const QString &name = {});
    void post(const QString &name, const QVariantMap &userInfo = {});
    int observerCount(const QString &name) const;

private:
    struct Entry
    {
        QObject *owner;
        QString name;
        Handler handler;
        quint64 id;
    };
    std::vector<Entry> entries_;
    quint64 nextId_ = 1;
};

} // namespace platform
