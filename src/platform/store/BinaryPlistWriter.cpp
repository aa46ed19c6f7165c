/*
 * Turns a QVariant tree into binary property-list bytes in two phases. Writer::object() walks the
 * value depth-first, appending one Object per value to objects_ in the order first met, and
 * records each container's element numbers in refs_. Meanwhile texts_ and the two Boolean slots
 * let equal texts and Booleans reuse one number. run() then knows the object count, picks the
 * reference width, and serializes the objects in number order, followed by the offset table and
 * the 32-byte trailer. On a failure, *error holds a message to which each enclosing array or
 * dictionary adds its index or key, and run() answers empty.
 */
#include "platform/store/BinaryPlistWriter.h"

#include "platform/store/BinaryPlistCheck.h"
#include "platform/store/PropertyList.h"

#include <QDateTime>
#include <QHash>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {
namespace {

// The fewest bytes among 1, 2, 4 and 8 that hold value.
int widthFor(quint64 value)
{
    // For example, 255 gives 1 byte, 256 gives 2, and 70000 gives 4.
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFFu ? 4 : 8;
}

// Writes the low `width` bytes of value, most significant first: width 2 with 0x1234 gives 0x12,
// then 0x34.
void appendBigEndian(QByteArray &out, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xFF));
}

// Objects are numbered as they are first met, a container before what it holds, and written in
// that order once every number, and so the width of a reference, is known.
class Writer
{
public:
    // Numbers the whole tree first, because the width of a reference depends on how many objects
    // there are. error must point to a string, since fail() writes through it.
    QByteArray run(const QVariant &root, QString *error)
    {
        error_ = error;
        // The root is added before anything it holds, so on success its number is 0, which the
        // trailer states.
        if (!object(root, 0))
            return {};
        // References are indices below objects_.size(), so a width that holds the size holds them
        // all; 300 objects give 2-byte references.
        const int refWidth = widthFor(quint64(objects_.size()));
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        offsets.reserve(objects_.size());
        for (const Object &o : objects_) {
            // Each object's offset is where it starts in the output, recorded in the same order as
            // its number.
            offsets.push_back(quint64(out.size()));
            write(out, o, refWidth);
        }
        const quint64 tableOffset = quint64(out.size());
        // Every object offset is smaller than the table's own start, so this width covers every
        // entry.
        const int offsetWidth = widthFor(tableOffset);
        out.reserve(out.size() + qsizetype(offsets.size()) * offsetWidth + 32);
        for (quint64 offset : offsets)
            appendBigEndian(out, offset, offsetWidth);
        // Trailer: six zero bytes, the two widths, then the object count, the root index and the
        // table offset as 8-byte big-endian numbers. That is 32 bytes in all, laid out as
        // BinaryPlistCheck reads them.
        out.append(6, '\0');
        out.append(char(offsetWidth));
        out.append(char(refWidth));
        appendBigEndian(out, quint64(objects_.size()), 8);
        appendBigEndian(out, 0, 8); // the root is the first object
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    // Booleans are two kinds, so each one is a single marker byte that can be shared by number.
    enum class Kind { False, True, Integer, Real, Date, Data, Text, Array, Dictionary };

    // One numbered object. Leaves carry their value; containers carry a slice of refs_, which
    // close() fills in once their elements are numbered.
    struct Object
    {
        Kind kind;
        QVariant value; // what a leaf writes
        qsizetype firstRef = 0; // containers: their references in refs_
        qsizetype count = 0; // containers: elements (a dictionary's pairs)
    };

    // Always answers false, so callers can return it directly.
    bool fail(const QString &text)
    {
        *error_ = text;
        return false;
    }

    // Appends the object and answers its number, which is its index in objects_; containers are
    // added with no references yet.
    quint64 add(Kind kind, const QVariant &value = {})
    {
        objects_.push_back({ kind, value });
        return quint64(objects_.size() - 1);
    }

    bool text(const QString &value, quint64 *id, bool key)
    {
        // Readers stop at a NUL in some places and not in others: refused rather than read two ways.
        if (value.contains(QChar(0)))
            return fail(key ? QStringLiteral("dictionary key holding a NUL character")
                            : QStringLiteral("text holding a NUL character"));
        // An equal text already numbered is reused, whether it was first met as a key or as a
        // value.
        const auto known = texts_.constFind(value);
        if (known != texts_.cend()) {
            *id = *known;
            return true;
        }
        *id = add(Kind::Text, value);
        texts_.insert(value, *id);
        return true;
    }

    bool boolean(bool value, quint64 *id)
    {
        // The numbers for false and true are made on first use; none marks one not yet made.
        quint64 &shared = value ? true_ : false_;
        if (shared == none)
            shared = add(value ? Kind::True : Kind::False);
        *id = shared;
        return true;
    }

    // A container's references, keys before values, once its elements are numbered.
    void close(quint64 id, const std::vector<quint64> &keys, const std::vector<quint64> &values)
    {
        // o stays valid only because close() adds nothing to objects_; a push_back while it is
        // held would leave it dangling.
        Object &o = objects_[id];
        o.firstRef = qsizetype(refs_.size());
        // For a dictionary, count is the number of pairs, and its slice of refs_ holds 2 * count
        // numbers, all keys and then all values; for an array, keys is empty.
        o.count = qsizetype(values.size());
        refs_.insert(refs_.end(), keys.cbegin(), keys.cend());
        refs_.insert(refs_.end(), values.cbegin(), values.cend());
    }

    // A dictionary of `size` pairs; each(entry) hands every pair to entry(key, value) in the order
    // they are to be written, and stops at the first that fails.
    template<typename Each> bool dictionary(qsizetype size, int depth, quint64 *id, Each &&each)
    {
        *id = add(Kind::Dictionary);
        // The dictionary was numbered before its keys and values, so a container always comes
        // before its contents in number order.
        std::vector<quint64> keys, values;
        keys.reserve(size_t(size));
        values.reserve(size_t(size));
        const auto entry = [&](const QString &key, const QVariant &item) {
            quint64 k = 0, v = 0;
            // The key is numbered before its value, so a key text met for the first time comes
            // before the value's objects.
            if (!text(key, &k, true))
                return false;
            if (!object(item, depth + 1, &v))
                return fail(QStringLiteral("%1 (key \"%2\")").arg(*error_, key));
            keys.push_back(k);
            values.push_back(v);
            return true;
        };
        if (!each(entry))
            return false;
        close(*id, keys, values);
        return true;
    }

    template<typename Map> bool keyed(const Map &map, int depth, quint64 *id)
    {
        // A QVariantMap hands over its pairs in key order; a QVariantHash hands them over in no
        // set order.
        return dictionary(map.size(), depth, id, [&map](const auto &entry) {
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                if (!entry(it.key(), it.value()))
                    return false;
            }
            return true;
        });
    }

    // Numbers value and everything under it, and answers its number in *id. id may be null for the
    // root, whose number run() knows to be 0.
    bool object(const QVariant &value, int depth, quint64 *id = nullptr)
    {
        quint64 unused = 0;
        if (!id)
            id = &unused;
        // Uses the same depth bound as the checker, so nothing is written deeper than
        // BinaryPlistCheck accepts.
        if (depth > BinaryPlistCheck::maxDepth)
            return fail(QStringLiteral("nesting too deep"));
        const QMetaType type = value.metaType();
        // OrderedDictionary is tested ahead of the switch, which can only name built-in type ids;
        // its pairs are written in their stored order.
        if (type == QMetaType::fromType<PropertyList::OrderedDictionary>()) {
            const auto pairs = value.value<PropertyList::OrderedDictionary>();
            return dictionary(pairs.size(), depth, id, [&pairs](const auto &entry) {
                for (const auto &[key, item] : pairs) {
                    if (!entry(key, item))
                        return false;
                }
                return true;
            });
        }
        // Every integer type goes through PropertyList::integer(); a value that yields no qint64
        // is refused.
        if (PropertyList::isInteger(type)) {
            const std::optional<qint64> integer = PropertyList::integer(value);
            if (!integer)
                return fail(QStringLiteral("integer out of range"));
            *id = add(Kind::Integer, QVariant(*integer));
            return true;
        }
        switch (type.id()) {
        case QMetaType::QVariantMap:
            return keyed(value.toMap(), depth, id);
        case QMetaType::QVariantHash:
            return keyed(value.toHash(), depth, id);
        case QMetaType::QVariantList:
        // A QStringList becomes a QVariantList of strings and is written as an array of texts.
        case QMetaType::QStringList: {
            const QVariantList list = value.toList();
            *id = add(Kind::Array);
            std::vector<quint64> items;
            items.reserve(list.size());
            for (qsizetype i = 0; i < list.size(); ++i) {
                quint64 item = 0;
                if (!object(list.at(i), depth + 1, &item))
                    return fail(QStringLiteral("%1 (index %2)").arg(*error_).arg(i));
                items.push_back(item);
            }
            // Arrays have no keys, so close() gets an empty key list.
            close(*id, {}, items);
            return true;
        }
        case QMetaType::QString:
            return text(value.toString(), id, false);
        case QMetaType::QUrl:
            // A URL is kept as its text form.
            return text(value.toUrl().toString(), id, false);
        case QMetaType::Bool:
            return boolean(value.toBool(), id);
        case QMetaType::Float:
        // A float is widened to double, so every real is written in 8 bytes.
        case QMetaType::Double:
            *id = add(Kind::Real, QVariant(value.toDouble()));
            return true;
        case QMetaType::QByteArray:
            *id = add(Kind::Data, value);
            return true;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            // A date on its own is taken as midnight UTC of that day.
            return date(type.id() == QMetaType::QDate ? value.toDate().startOfDay(QTimeZone::utc())
                                                      : value.toDateTime(),
                id);
        default:
            break;
        }
        // Any other type, and an invalid QVariant, has no form here.
        return fail(value.isValid()
                ? QStringLiteral("a value of type %1 has no property-list form").arg(type.name())
                : QStringLiteral("a null value has no property-list form"));
    }

    bool date(const QDateTime &moment, quint64 *id)
    {
        if (!moment.isValid())
            return fail(QStringLiteral("invalid date"));
        // Counted from PropertyList::referenceDate(), negative before it.
        const qint64 msecs = PropertyList::referenceDate().msecsTo(moment);
        // Checked before scaling, so a date millions of years away cannot overflow the arithmetic.
        if (qAbs(msecs) > qint64(std::numeric_limits<int32_t>::max()) * 1000 + 1000)
            return fail(QStringLiteral("date out of range"));
        const qint64 usecs = msecs * 1000;
        // Rounds toward minus infinity, so the fraction added back is never negative: usecs
        // -1,500,000 gives secs -2 and a fraction of 0.5, stored as -1.5.
        const qint64 secs = usecs >= 0 ? usecs / 1000000 : -((-usecs + 999999) / 1000000);
        // This is the same 32-bit range of seconds that BinaryPlistCheck accepts for dates.
        if (secs < std::numeric_limits<int32_t>::min() || secs > std::numeric_limits<int32_t>::max())
            return fail(QStringLiteral("date out of range"));
        // Whole seconds and the fraction, as the reader takes them apart again.
        *id = add(Kind::Date, QVariant(double(secs) + double(usecs - secs * 1000000) / 1000000.0));
        return true;
    }

    // A marker with its element count: in its low nibble, or as an integer object after it.
    static void appendMarker(QByteArray &out, quint8 kind, quint64 count)
    {
        // Counts 0 to 14 fit in the nibble. Larger counts set the nibble to 0xF and follow it with
        // an integer object, the form BinaryPlistCheck's count() reads back: 20 ASCII characters
        // give 0x5F, 0x10, 0x14.
        if (count < 15) {
            out.append(char(kind << 4 | count));
            return;
        }
        out.append(char(kind << 4 | 0x0F));
        appendInteger(out, qint64(count));
    }

    static void appendInteger(QByteArray &out, qint64 value)
    {
        // Negative values take 8 bytes of two's complement; others take the narrowest width, whose
        // power of two goes in the marker's low nibble.
        const int width = value < 0 ? 8 : widthFor(quint64(value));
        out.append(char(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        appendBigEndian(out, quint64(value), width);
    }

    static void appendDouble(QByteArray &out, quint8 marker, double value)
    {
        quint64 bits = 0;
        // The double's bits are written big-endian, the inverse of how BinaryPlistCheck
        // reassembles a date.
        std::memcpy(&bits, &value, sizeof bits);
        out.append(char(marker));
        appendBigEndian(out, bits, 8);
    }

    void write(QByteArray &out, const Object &o, int refWidth) const
    {
        switch (o.kind) {
        case Kind::False:
            out.append(char(0x08));
            return;
        case Kind::True:
            out.append(char(0x09));
            return;
        case Kind::Integer:
            appendInteger(out, o.value.toLongLong());
            return;
        case Kind::Real:
            appendDouble(out, 0x23, o.value.toDouble());
            return;
        case Kind::Date:
            appendDouble(out, 0x33, o.value.toDouble());
            return;
        case Kind::Data: {
            const QByteArray bytes = o.value.toByteArray();
            appendMarker(out, 0x4, quint64(bytes.size()));
            out.append(bytes);
            return;
        }
        case Kind::Text: {
            const QString s = o.value.toString();
            // Text made only of code units below 0x80 takes one byte each; anything else is
            // written as UTF-16 code units, and the count is in code units.
            const bool ascii = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
            if (ascii) {
                appendMarker(out, 0x5, quint64(s.size()));
                out.append(s.toLatin1());
            } else {
                appendMarker(out, 0x6, quint64(s.size()));
                for (QChar c : s)
                    appendBigEndian(out, c.unicode(), 2);
            }
            return;
        }
        case Kind::Array:
        case Kind::Dictionary: {
            appendMarker(out, o.kind == Kind::Array ? 0xA : 0xD, quint64(o.count));
            // A dictionary writes all its key references and then all its value references, in the
            // order close() stored them.
            const qsizetype refs = o.kind == Kind::Array ? o.count : 2 * o.count;
            for (qsizetype i = 0; i < refs; ++i)
                appendBigEndian(out, refs_[size_t(o.firstRef + i)], refWidth);
            return;
        }
        }
    }

    // Cannot be an object number, because numbers are vector indices.
    static constexpr quint64 none = std::numeric_limits<quint64>::max();

    QString *error_ = nullptr;
    // Every object in number order, which is also the order run() writes them in.
    std::vector<Object> objects_;
    // All container references, each container's slice contiguous.
    std::vector<quint64> refs_;
    // Maps each text to the number of its first occurrence.
    QHash<QString, quint64> texts_;
    quint64 false_ = none;
    quint64 true_ = none;
};

} // namespace

// A fresh Writer per call, so no numbering or shared texts carry over from one write to the next.
QByteArray BinaryPlistWriter::write(const QVariant &root, QString *error)
{
    return Writer().run(root, error);
}

} // namespace platform
