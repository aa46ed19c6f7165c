#include "platform/web/HtmlDocument.h"

#include "platform/app/Log.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QTextObjectInterface>

namespace platform {

namespace {

bool isBase64Character(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'
        || c == '=' || c == '-' || c == '_';
}

// data:[<type>][;base64],<payload>. Templates wrap base64 in 64-character lines, so white space and
// line breaks inside the payload (also percent-encoded) are dropped rather than taken as a broken
// image. A base64 payload that holds anything else (a placeholder left unfilled) holds no image:
// nothing is answered.
QByteArray decodeDataUrl(const QString &text)
{
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    const QStringView header = QStringView(text).mid(5, comma - 5);
    const QStringView payload = QStringView(text).mid(comma + 1);
    if (!header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return QByteArray::fromPercentEncoding(payload.toUtf8());
    QByteArray base64;
    base64.reserve(payload.size());
    for (qsizetype i = 0; i < payload.size(); ++i) {
        const char16_t c = payload[i].unicode();
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t')
            continue;
        if (c == '%' && i + 2 < payload.size()) {
            const QStringView code = payload.mid(i + 1, 2);
            if (code.compare(QLatin1String("0d"), Qt::CaseInsensitive) == 0
                || code.compare(QLatin1String("0a"), Qt::CaseInsensitive) == 0
                || code == QLatin1String("20")) {
                i += 2;
                continue;
            }
        }
        if (c > 127 || !isBase64Character(char(c)))
            return {};
        base64.append(char(c));
    }
    return QByteArray::fromBase64(base64, QByteArray::Base64Encoding);
}

// What a page shows for an image that cannot be read: nothing. A null image would make the
// document draw a stand-in icon, which has no place on a printed page.
QImage blankImage()
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Images are sized in CSS pixels; a document laid out for a device of another resolution scales
// them as Qt's own image handling does.
qreal deviceScale(QTextDocument *doc)
{
    const QPaintDevice *device = doc->documentLayout()->paintDevice();
    if (!device)
        return 1.0;
    int standardDpi = 100;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        standardDpi = 96;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        standardDpi = qRound(screen->logicalDotsPerInchY());
    return qreal(device->logicalDpiY()) / standardDpi;
}

} // namespace

// Sizes and draws a page's images from the document's own reading of them, so an image is read once
// however many times the page is laid out or drawn, and a JPEG printed to PDF is never decoded.
class PageImageHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument *doc, int, const QTextFormat &format) override
    {
        const QTextImageFormat image = format.toImageFormat();
        const QSize natural = static_cast<HtmlDocument *>(doc)->pageImage(image.name()).size;
        // A side the page does not give follows the image's shape.
        const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
        const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
        QSize size(qRound(image.width()), qRound(image.height()));
        if (!hasWidth)
            size.setWidth(hasHeight ? qRound(size.height() * (natural.width() / qreal(natural.height())))
                                    : natural.width());
        if (!hasHeight)
            size.setHeight(hasWidth ? qRound(size.width() * (natural.height() / qreal(natural.width())))
                                    : natural.height());
        return size * deviceScale(doc);
    }

    void drawObject(
        QPainter *painter, const QRectF &rect, QTextDocument *doc, int, const QTextFormat &format) override
    {
        auto *page = static_cast<HtmlDocument *>(doc);
        HtmlDocument::PageImage &image = page->pageImage(format.toImageFormat().name());
        if (!image.readable)
            return;
        const QPaintEngine *engine = painter->paintEngine();
        if (page->jpegsAsIsOn_ && image.jpeg && engine && engine->type() == QPaintEngine::Pdf) {
            if (image.standIn < 0) {
                image.standIn = int(page->jpegsAsIs_.size());
                image.standInImage = PdfJpeg::standIn(image.standIn);
                page->jpegsAsIs_.append(*image.jpeg);
            }
            painter->save();
            painter->setRenderHint(QPainter::LosslessImageRendering);
            painter->drawImage(rect, image.standInImage);
            painter->restore();
            return;
        }
        if (page->pixels(image).isNull())
            return;
        if (image.pixmap.isNull())
            image.pixmap = QPixmap::fromImage(image.pixels);
        painter->drawPixmap(rect, image.pixmap, QRectF(image.pixmap.rect()));
    }
};

HtmlDocument::HtmlDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDefaultFont(standardFont());
    documentLayout()->registerHandler(QTextFormat::ImageObject, new PageImageHandler(this));
}

HtmlDocument::~HtmlDocument() = default;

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
    images_.clear();
    jpegsAsIs_.clear();
    setBaseUrl(baseUrl);
    setHtml(html);
}

void HtmlDocument::setJpegsAsIs(bool on)
{
    jpegsAsIsOn_ = on;
    jpegsAsIs_.clear();
    for (const auto &image : std::as_const(images_))
        image->standIn = -1;
}

QByteArray HtmlDocument::readSource(const QString &source) const
{
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return decodeDataUrl(source);
    const QUrl name(source);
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
        return {};
    }
    return file.readAll();
}

HtmlDocument::PageImage &HtmlDocument::pageImage(const QString &source)
{
    auto found = images_.constFind(source);
    if (found != images_.constEnd())
        return **found;
    auto image = std::make_shared<PageImage>();
    images_.insert(source, image);
    image->bytes = readSource(source);
    if (image->bytes.isEmpty())
        return *image;
    QBuffer buffer(&image->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    // A format that tells its size only by decoding is decoded now (and says when it cannot be).
    if (!size.isValid())
        size = pixels(*image).size();
    if (size.isEmpty()) {
        image->bytes.clear();
        image->pixels = QImage();
        return *image;
    }
    image->readable = true;
    image->size = size;
    image->jpeg = PdfJpeg::inspect(image->bytes);
    return *image;
}

const QImage &HtmlDocument::pixels(PageImage &image)
{
    if (image.pixels.isNull() && !image.bytes.isEmpty()) {
        image.pixels = QImage::fromData(image.bytes);
        if (image.pixels.isNull()) {
            qCWarning(lcWeb) << "image could not be decoded";
            image.bytes.clear();
            image.readable = false;
        }
    }
    return image.pixels;
}

QVariant HtmlDocument::loadResource(int type, const QUrl &name)
{
    const QString source = name.toString();
    if (type != ImageResource) {
        const QByteArray bytes = readSource(source);
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    }
    const bool local = source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive) || name.isRelative()
        || name.isLocalFile() || name.scheme() == QLatin1String("qrc")
        || name.path().startsWith(QLatin1Char(':'));
    if (!local) {
        qCWarning(lcWeb) << "resource not loaded (only local files are read):" << name.scheme();
        return {};
    }
    PageImage &image = pageImage(source);
    const QImage &decoded = image.readable ? pixels(image) : image.pixels;
    return decoded.isNull() ? blankImage() : decoded;
}

} // namespace platform

#include "HtmlDocument.moc"
