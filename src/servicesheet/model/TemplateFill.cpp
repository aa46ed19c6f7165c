/*
 * Replaces "#NAME#" placeholders in a single left-to-right pass, and turns typed text into HTML.
 */
#include "servicesheet/model/TemplateFill.h"

QString fillTemplate(const QString &templateText, const PlaceholderValues &values)
{
    QString page;
    page.reserve(templateText.size());
    const qsizetype size = templateText.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype open = templateText.indexOf(QLatin1Char('#'), i);
        if (open < 0) {
            page.append(QStringView(templateText).mid(i));
            break;
        }
        page.append(QStringView(templateText).mid(i, open - i));
        const qsizetype close = templateText.indexOf(QLatin1Char('#'), open + 1);
        // Fails only when no later "#" exists, because indexOf then returns -1.
        if (close > open) {
            const auto found = values.constFind(templateText.mid(open, close - open + 1));
            if (found != values.constEnd()) {
                page.append(found.value());
                i = close + 1;
                continue;
            }
        }
        // Not a placeholder: the "#" stays, and the closing "#" may open the next one.
        page.append(QLatin1Char('#'));
        // Trace of "#1f3a5f #FOLIO#": the key "#1f3a5f #" is unknown, so only the first "#" is
        // copied. The scan then resumes, and "#FOLIO#" is matched next.
        i = open + 1;
    }
    return page;
}

QString htmlText(const QString &typed)
{
    QString html = typed.toHtmlEscaped();
    // "\r\n" is handled first so that a Windows line break becomes one <br>, not two.
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return html;
}
