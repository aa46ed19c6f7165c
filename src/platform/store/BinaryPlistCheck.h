#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace platform {

// A walk over a binary property list that builds nothing: the trailer, the offset table and every
// object reachable from the root, following references as a reader would expand them. It answers
// why the data must not be handed to a full reader, or an empty text when it may.
//
// Refused: offsets or lengths outside the file, nesting deeper than maxDepth, more expanded objects
// than expandedLimit() (objects referred to many times count every time, so a few hundred bytes
// cannot unfold into gigabytes), dictionary keys that are not text or that hold a NUL, text holding a NUL,
// integers beyond 64 bits, dates that cannot be written back, and kinds this application has no
// value for (null, fill, sets, archiver references); and first of all, data beyond maxFileSize.
class BinaryPlistCheck
{
public:
    static constexpr int maxDepth = 512;
    static constexpr qint64 maxExpanded = 200000;
    // The largest list read or written: twice what its text and data may unfold to, room enough for
    // the markers, offsets and references of every object beside them. A reader takes no more than
    // this from a file, and the writer never hands out more.
    static constexpr qint64 maxFileSize = 128 * 1024 * 1024;

    // How many objects data of this size may expand to: maxExpanded, or one per byte of a larger
    // file. A writer that shares only leaves (text, numbers, Booleans) follows each reference once,
    // and every reference takes at least a byte, so whatever it writes stays within this; only
    // containers referred to again and again go beyond it.
    static qint64 expandedLimit(qint64 size) { return std::max(maxExpanded, size); }

    static QString problem(const QByteArray &data);
};

} // namespace platform
