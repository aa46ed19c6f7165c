#pragma once

#include <QString>

#include <optional>

// The rules of a sheet's folio: the technician's prefix followed by a running number of at least
// four digits ("JP0042"; 10000 and above print all their digits).
//
// Every running number is bounded by largestFolioNumber. A technician finishing a sheet every
// minute, day and night, would need nearly two thousand years to reach it, so a number above it
// was never issued by a device: it comes from a hand edit, another tool or a damaged value. Such a
// number is refused wherever one is read (the counter, a queued sheet's folio, what the device
// remembers), never taken as 0 or wrapped, so numbering neither repeats folios nor goes back. Nine
// digits also stay exact in every form a counter is found in: text, a 32-bit integer, a double.
inline constexpr qint64 largestFolioNumber = 999'999'999;

// The folio that follows a last used number, and that number's successor in plain decimal (what
// the online send stores as the new counter).
struct FolioAssignment
{
    QString FolioDef; // prefix + "%04d"
    QString nextFolio; // decimal, no leading zeros

    bool operator==(const FolioAssignment &other) const = default;
};

// Each reader below answers nothing when the number is past largestFolioNumber: refused.

// The last used number the counter text under "Users/<uid>/Folio" stands for. The counter is
// written by other devices and by hand, so text that is not a plain non-negative decimal number
// counts as 0 and the next sheet gets 1: text with letters or blanks, an empty text, a negative
// number. Leading zeros and a leading "+" are allowed.
std::optional<qint64> folioCounterValue(const QString &text);
// The same for a counter stored as a whole number: a negative one counts as 0.
std::optional<qint64> folioCounterNumber(qint64 number);

// The running number of a folio: the digits that follow the technician's prefix. A folio that is
// not the prefix followed by digits alone (another prefix, one changed since, or no prefix known)
// gives its trailing run of digits: "JP20042" is 42 with the prefix "JP2" and 20042 without it.
// 0 when the folio ends in no digit.
std::optional<qint64> folioNumberOf(const QString &folio, const QString &prefix);

// "%04d" of number, with the prefix in front.
QString folioText(const QString &prefix, qint64 number);

// The folio after lastUsed; nothing when lastUsed has no successor within the bound.
std::optional<FolioAssignment> folioAfter(qint64 lastUsed, const QString &prefix);

// For the technician: why a sheet or a counter past the bound is refused.
QString folioLimitText();
