/*
 * Builds small Letter-size PDFs in memory, one text line per page, and writes them through
 * FileOps. It reads PDFs back either as per-page text or as a count of pixels near a colour. The
 * writing helpers draw with QPainter onto a QPdfWriter. The reading helpers load with QPdfDocument
 * and return an empty list or -1 when loading fails.
 */
#pragma once

#include "platform/app/FileOps.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QStringList>

// Small PDFs made on the spot: one page per text, each page carrying its text.
inline QByteArray pdfWithPages(const QStringList &pageTexts)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Writer and painter live in this inner block so they are destroyed, finishing the
        // document into bytes, before bytes is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
        for (int i = 0; i < pageTexts.size(); ++i) {
            // The writer starts with one page, so newPage is called only between texts. Three
            // texts give three pages.
            if (i > 0)
                writer.newPage();
            painter.drawText(QPointF(200, 400), pageTexts[i]);
        }
    }
    return bytes;
}

inline QString writePdf(const QString &path, const QStringList &pageTexts)
{
    platform::FileOps::writeFile(path, pdfWithPages(pageTexts));
    return path;
}

// Text of each page of a PDF, in order.
inline QStringList pageTexts(const QString &path)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return {};
    QStringList texts;
    for (int i = 0; i < document.pageCount(); ++i)
        texts << document.getAllText(i).text().trimmed();
    return texts;
}

// How many pixels of a page, drawn small, are close to `colour`.
inline int pixelsLike(const QString &path, int page, const QColor &colour)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None)
        return -1;
    // Rendered at 612 by 792 pixels, one pixel per point of a Letter page.
    const QImage image = document.render(page, QSize(612, 792)).convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts only when all three channels are within 39 of the target. For
            // example, red 200 matches a target of 230 but not one of 240.
            if (qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40
                && qAbs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    }
    return count;
}
