#pragma once

#include <QString>

// The folio prefix of a technician: the first user-perceived character (grapheme cluster) of the
// first name and of the surname, each upper-cased first, with nothing between them. Nothing is
// trimmed and accents stay: "maría"/"núñez" gives "MN", "ángel"/"ñuño" gives "ÁÑ", and a first
// name typed with a leading space gives a prefix that starts with a space. A letter followed by a
// combining accent stays whole.
//
// Every folio is a key of the hosted database, which refuses ".", "/", "#", "$", "[", "]" and
// control characters in a key: a character holding one of them is no initial, and the piece is the
// first character after it that holds none (".ana"/"ruiz" gives "AR"; a name of nothing else gives
// an empty piece).
QString folioPrefix(const QString &firstName, const QString &surname);

// The first grapheme cluster of text upper-cased that a key can hold, or empty text when there is
// none.
QString upperInitial(const QString &text);

// The prefix a folio is made with: prefix without the characters a key cannot hold. A prefix made
// by folioPrefix is kept exactly; one stored before that rule, or written by hand, loses only those
// characters, so its technician can still number sheets.
QString folioKeyPrefix(const QString &prefix);
