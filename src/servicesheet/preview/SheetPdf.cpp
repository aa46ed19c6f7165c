/*
 * Reads the HTML templates from the application's resources, prints pages to PDF with one fixed
 * US-letter geometry, and joins the sheet page with an optional annex into a single PDF.
 */
#include "servicesheet/preview/SheetPdf.h"

#include "platform/web/Pdf.h"
#include "platform/web/PrintRenderer.h"
#include "platform/web/WebView.h"

#include <QFile>

namespace sheetpdf {

std::optional<QString> readTemplate(const QString &name)
{
    // For example, "Untitled-1" reads ":/templates/Untitled-1.html"; a file that cannot be opened
    // gives nullopt, while an empty file gives an empty string.
    QFile file(QStringLiteral(":/templates/") + name + QStringLiteral(".html"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QUrl templateBaseUrl()
{
    return QUrl(QStringLiteral("qrc:/templates/"));
}

void applyGeometry(platform::PrintRenderer &renderer)
{
    // Both renderPage overloads go through here, so pages printed from a web view and from raw
    // HTML share the same margins.
    renderer.setPageSize(paperRect.size());
    renderer.setPaperRect(paperRect);
    renderer.setPrintableRect(printableRect);
}

QByteArray renderPage(const platform::WebView *view, QString *error)
{
    platform::PrintRenderer renderer(view);
    applyGeometry(renderer);
    return renderer.renderToData(error);
}

QByteArray renderPage(const QString &html, const QUrl &baseUrl, QString *error)
{
    platform::PrintRenderer renderer(html, baseUrl);
    applyGeometry(renderer);
    return renderer.renderToData(error);
}

QByteArray joinSheet(const QByteArray &sheetPage, const QByteArray &annex, QString *error)
{
    // With no annex the sheet page is returned unchanged, after a check that it reads as a PDF
    // with at least one page.
    if (annex.isEmpty()) {
        if (platform::Pdf::pageCount(sheetPage) < 1) {
            if (error)
                *error = QStringLiteral("the sheet page is not a readable PDF");
            return {};
        }
        return sheetPage;
    }
    QByteArray joined;
    // On a failed merge the result is empty and any message comes from the merge itself.
    if (!platform::Pdf::merge({ sheetPage, annex }, &joined, error))
        return {};
    return joined;
}

} // namespace sheetpdf
