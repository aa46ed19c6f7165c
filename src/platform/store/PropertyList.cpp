#include "platform/store/PropertyList.h"

#include "platform/store/BinaryPlistCheck.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

namespace platform {
namespace {

// Property-list dates count seconds from the first instant of 2001, UTC.
const QDateTime &referenceDate()
{
    static const QDateTime ref(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return ref;
}

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Deeper nesting than this is refused rather than risked on the stack.
constexpr int maxDepth = BinaryPlistCheck::maxDepth;

Node toNode(const QVariant &value, QString *error, int depth);

bool appendEntry(plist_t dict, const QString &key, const QVariant &value, QString *error, int depth)
{
    // The library takes keys up to their first NUL: two keys could become one.
    if (key.contains(QChar(0))) {
        *error = QStringLiteral("dictionary key holding a NUL character");
        return false;
    }
    Node child = toNode(value, error, depth + 1);
    if (!child) {
        *error = QStringLiteral("%1 (key \"%2\")").arg(*error, key);
        return false;
    }
    plist_dict_set_item(dict, key.toUtf8().constData(), child.release());
    return true;
}

Node toNode(const QVariant &value, QString *error, int depth)
{
    if (depth > maxDepth) {
        *error = QStringLiteral("nesting too deep");
        return nullptr;
    }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<PropertyList::OrderedDictionary>()) {
        Node dict(plist_new_dict());
        for (const auto &[key, item] : value.value<PropertyList::OrderedDictionary>()) {
            if (!appendEntry(dict.get(), key, item, error, depth))
                return nullptr;
        }
        return dict;
    }
    switch (type.id()) {
    case QMetaType::QVariantMap: {
        Node dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!appendEntry(dict.get(), it.key(), it.value(), error, depth))
                return nullptr;
        }
        return dict;
    }
    case QMetaType::QVariantHash: {
        Node dict(plist_new_dict());
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it) {
            if (!appendEntry(dict.get(), it.key(), it.value(), error, depth))
                return nullptr;
        }
        return dict;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        Node array(plist_new_array());
        const QVariantList list = value.toList();
        for (qsizetype i = 0; i < list.size(); ++i) {
            Node child = toNode(list.at(i), error, depth + 1);
            if (!child) {
                *error = QStringLiteral("%1 (index %2)").arg(*error).arg(i);
                return nullptr;
            }
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        // The library measures strings up to their first NUL: refuse rather than cut one short.
        if (text.contains(QChar(0))) {
            *error = QStringLiteral("text holding a NUL character");
            return nullptr;
        }
        return Node(plist_new_string(text.toUtf8().constData()));
    }
    case QMetaType::QUrl:
        return Node(plist_new_string(value.toUrl().toString().toUtf8().constData()));
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Written as eight bytes when negative, which every reader takes as a signed integer.
        return Node(plist_new_uint(static_cast<uint64_t>(value.toLongLong())));
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong();
        if (v > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            *error = QStringLiteral("integer out of range");
            return nullptr;
        }
        return Node(plist_new_uint(v));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return Node(plist_new_real(value.toDouble()));
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return Node(plist_new_data(data.constData(), static_cast<uint64_t>(data.size())));
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime: {
        const QDateTime moment = type.id() == QMetaType::QDate ? value.toDate().startOfDay(QTimeZone::utc())
                                                               : value.toDateTime();
        if (!moment.isValid()) {
            *error = QStringLiteral("invalid date");
            return nullptr;
        }
        const qint64 msecs = referenceDate().msecsTo(moment);
        // Checked before scaling, so a date millions of years away cannot overflow the arithmetic.
        if (qAbs(msecs) > qint64(std::numeric_limits<int32_t>::max()) * 1000 + 1000) {
            *error = QStringLiteral("date out of range");
            return nullptr;
        }
        const qint64 usecs = msecs * 1000;
        const qint64 secs = usecs >= 0 ? usecs / 1000000 : -((-usecs + 999999) / 1000000);
        if (secs < std::numeric_limits<int32_t>::min() || secs > std::numeric_limits<int32_t>::max()) {
            *error = QStringLiteral("date out of range");
            return nullptr;
        }
        return Node(plist_new_date(static_cast<int32_t>(secs), static_cast<int32_t>(usecs - secs * 1000000)));
    }
    default:
        break;
    }
    *error = value.isValid() ? QStringLiteral("a value of type %1 has no property-list form").arg(type.name())
                             : QStringLiteral("a null value has no property-list form");
    return nullptr;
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
            const QString name = QString::fromUtf8(key);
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
        const uint32_t n = plist_array_get_size(node);
        list.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            QVariant v = fromNode(plist_array_get_item(node, i), error, depth + 1);
            if (!error->isEmpty())
                return {};
            list.append(v);
        }
        return list;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, static_cast<qsizetype>(length));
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
        return referenceDate().addMSecs(qint64(secs) * 1000 + fraction / 1000);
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

PropertyList::Encoded PropertyList::encode(const QVariant &root)
{
    Encoded out;
    Node node = toNode(root, &out.error, 0);
    if (!node)
        return out;
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node.get(), &bytes, &length);
    if (!bytes || length == 0) {
        out.error = QStringLiteral("the property list could not be written");
        return out;
    }
    QByteArray data(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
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
