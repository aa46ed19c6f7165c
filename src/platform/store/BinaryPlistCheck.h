#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// A walk over a binary property list that builds nothing: the trailer, the offset table and every
// object reachable from the root, following references as a reader would expand them. It answers
// why the data must not be handed to a full reader, or an empty text when it may.
//
// Refused: offsets or lengths outside the file, nesting deeper than maxDepth, more expanded objects
// than maxExpanded (objects referred to many times count every time, so a few hundred bytes cannot
// unfold into gigabytes), dictionary keys that are not text or that hold a NUL, text holding a NUL,
// integers beyond 64 bits, dates that cannot be written back, and kinds this application has no
// value for (null, fill, sets, archiver references).
class BinaryPlistCheck
{
public:
    static constexpr int maxDepth = 512;
    static constexpr qint64 maxExpanded = 200000;

    static QString problem(const QByteArray &data);
};

} // namespace platform
