#pragma once

#include <QString>

// The folio prefix of a technician's initials: the first letter of the first name and the first
// letter of the surname, each upper-cased with the accents that follow it, with nothing between
// them, in composed form (NFC). Only letters count: what comes before the first letter of a name
// (digits, spaces, punctuation, symbols) is skipped, so "maría"/"núñez" gives "MN", "ángel"/"ñuño"
// gives "ÁÑ" whether the accents were typed precomposed or as combining marks, and "1Juan"/"2Pérez"
// gives "JP". A name with no letter at all gives nothing; when neither name has one the initials
// are empty, and the claim gives the technician a prefix of letters alone ("A", "B", ... see
// PrefixClaim), never an empty one.
//
// Letters and accents are never refused in a database key, and one letter keeps at most 30 accents,
// so every folio made with such a prefix is a key.
QString folioPrefix(const QString &firstName, const QString &surname);

// The first letter of text upper-cased, with the accents that follow it, composed; empty text when
// text holds no letter.
QString upperInitial(const QString &text);

// A prefix in the form prefixes are compared in: composed, so that two prefixes that print alike
// are one. Prefixes already stored (in user records, in the index of claimed prefixes) may predate
// that form; they are compared through this and never rewritten.
QString comparablePrefix(const QString &prefix);

// The prefix a folio is made with: prefix without the characters a key cannot hold. A prefix made
// by folioPrefix is kept exactly. One stored before the letters-only rule, or written by hand, keeps
// its digits and its form (a technician's later folios continue the earlier ones as they were
// printed) and loses only what a key cannot hold, so its technician can still number sheets.
QString folioKeyPrefix(const QString &prefix);
