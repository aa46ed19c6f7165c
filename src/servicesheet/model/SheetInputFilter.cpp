/*
 * Helpers that decide what text a form field may take in: a fixed character set, a test of a
 * change's inserted text against that set, and a diff that finds the inserted text.
 */
#include "servicesheet/model/SheetInputFilter.h"

#include <algorithm>

namespace sheetinput {

const QString &acceptableCharacters()
{
    static const QString characters = QStringLiteral(
        " ABCDEFGHIJKLMNÑOPQRSTUVWXYZabcdefghijklmnñopqrstuvwxyz0123456789_.@-,()&=%$·!|#¢∞¬÷≠");
    return characters;
}

bool acceptsReplacement(const QString &replacement)
{
    const QString &set = acceptableCharacters();
    for (QChar c : replacement) {
        // Surrogate halves are never in the set, so an emoji is refused whole.
        if (!set.contains(c))
            return false;
    }
    return true;
}

// Before "abc" and after "abXYc" give a common start of 2 and a common end of 1, so the result is
// "XY". The end scan stops at shorter - start, so the end never overlaps the start: "aa" to "aaa"
// gives "a".
QString insertedText(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < shorter && before.at(start) == after.at(start))
        ++start;
    qsizetype end = 0;
    while (end < shorter - start && before.at(before.size() - 1 - end) == after.at(after.size() - 1 - end))
        ++end;
    return after.mid(start, after.size() - start - end);
}

} // namespace sheetinput
