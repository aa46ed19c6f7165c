#pragma once

#include <QString>

// What the form's text fields accept. Only the text a change brings in is judged, never what the
// field already holds, so a restored or looked-up value with an accent stays editable.
namespace sheetinput {

// A blank, the letters with Ñ and ñ, the digits and a few signs. No accented vowels, line breaks,
// "/", ":", "+", "'" or double quotes: the sheet's texts end up in database keys, file names and
// the printed template.
const QString &acceptableCharacters();

// True when every character of the replacement is acceptable; an empty replacement (a deletion)
// always is. A pasted text with one character outside the set is refused as a whole.
bool acceptsReplacement(const QString &replacement);

// The text a change brought in, found as what lies between the longest common start and the
// longest common end of the text before and after it.
QString insertedText(const QString &before, const QString &after);

} // namespace sheetinput
