/*
 * Validates a binary property list without building any values. problem() refuses oversized data
 * first. Otherwise a Walker reads the trailer, checks that the offset table and every offset in it
 * lie inside the file, and then walks recursively from the root object. One counter of visited
 * objects and one of text and data bytes are shared across all branches, so an object reached
 * through several references is checked and counted each time. The first problem found ends the
 * walk and is returned as text.
 */
#include "platform/store/BinaryPlistCheck.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace platform {
namespace {

// The eight bytes of the "bplist00" magic come before the first object, so offsets below this are
// refused.
constexpr qint64 headerSize = 8;
constexpr qint64 trailerSize = 32;
// Text and data are copied every time they are referred to; this bounds what a file may unfold to.
constexpr qint64 maxExpandedBytes = 64 * 1024 * 1024;

// Holds the raw bytes and the values taken from the trailer; run() resets none of the counters, so
// each walker is used for one walk.
class Walker
{
public:
    // Only points into data, which must outlive the walker.
    explicit Walker(const QByteArray &data)
        : bytes_(reinterpret_cast<const uint8_t *>(data.constData()))
        , size_(data.size())
    { }

    QString run()
    {
        // Anything shorter than a header plus a trailer cannot hold a single object, so it is
        // refused before the trailer is read.
        if (size_ < headerSize + trailerSize || std::memcmp(bytes_, "bplist00", 8) != 0)
            return QStringLiteral("not a binary property list");
        const uint8_t *trailer = bytes_ + size_ - trailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        // The trailer's three 8-byte big-endian fields: how many objects the table lists, which of
        // them is the root, and where the table starts.
        const quint64 objects = be(trailer + 8, 8);
        const quint64 top = be(trailer + 16, 8);
        const quint64 tableOffset = be(trailer + 24, 8);
        // A width outside 1 to 8 would make be() read either nothing or more than a quint64 holds.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return QStringLiteral("bad sizes in the trailer");
        const quint64 tableEnd = quint64(size_ - trailerSize);
        // The table must start after the header and fit wholly before the trailer. Dividing the
        // room by the width, rather than multiplying the count by it, keeps a huge count from
        // overflowing: a 10-byte gap with 2-byte offsets allows at most 5 objects.
        if (objects == 0 || tableOffset < quint64(headerSize) || tableOffset >= tableEnd
            || objects > (tableEnd - tableOffset) / offsetSize_)
            return QStringLiteral("offset table out of range");
        if (top >= objects)
            return QStringLiteral("root object out of range");
        // Objects may only lie between the header and the table, so the table's start is also the
        // end of the object area.
        objects_ = objects;
        table_ = bytes_ + tableOffset;
        objectsEnd_ = tableOffset;
        // Every offset must point into the object area, whether or not it is reached.
        for (quint64 i = 0; i < objects; ++i) {
            const quint64 at = be(table_ + i * offsetSize_, offsetSize_);
            if (at < quint64(headerSize) || at >= objectsEnd_)
                return QStringLiteral("object offset out of range");
        }
        // Because every offset was checked above, object() can read the marker byte at any index
        // without a bounds test of its own.
        return object(top, 0, false);
    }

private:
    // Reads n bytes as one big-endian unsigned value; callers keep n within 1 to 8.
    static quint64 be(const uint8_t *p, int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    // Valid only for an index below objects_, which run() and the reference check in object()
    // ensure.
    quint64 offsetOf(quint64 index) const { return be(table_ + index * offsetSize_, offsetSize_); }

    // True when n bytes from `at` lie inside the object area.
    bool fits(quint64 at, quint64 n) const { return at <= objectsEnd_ && n <= objectsEnd_ - at; }

    // The element count of a container, text or data: the marker's low nibble, or the integer object
    // that follows it when the nibble is 0xF. *at is moved past the count.
    QString count(uint8_t marker, quint64 *at, quint64 *out) const
    {
        const uint8_t low = marker & 0x0F;
        if (low != 0x0F) {
            *out = low;
            return {};
        }
        // The integer object that holds the count needs at least its own marker byte inside the
        // area.
        if (!fits(*at, 1))
            return QStringLiteral("object runs past its area");
        const uint8_t intMarker = bytes_[*at];
        // The width is 2 to the power of the integer marker's low nibble, so only 1, 2, 4 or 8
        // bytes pass. Wider widths and markers that are not integers are refused.
        const int width = 1 << (intMarker & 0x0F);
        if ((intMarker & 0xF0) != 0x10 || width > 8 || !fits(*at + 1, quint64(width)))
            return QStringLiteral("bad length");
        *out = be(bytes_ + *at + 1, width);
        // Keeps every accepted count representable as a qint64.
        if (width == 8 && *out > quint64(std::numeric_limits<qint64>::max()))
            return QStringLiteral("bad length");
        *at += 1 + quint64(width);
        return {};
    }

    // Checks the object at index and, for containers, each element it refers to, one level deeper.
    // asKey is set for the first half of a dictionary's references. The counter is raised before
    // the object is looked at, so each visit counts even when the same index was checked before.
    // Answers an empty text when the object and everything beneath it pass.
    QString object(quint64 index, int depth, bool asKey)
    {
        // Depth is 0 at the root, so containers may nest maxDepth levels below it before this
        // refuses.
        if (depth > BinaryPlistCheck::maxDepth)
            return QStringLiteral("nesting too deep");
        // A 1,000-byte file may expand to 200000 objects; a 1,000,000-byte file may expand to
        // 1,000,000.
        if (++expanded_ > BinaryPlistCheck::expandedLimit(size_))
            return QStringLiteral("too many objects once references are expanded");
        quint64 at = offsetOf(index);
        const uint8_t marker = bytes_[at++];
        const uint8_t kind = marker >> 4;
        // Keys may only be ASCII or UTF-16 text, and so they get the same NUL checks as any text.
        if (asKey && kind != 0x5 && kind != 0x6)
            return QStringLiteral("dictionary key that is not text");

        switch (kind) {
        case 0x0:
            // Of the kind-0 markers, only false and true are taken.
            if (marker == 0x08 || marker == 0x09)
                return {};
            return QStringLiteral("null or fill object");
        case 0x1: {
            const uint8_t power = marker & 0x0F;
            // The low nibble is a power of two: 0 to 4 give widths of 1 to 16 bytes.
            if (power > 4)
                return QStringLiteral("integer wider than 16 bytes");
            const quint64 width = quint64(1) << power;
            if (!fits(at, width))
                return QStringLiteral("object runs past its area");
            if (width == 16) {
                // Only a 64-bit value written wide is kept: its upper half is the sign of the lower.
                const quint64 high = be(bytes_ + at, 8);
                const quint64 low = be(bytes_ + at + 8, 8);
                // For example, a lower half of all ones is -1, so its upper half must be all ones
                // too; a non-negative lower half needs an upper half of zero.
                const quint64 sign = (low >> 63) ? ~quint64(0) : 0;
                if (high != sign)
                    return QStringLiteral("integer beyond 64 bits");
            }
            return {};
        }
        case 0x2: {
            const uint8_t power = marker & 0x0F;
            // Only 4- and 8-byte reals are accepted; the value itself is not examined.
            if (power != 2 && power != 3)
                return QStringLiteral("real of unknown width");
            return fits(at, quint64(1) << power) ? QString() : QStringLiteral("object runs past its area");
        }
        case 0x3: {
            if (marker != 0x33 || !fits(at, 8))
                return QStringLiteral("bad date");
            // The 8 bytes are assembled big-endian, and their bits are taken as a double counting
            // seconds.
            const quint64 raw = be(bytes_ + at, 8);
            double seconds = 0;
            std::memcpy(&seconds, &raw, 8);
            // What the writer can store again: whole seconds since 2001 within 32 bits.
            if (!std::isfinite(seconds) || seconds < double(std::numeric_limits<int32_t>::min())
                || seconds >= double(std::numeric_limits<int32_t>::max()) + 1.0)
                return QStringLiteral("date out of range");
            return {};
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            quint64 n = 0;
            if (QString why = count(marker, &at, &n); !why.isEmpty())
                return why;
            // Data and ASCII text take one byte per element; UTF-16 text takes two per code unit.
            const quint64 unit = kind == 0x6 ? 2 : 1;
            // Comparing n with the area divided by the unit first keeps n * unit from wrapping
            // before fits() sees it.
            if (n > objectsEnd_ / unit || !fits(at, n * unit))
                return QStringLiteral("object runs past its area");
            // Added on every visit, so a text referred to a thousand times counts a thousand times
            // against maxExpandedBytes.
            expandedBytes_ += qint64(n * unit);
            if (expandedBytes_ > maxExpandedBytes)
                return QStringLiteral("too much text and data once references are expanded");
            if (kind == 0x5 && std::memchr(bytes_ + at, 0, n))
                return QStringLiteral("text holding a NUL character");
            if (kind == 0x6)
                return utf16(bytes_ + at, n);
            return {};
        }
        case 0xA:
        case 0xD: {
            quint64 n = 0;
            if (QString why = count(marker, &at, &n); !why.isEmpty())
                return why;
            // Arrays hold one reference per element; dictionaries hold two, all keys first and
            // then all values.
            const quint64 refs = kind == 0xD ? 2 : 1;
            // Divides before multiplying, as above, so a forged count cannot wrap the product.
            if (n > objectsEnd_ / (refs * refSize_) || !fits(at, n * refs * refSize_))
                return QStringLiteral("object runs past its area");
            for (quint64 i = 0; i < n * refs; ++i) {
                const quint64 ref = be(bytes_ + at + i * refSize_, refSize_);
                if (ref >= objects_)
                    return QStringLiteral("reference out of range");
                // The first n references of a dictionary are its keys.
                const bool key = kind == 0xD && i < n;
                if (QString why = object(ref, depth + 1, key); !why.isEmpty())
                    return why;
            }
            return {};
        }
        // Archiver references are refused here; sets and any other kinds fall to the default.
        case 0x8:
            return QStringLiteral("archiver reference (UID)");
        default:
            return QStringLiteral("unknown object kind");
        }
    }

    // Checks big-endian UTF-16 for NUL units and unpaired surrogates. A high surrogate must be
    // followed by a low one; a low one on its own, or a high one as the last unit, is refused.
    static QString utf16(const uint8_t *p, quint64 units)
    {
        for (quint64 i = 0; i < units; ++i) {
            const uint16_t u = uint16_t(p[2 * i] << 8 | p[2 * i + 1]);
            if (u == 0)
                return QStringLiteral("text holding a NUL character");
            if (u >= 0xD800 && u <= 0xDBFF) {
                // At the last unit next is 0, which fails the low-surrogate test.
                const uint16_t next = i + 1 < units ? uint16_t(p[2 * i + 2] << 8 | p[2 * i + 3]) : 0;
                if (next < 0xDC00 || next > 0xDFFF)
                    return QStringLiteral("broken UTF-16 text");
                ++i;
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                return QStringLiteral("broken UTF-16 text");
            }
        }
        return {};
    }

    const uint8_t *bytes_;
    qint64 size_;
    // Widths in bytes of each offset-table entry and of each object reference, both read from the
    // trailer.
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objects_ = 0;
    const uint8_t *table_ = nullptr;
    quint64 objectsEnd_ = 0;
    // Objects visited so far, repeats included, compared against expandedLimit().
    qint64 expanded_ = 0;
    // Bytes of text and data visited so far, repeats included.
    qint64 expandedBytes_ = 0;
};

} // namespace

// Oversized data is refused before any of it is parsed; otherwise the answer is the walker's first
// problem, or empty.
QString BinaryPlistCheck::problem(const QByteArray &data)
{
    if (data.size() > maxFileSize)
        return QStringLiteral("larger than %1 bytes").arg(maxFileSize);
    return Walker(data).run();
}

} // namespace platform
