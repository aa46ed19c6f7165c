#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Checks on what an administrator hands cloudctl, so that nothing is changed on the quiet: bytes that
// are not UTF-8 are not replaced, control characters are not stored, and numbers are not rounded.
// Each check answers why the input is refused, with the position of the first offending character,
// or an empty text when it is accepted.
class CtlInput
{
public:
    // Invalid UTF-8 (overlong forms and surrogates included), by byte offset.
    static QString utf8Problem(const QByteArray &bytes);
    // C0 and C1 control characters and DEL, by character offset. `allowLineBreaks` lets tab, line feed
    // and carriage return through: they lay out JSON text and stand in multi-line notes.
    static QString controlProblem(const QString &text, bool allowLineBreaks);
    // JSON text: control characters outside its layout, whole numbers that do not fit in 64 bits
    // (a reader would round them to the nearest double), and "\u" escapes of surrogates that are
    // not a pair in order (they stand for no character), by byte offset.
    static QString jsonProblem(const QByteArray &json);
    // Text values in a tree value that hold control characters other than line breaks.
    static QString valueProblem(const QVariant &value, const QString &where = QString());

    // One line of a listing: control characters and backslashes written as escapes, so a name cannot
    // move the terminal's cursor or pass for two lines.
    static QString escaped(const QString &text);
};
