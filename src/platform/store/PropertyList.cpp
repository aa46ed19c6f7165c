#include "platform/store/PropertyList.h"

#include "platform/store/BinaryPlistCheck.h"
#include "platform/store/BinaryPlistWriter.h"

#include <QDateTime>
#include <QStringDecoder>
#include <QTimeZone>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {
namespace {

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Deeper nesting than this is refused rather than risked on the stack.
constexpr int maxDepth = BinaryPlistCheck::maxDepth;

// Text exactly as the library hands it over. QString::fromUtf8 drops a leading U+FEFF as a byte-order
// mark: a text that begins with one would lose it, and two keys that differ by it would become one.
QString exactText(QByteArrayView utf8)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

enum class IntegerKind { None, Signed, Unsigned };

IntegerKind integerKind(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return IntegerKind::Signed;
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return IntegerKind::Unsigned;
    default:
        return IntegerKind::None;
    }
}

QVariant fromNode(plist_t node, QString *error, int depth)
{
    if (depth > maxDepth) {
        *error = QStringLiteral("nesting too deep");
        return {};
    }
    switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                free(key);
                break;
            }
            const QString name = exactText(key);
            free(key);
            QVariant v = fromNode(item, error, depth + 1);
            if (!error->isEmpty()) {
                free(it);
                return {};
            }
            map.insert(name, v);
        }
        free(it);
        return map;
    }
    case PLIST_ARRAY: {
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        // Walked in order: the library finds an item by its index by counting from the first.
        plist_array_iter it = nullptr;
        plist_array_new_iter(node, &it);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, it, &item);
            if (!item)
                break;
            QVariant v = fromNode(item, error, depth + 1);
            if (!error->isEmpty()) {
                free(it);
                return {};
            }
            list.append(v);
        }
        free(it);
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return exactText(QByteArrayView(text, static_cast<qsizetype>(length)));
    }
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return b != 0;
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return static_cast<qint64>(v);
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return d;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return QByteArray(bytes, static_cast<qsizetype>(length));
    }
    case PLIST_DATE: {
        int32_t secs = 0;
        int32_t usecs = 0;
        plist_get_date_val(node, &secs, &usecs);
        // The library hands back the fraction as a magnitude, also for dates before 2001. Widened
        // first: the check before decoding keeps dates in range, but a negation must never overflow.
        const qint64 magnitude = qAbs(qint64(usecs));
        const qint64 fraction = secs < 0 ? -magnitude : magnitude;
        return PropertyList::referenceDate().addMSecs(qint64(secs) * 1000 + fraction / 1000);
    }
    case PLIST_UID:
        *error = QStringLiteral("archiver references (UID) are not supported");
        return {};
    default:
        *error = QStringLiteral("unknown value type");
        return {};
    }
}

} // namespace

const QDateTime &PropertyList::referenceDate()
{
    static const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return ref;
}

bool PropertyList::isInteger(QMetaType type)
{
    return integerKind(type) != IntegerKind::None;
}

std::optional<qint64> PropertyList::integer(const QVariant &value)
{
    switch (integerKind(value.metaType())) {
    case IntegerKind::Signed:
        return value.toLongLong();
    case IntegerKind::Unsigned: {
        // An unsigned long is as wide as an unsigned long long where a long has 64 bits.
        const qulonglong n = value.toULongLong();
        if (n > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(n);
    }
    case IntegerKind::None:
        break;
    }
    return std::nullopt;
}

PropertyList::Encoded PropertyList::encode(const QVariant &root)
{
    Encoded out;
    QByteArray data = BinaryPlistWriter::write(root, &out.error);
    if (!out.error.isEmpty())
        return out;
    // What the reader would refuse is never handed out: a value stored that cannot be read back is
    // lost with everything stored beside it.
    if (const QString problem = BinaryPlistCheck::problem(data); !problem.isEmpty()) {
        out.error = QStringLiteral("the property list could not be read back: ") + problem;
        return out;
    }
    out.data = std::move(data);
    return out;
}

PropertyList::Decoded PropertyList::decode(const QByteArray &data)
{
    Decoded out;
    // Header (8 bytes) and trailer (32 bytes) at the least.
    if (data.size() < 40 || !data.startsWith("bplist00")) {
        out.error = QStringLiteral("not a binary property list");
        return out;
    }
    if (data.size() > std::numeric_limits<int32_t>::max()) {
        out.error = QStringLiteral("property list too large");
        return out;
    }
    // The library trusts what it reads (it asserts on some keys, recurses without a limit and copies
    // shared objects for every reference): nothing reaches it before this walk accepts it.
    if (const QString problem = BinaryPlistCheck::problem(data); !problem.isEmpty()) {
        out.error = QStringLiteral("damaged binary property list: ") + problem;
        return out;
    }
    plist_t root = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &root);
    if (!root) {
        out.error = QStringLiteral("damaged binary property list");
        return out;
    }
    Node guard(root);
    QVariant value = fromNode(root, &out.error, 0);
    if (out.error.isEmpty())
        out.value = value;
    return out;
}

} // namespace platform
