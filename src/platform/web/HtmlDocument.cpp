#include "platform/web/HtmlDocument.h"

#include "platform/app/Log.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace platform {

namespace {

// data:[<type>][;base64],<payload>. Templates wrap base64 in 64-character lines, so white space and
// line breaks inside the payload are dropped rather than taken as a broken image.
QByteArray decodeDataUrl(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QString header = text.mid(5, comma - 5);
    QString payload = text.mid(comma + 1);
    if (header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)) {
        payload.remove(QRegularExpression(QStringLiteral("[\\s]|%0[dDaA]|%20")));
        return QByteArray::fromBase64(payload.toLatin1());
    }
    return QByteArray::fromPercentEncoding(payload.toUtf8());
}

// What a page shows for an image that cannot be read: nothing. A null image would make the
// document draw a stand-in icon, which has no place on a printed page.
QImage blankImage()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

HtmlDocument::HtmlDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDefaultFont(standardFont());
}

QFont HtmlDocument::standardFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(11);
    return font;
}

void HtmlDocument::setContent(const QString &html, const QUrl &baseUrl)
{
    html_ = html;
    baseUrl_ = baseUrl;
    setBaseUrl(baseUrl);
    setHtml(html);
}

QVariant HtmlDocument::loadResource(int type, const QUrl &name)
{
    const QString raw = name.toString();
    if (raw.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const QByteArray bytes = decodeDataUrl(raw);
        if (type == ImageResource) {
            QImage image;
            if (!image.loadFromData(bytes)) {
                qCWarning(lcWeb) << "inline image could not be decoded";
                return blankImage();
            }
            return image;
        }
        return bytes;
    }

    const QUrl url = name.isRelative() ? baseUrl_.resolved(name) : name;
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    else if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char(':')))
        path = url.path();
    if (path.isEmpty()) {
        qCWarning(lcWeb) << "resource not loaded (only local files are read):" << url.scheme();
        return {};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << "resource missing:" << path;
        return type == ImageResource ? QVariant(blankImage()) : QVariant();
    }
    const QByteArray bytes = file.readAll();
    if (type == ImageResource) {
        QImage image;
        if (!image.loadFromData(bytes)) {
            qCWarning(lcWeb) << "image could not be decoded:" << path;
            return blankImage();
        }
        return image;
    }
    return bytes;
}

} // namespace platform
