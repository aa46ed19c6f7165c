/*
 * Checks text given to the tool before it is stored. Raw bytes must be valid UTF-8. JSON must hold
 * no lone escaped surrogate, no whole number beyond 64 bits and no raw control character. Decoded
 * values must hold no control character in any string. Each check returns an empty string when the
 * input passes, and otherwise a message naming the problem and its position. escaped() makes keys
 * and paths printable inside those messages.
 */
#include "CtlInput.h"

#include <QVariantMap>

#include <limits>

namespace {

// Covers the C0 and C1 controls and DEL; tab, newline and carriage return pass only when
// allowLineBreaks is set.
bool isControl(char32_t c, bool allowLineBreaks)
{
    if (allowLineBreaks && (c == '\t' || c == '\n' || c == '\r'))
        return false;
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The code unit of a "\uXXXX" escape starting at `at`, or -1 when no four hex digits follow (the
// JSON reader refuses that itself).
int escapedUnit(const QByteArray &json, qsizetype at)
{
    // The first test also guarantees six readable bytes before the hex digits are parsed.
    if (at + 6 > json.size() || json.at(at) != '\\' || json.at(at + 1) != 'u')
        return -1;
    int unit = 0;
    for (qsizetype k = at + 2; k < at + 6; ++k) {
        const char h = json.at(k);
        if (h >= '0' && h <= '9')
            unit = unit * 16 + (h - '0');
        else if (h >= 'a' && h <= 'f')
            unit = unit * 16 + (h - 'a' + 10);
        else if (h >= 'A' && h <= 'F')
            unit = unit * 16 + (h - 'A' + 10);
        else
            return -1;
    }
    return unit;
}

bool isHighSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(int unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

QString CtlInput::utf8Problem(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int extra = 0;
        char32_t c = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return QStringLiteral("invalid UTF-8 at byte %1").arg(i);
        }
        // Fewer than extra bytes remain after the lead byte: for example, E2 82 at the very end
        // gives n - i = 2 with extra = 2.
        if (n - i <= extra)
            return QStringLiteral("invalid UTF-8 at byte %1").arg(i);
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return QStringLiteral("invalid UTF-8 at byte %1").arg(i);
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Rejects overlong forms (C0 80 yields 0, below min 0x80), values past U+10FFFF and
        // encoded surrogates; the position reported is the lead byte's.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return QStringLiteral("invalid UTF-8 at byte %1").arg(i);
        i += 1 + extra;
    }
    return {};
}

QString CtlInput::controlProblem(const QString &text, bool allowLineBreaks)
{
    qsizetype index = 0;
    // Positions are counted in code points, so a character outside the Basic Multilingual Plane
    // advances the index by one.
    for (const char32_t c : text.toUcs4()) {
        if (isControl(c, allowLineBreaks))
            return QStringLiteral("control character U+%1 at character %2")
                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper())
                .arg(index);
        ++index;
    }
    return {};
}

QString CtlInput::jsonProblem(const QByteArray &json)
{
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            // An escaped surrogate stands for a character only as the first half of a pair followed
            // by the second; alone, or in the wrong order, it would be stored as bytes that are not
            // UTF-8.
            const int unit = escapedUnit(json, i);
            // A valid pair spans twelve bytes: i += 11 plus the loop's own step lands just past
            // the second escape.
            if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(json, i + 6))) {
                i += 11;
                continue;
            }
            if (isHighSurrogate(unit) || isLowSurrogate(unit))
                return QStringLiteral("lone surrogate %1 at byte %2 stands for no character")
                    .arg(QString::fromLatin1(json.mid(i, 6)))
                    .arg(i);
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        // Outside strings, a number is the run of digits, signs, points and exponent letters from
        // here. It counts as whole only without '.', 'e' or 'E', so 1e+5 is not whole.
        qsizetype end = i + 1;
        bool whole = true;
        while (end < json.size() && QByteArrayView("0123456789+-.eE").contains(json.at(end))) {
            if (json.at(end) == '.' || json.at(end) == 'e' || json.at(end) == 'E')
                whole = false;
            ++end;
        }
        if (whole) {
            bool ok = false;
            json.mid(i, end - i).toLongLong(&ok);
            // A lone "-" also fails to parse, but it is one byte long, so it is left to the JSON
            // reader.
            if (!ok && end - i > 1)
                return QStringLiteral("whole number %1 at byte %2 does not fit in 64 bits")
                    .arg(QString::fromLatin1(json.mid(i, end - i)))
                    .arg(i);
        }
        // Resumes at the byte after the run, so its digits are not scanned again.
        i = end - 1;
    }
    // Raw control characters: JSON's own layout characters are fine, anything else is not. Read on
    // the bytes (already checked to be UTF-8): a large value is not copied into wider text for it.
    qsizetype index = 0;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const auto b = static_cast<unsigned char>(json.at(i));
        if ((b & 0xC0) == 0x80)
            continue; // inside a character
        char32_t c = b;
        // U+0080..U+009F are the two bytes C2 80..C2 9F.
        if (b == 0xC2 && i + 1 < json.size())
            c = (static_cast<unsigned char>(json.at(i + 1)) & 0x3F) | 0x80;
        // Lead bytes of other multibyte characters are never controls here; they only advance the
        // character index.
        if ((b < 0x80 || b == 0xC2) && isControl(c, true))
            return QStringLiteral("control character U+%1 at character %2")
                .arg(QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper())
                .arg(index);
        ++index;
    }
    return {};
}

QString CtlInput::valueProblem(const QVariant &value, const QString &where)
{
    // Maps are searched key by key, with the path extended by "/key"; any value that is neither a
    // map nor a string passes.
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString below = where + QLatin1Char('/') + it.key();
            if (const QString problem = valueProblem(it.value(), below); !problem.isEmpty())
                return problem;
        }
        return {};
    }
    if (value.typeId() != QMetaType::QString)
        return {};
    const QString problem = controlProblem(value.toString(), true);
    if (problem.isEmpty())
        return {};
    // The path goes through escaped(), so a key holding a newline prints as \n instead of breaking
    // the message.
    return where.isEmpty() ? QStringLiteral("value: %1").arg(problem)
                           : QStringLiteral("value at %1: %2").arg(escaped(where), problem);
}

QString CtlInput::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else if (isControl(c, false))
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            out += QString::fromUcs4(&c, 1);
    }
    return out;
}
