#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class PrintRenderer;
class WebView;
} // namespace platform

// The sheet's pages as PDF: how a filled page is printed and how the sheet page and the photo
// annex become the sheet's one PDF.
namespace sheetpdf {

// US letter. Every page, the continuation pages of a long sheet too, keeps the same margins,
// so nothing is printed at the edge of the paper and nothing falls off its bottom.
inline constexpr QRectF paperRect { 0, 0, 612, 792 };
inline constexpr QRectF printableRect { 36, 30, 540, 732 };

// The templates, "Untitled-1" (the sheet page) and "HtmlService" (the photo annex), among the
// application's resources; nothing when one cannot be read.
inline const QString sheetTemplate = QStringLiteral("Untitled-1");
inline const QString annexTemplate = QStringLiteral("HtmlService");
std::optional<QString> readTemplate(const QString &name);
// What the templates' relative references resolve against.
QUrl templateBaseUrl();

void applyGeometry(platform::PrintRenderer &renderer);
// The page the web view shows, printed; empty with *error set when it cannot be.
QByteArray renderPage(const platform::WebView *view, QString *error = nullptr);
QByteArray renderPage(const QString &html, const QUrl &baseUrl, QString *error = nullptr);

// The sheet's PDF: the sheet page's pages, then the annex's (when there is one).
QByteArray joinSheet(const QByteArray &sheetPage, const QByteArray &annex, QString *error = nullptr);

} // namespace sheetpdf
