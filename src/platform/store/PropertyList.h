#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace platform {

// Binary property lists (the "bplist00" format), to and from QVariant.
//
// Encoding takes: QVariantMap, QVariantHash or PropertyList::OrderedDictionary (dictionaries; keys
// are written in the order given, which a map sorts), QVariantList and QStringList (arrays), QString,
// bool, every integer type (written as a signed 64-bit integer; an unsigned one above that range is
// refused), float and double (reals),
// QByteArray (data), QDateTime and QDate (dates, to the microsecond), QUrl (its text). Anything else,
// a null QVariant included, makes the encoding fail with an error: a property list has no null. So
// does a value too large for decode() to accept (see BinaryPlistCheck): nothing is encoded that
// cannot be decoded again.
//
// Decoding gives: QVariantMap, QVariantList, QString, bool, qint64, double, QByteArray, QDateTime
// (UTC). Data that is not a complete, well-formed binary property list decodes to an error, never to
// a partial value. Text, dictionary keys included, reads back exactly as written.
//
// Both take time that grows with the size of the value alone (BinaryPlistWriter writes; libplist
// reads, once BinaryPlistCheck has accepted the data).
class PropertyList
{
public:
    using OrderedDictionary = QList<std::pair<QString, QVariant>>;

    struct Encoded
    {
        QByteArray data;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    struct Decoded
    {
        QVariant value;
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    static Encoded encode(const QVariant &root);
    static Decoded decode(const QByteArray &data);

    // Whether values of this type are integers, and the signed 64-bit integer such a value is
    // stored as: nullopt for an unsigned one above that range, and for a value of any other type.
    static bool isInteger(QMetaType type);
    static std::optional<qint64> integer(const QVariant &value);

    // Dates count seconds from this instant: the first of 2001, UTC.
    static const QDateTime &referenceDate();
};

} // namespace platform
