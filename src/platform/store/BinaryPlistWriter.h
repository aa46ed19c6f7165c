#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Writes a value as a binary property list ("bplist00") in one pass over it, in time and memory
// that grow with its size alone: a stored queue of tens of thousands of sheets is written as fast,
// sheet for sheet, as one of a few.
//
// The values taken are PropertyList's (see there). Equal texts, dictionary keys included, are
// written once and referred to wherever they occur, as are the two Booleans; nothing else is
// shared, so the file never expands to more objects than BinaryPlistCheck allows for its size.
// Text is written as ASCII when it is, otherwise as UTF-16; integers in the fewest of 1, 2, 4 or 8
// bytes (negative ones in 8, as every reader takes them); reals and dates in 8 bytes.
class BinaryPlistWriter
{
public:
    // Empty, with *error saying which value has no property-list form and where, on failure.
    static QByteArray write(const QVariant &root, QString *error);
};

} // namespace platform
