#pragma once

#include <QString>

// The rules of a sheet's folio: the technician's prefix followed by a running number of at least
// four digits ("JP0042"; 10000 and above print all their digits).

// The folio that follows a last used number, and that number's successor in plain decimal (what
// the online send stores as the new counter).
struct FolioAssignment
{
    QString FolioDef; // prefix + "%04d"
    QString nextFolio; // decimal, no leading zeros

    bool operator==(const FolioAssignment &other) const = default;
};

// The last used number the counter text under "Users/<uid>/Folio" stands for. The counter is
// written by other devices and by hand, so anything that is not a plain non-negative decimal number
// counts as 0 and the next sheet gets 1: text with letters or blanks, an empty text, a negative
// number, and a number too large to have a successor.
qint64 folioCounterValue(const QString &text);
// The same for a counter stored as a whole number: a negative one, or one too large to have a
// successor, counts as 0.
qint64 folioCounterNumber(qint64 number);

// The last used number of a queued sheet, from the decimal digits of its folio (0 when there are
// none or they are too many to count).
qint64 queuedFolioValue(const QString &digits);

// "%04d" of number, with the prefix in front.
QString folioText(const QString &prefix, qint64 number);

// The folio after lastUsed.
FolioAssignment folioAfter(qint64 lastUsed, const QString &prefix);
