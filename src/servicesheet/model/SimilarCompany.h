#pragma once

#include <QString>
#include <QStringList>

// The check that warns when a typed company name looks like one already on record, so that one
// client does not end up under two spellings.
namespace similarcompany {

// Upper case, accents and tildes dropped (Ñ becomes N), every "." and ":" removed.
QString normalised(const QString &name);

enum class Verdict {
    Unchanged, // nothing typed, or no other name to compare with
    Similar, // a known name holds every typed word
    NotSimilar,
};

// Compares typed with the known names in order, skipping a name equal to it as typed. A name is
// similar when every word of the normalised typed text occurs in its normalised form (as a piece of
// a word too); typed text without words (only blanks or dots) finds any other name similar.
Verdict check(const QString &typed, const QStringList &knownNames, QString *similarName = nullptr);

} // namespace similarcompany
