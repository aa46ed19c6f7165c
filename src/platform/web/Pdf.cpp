/*
 * Joins PDFs and counts their pages with qpdf, and reads their text with Qt PDF. Files and byte
 * arrays both become Input records, a name for messages plus the bytes; openPdf parses one from
 * memory, and mergeInputs copies every page into one empty document that is written to memory.
 * Each public function reports failure through its result (false, -1 or empty text) and, when one
 * is given, an error string, and qpdf exceptions are caught before they leave.
 */
#include "platform/web/Pdf.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

// Use qpdf's std::shared_ptr interface, not its deprecated holder type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <vector>

namespace platform::Pdf {

namespace {

// The name only labels the input for qpdf and for error messages; the bytes are what gets parsed.
struct Input
{
    QString name;
    QByteArray bytes;
};

// qpdf reports trouble by throwing; nothing of that crosses this file.
std::unique_ptr<QPDF> openPdf(const Input &input, QString *error)
{
    auto pdf = std::make_unique<QPDF>();
    // With warnings suppressed, only a thrown exception counts as failure.
    pdf->setSuppressWarnings(true);
    try {
        pdf->processMemoryFile(input.name.toUtf8().constData(), input.bytes.constData(),
            static_cast<size_t>(input.bytes.size()));
        return pdf;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("%1 is not a readable PDF (%2)")
                         .arg(input.name, QString::fromUtf8(e.what()));
        return nullptr;
    }
}

bool mergeInputs(const std::vector<Input> &inputs, QByteArray *output, QString *error)
{
    if (inputs.empty()) {
        if (error)
            *error = QStringLiteral("there are no PDFs to join");
        return false;
    }
    // The inputs must outlive the writer: the joined pages still point into them.
    std::vector<std::unique_ptr<QPDF>> sources;
    try {
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper joinedPages(joined);
        for (const Input &input : inputs) {
            // One unreadable input fails the whole join with openPdf's message, and no output is
            // produced.
            auto source = openPdf(input, error);
            if (!source)
                return false;
            // Each page is appended at the end (false means not first), so inputs of 3 and 2 pages
            // become pages 1 to 3, then 4 and 5.
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*source).getAllPages())
                joinedPages.addPage(page, false);
            sources.push_back(std::move(source));
        }
        QPDFWriter writer(joined);
        writer.setOutputMemory();
        writer.write();
        // The written buffer is copied into the QByteArray, so the output no longer depends on the
        // writer or the documents.
        auto buffer = writer.getBufferSharedPointer();
        *output = QByteArray(
            reinterpret_cast<const char *>(buffer->getBuffer()), static_cast<qsizetype>(buffer->getSize()));
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("the PDFs could not be joined (%1)").arg(QString::fromUtf8(e.what()));
        return false;
    }
}

bool readInput(const QString &path, Input *input, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString());
        return false;
    }
    *input = { path, file.readAll() };
    return true;
}

} // namespace

bool merge(const QStringList &inputs, const QString &output, QString *error)
{
    // Every file is read before any is parsed; the first that cannot be read stops the merge, and
    // the output file is written only after a successful join.
    std::vector<Input> loaded(static_cast<size_t>(inputs.size()));
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (!readInput(inputs[i], &loaded[static_cast<size_t>(i)], error))
            return false;
    }
    QByteArray bytes;
    if (!mergeInputs(loaded, &bytes, error))
        return false;
    return FileOps::writeFile(output, bytes, error);
}

bool merge(const QList<QByteArray> &inputs, QByteArray *output, QString *error)
{
    std::vector<Input> loaded;
    for (qsizetype i = 0; i < inputs.size(); ++i)
        loaded.push_back({ QStringLiteral("PDF %1").arg(i + 1), inputs[i] });
    QByteArray bytes;
    if (!mergeInputs(loaded, &bytes, error))
        return false;
    *output = bytes;
    return true;
}

int pageCount(const QString &path, QString *error)
{
    Input input;
    if (!readInput(path, &input, error))
        return -1;
    auto pdf = openPdf(input, error);
    if (!pdf)
        return -1;
    try {
        // -1 stands for every failure, so a readable PDF with no pages answers 0.
        return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return -1;
    }
}

int pageCount(const QByteArray &data)
{
    // With no error string, failure shows only as -1.
    auto pdf = openPdf({ QStringLiteral("PDF"), data }, nullptr);
    if (!pdf)
        return -1;
    try {
        return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const std::exception &) {
        return -1;
    }
}

QString text(const QString &path, QString *error)
{
    QPdfDocument document;
    // The text comes from Qt PDF reading the path itself, not from qpdf or readInput.
    if (document.load(path) != QPdfDocument::Error::None) {
        if (error)
            *error = QStringLiteral("%1 does not open as a PDF").arg(path);
        return {};
    }
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages << document.getAllText(i).text();
    // Pages are separated by one newline each; a document with no pages gives an empty string, the
    // same as a failure.
    return pages.join(QLatin1Char('\n'));
}

} // namespace platform::Pdf
