#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform::cloud {

// The one documented order of a node's children: keys that are 32-bit integers in canonical decimal
// form ("-1", "7", "10"; not "0042", "+3" or "-0") first, by value, then every other key by the byte
// order of its UTF-8 text.
class ChildOrder
{
public:
    static std::optional<qint32> integerKey(const QString &key);
    static bool less(const QString &a, const QString &b);
    static QStringList sorted(QStringList keys);
};

} // namespace platform::cloud
