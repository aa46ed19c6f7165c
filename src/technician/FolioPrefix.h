#pragma once

#include <QString>

// The folio prefix of a technician: the first user-perceived character (grapheme cluster) of the
// first name and of the surname, each upper-cased first, with nothing between them. Nothing is
// trimmed and accents stay: "maría"/"núñez" gives "MN", "ángel"/"ñuño" gives "ÁÑ", and a first
// name typed with a leading space gives a prefix that starts with a space. A letter followed by a
// combining accent stays whole.
QString folioPrefix(const QString &firstName, const QString &surname);

// The first grapheme cluster of text upper-cased, or empty text for empty text.
QString upperInitial(const QString &text);
