/*
 * Walks a JSON object's text with one cursor, pos_, that only moves forward. The constructor steps
 * past white space and the opening brace, and each next() consumes an optional comma, a quoted
 * key, a colon and the value's text. stringEnd and valueEnd look ahead without moving the cursor
 * and follow only quotes, escapes and bracket depth. A fault sets failed_, and a closing brace
 * followed by nothing but white space sets done_; after either, next() keeps returning false.
 */
#include "JsonMembers.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

JsonMembers::JsonMembers(QByteArrayView text)
    : text_(text)
{
    skipSpace();
    object_ = pos_ < text_.size() && text_.at(pos_) == '{';
    if (object_)
        ++pos_;
}

void JsonMembers::skipSpace()
{
    while (pos_ < text_.size() && isSpace(text_.at(pos_)))
        ++pos_;
}

qsizetype JsonMembers::stringEnd(qsizetype pos) const
{
    if (pos >= text_.size() || text_.at(pos) != '"')
        return -1;
    for (qsizetype i = pos + 1; i < text_.size(); ++i) {
        // A backslash skips the character after it, so an escaped quote inside a string does not
        // end the string.
        if (text_.at(i) == '\\')
            ++i;
        else if (text_.at(i) == '"')
            return i + 1;
    }
    return -1;
}

qsizetype JsonMembers::valueEnd(qsizetype pos) const
{
    int depth = 0;
    for (qsizetype i = pos; i < text_.size(); ++i) {
        const char c = text_.at(i);
        if (c == '"') {
            i = stringEnd(i);
            if (i < 0)
                return -1;
            // stringEnd returns one past the closing quote; stepping back one lets the loop's ++i
            // land just after it.
            --i;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            // A closer at depth zero belongs to the enclosing object. For {"a":[1]}, the value
            // that starts at '[' ends just before the final '}'.
            if (depth == 0)
                return i;
            --depth;
        } else if (c == ',' && depth == 0) {
            return i;
        }
    }
    return -1;
}

bool JsonMembers::next(QByteArrayView *key, QByteArrayView *value)
{
    if (!object_ || done_ || failed_)
        return false;
    auto fail = [this] {
        failed_ = true;
        return false;
    };
    skipSpace();
    if (pos_ >= text_.size())
        return fail();
    if (text_.at(pos_) == '}') {
        ++pos_;
        skipSpace();
        done_ = pos_ == text_.size();
        return done_ ? false : fail();
    }
    if (!first_) {
        if (text_.at(pos_) != ',')
            return fail();
        ++pos_;
        skipSpace();
    }
    first_ = false;
    const qsizetype keyEnd = stringEnd(pos_);
    if (keyEnd < 0)
        return fail();
    *key = text_.sliced(pos_, keyEnd - pos_);
    pos_ = keyEnd;
    skipSpace();
    if (pos_ >= text_.size() || text_.at(pos_) != ':')
        return fail();
    ++pos_;
    skipSpace();
    const qsizetype end = valueEnd(pos_);
    // end == pos_ means nothing stood between the colon and the next comma or brace, as in {"a":}.
    if (end < 0 || end == pos_)
        return fail();
    *value = text_.sliced(pos_, end - pos_);
    pos_ = end;
    return true;
}
