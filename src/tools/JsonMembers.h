#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Walks the members of a JSON object one at a time, handing over each key's and value's text
// without parsing the whole: a restore of a large tree is parsed and written a member at a time,
// so it never holds the whole tree as values. Only the structure is followed here (strings,
// nesting); what a member's text means is for the JSON parser to say.
//
//   JsonMembers members(text);
//   QByteArrayView key, value;
//   while (members.next(&key, &value)) ...;
//   if (!members.atEnd()) ... // not a well-formed object: let the full parser tell why
class JsonMembers
{
public:
    explicit JsonMembers(QByteArrayView text);

    // True when the text starts (after white space) with an object.
    bool isObject() const { return object_; }
    // The next member: key with its quotes, value as written. False at the end or on a fault.
    bool next(QByteArrayView *key, QByteArrayView *value);
    // True once every member was handed over and nothing but white space follows the object.
    bool atEnd() const { return done_; }

private:
    void skipSpace();
    // The end of the string starting at pos (past its closing quote), or -1.
    qsizetype stringEnd(qsizetype pos) const;
    // The end of the value starting at pos, or -1.
    qsizetype valueEnd(qsizetype pos) const;

    QByteArrayView text_;
    qsizetype pos_ = 0;
    bool object_ = false;
    bool first_ = true;
    bool done_ = false;
    bool failed_ = false;
};
