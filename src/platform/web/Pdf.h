#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Whole-file PDF operations.
namespace Pdf {

// Writes the pages of every input, in order, into `output`. Every input must open as a PDF: a
// missing or unreadable one is named in `error` and `output` is left as it was.
bool merge(const QStringList &inputs, const QString &output, QString *error = nullptr);
// The same on bytes held in memory.
bool merge(const QList<QByteArray> &inputs, QByteArray *output, QString *error = nullptr);

// -1 when the file does not open as a PDF.
int pageCount(const QString &path, QString *error = nullptr);
int pageCount(const QByteArray &data);
// The text of every page, pages separated by a line break; empty when the file does not open.
QString text(const QString &path, QString *error = nullptr);

} // namespace Pdf

} // namespace platform
