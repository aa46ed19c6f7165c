#pragma once

#include <QHash>
#include <QString>

// Filling a page template whose placeholders are names between "#" signs ("#EMPRESA#").
//
// The template is read once, from start to end, and each placeholder found in it is replaced by
// its value; what a value brings in is never read again. So a technician who types "#FOLIO#" into
// a text sees exactly that on the page, and no value can change what another placeholder becomes.
// A "#" that does not open a known placeholder (a colour such as "#1f3a5f", a placeholder
// without a value) stays as it is.
//
// Values go into the page as they are given: the caller makes them HTML first (htmlText).
using PlaceholderValues = QHash<QString, QString>; // key: the placeholder with its "#" signs

QString fillTemplate(const QString &templateText, const PlaceholderValues &values);

// Typed text as HTML that shows it exactly as typed: "&", "<", ">" and quotes escaped, line breaks
// kept as line breaks.
QString htmlText(const QString &typed);
