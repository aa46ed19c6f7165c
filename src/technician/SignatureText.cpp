/*
 * Converts between images, PNG bytes and line-wrapped base64 text. fromImage chains pngData into
 * encode, and toImage chains decode into loading the image. Each failure gives an empty string,
 * array or null image instead of an error.
 */
#include "technician/SignatureText.h"

#include <QBuffer>
#include <QImageWriter>

namespace {

constexpr qsizetype lineLength = 64;

bool inAlphabet(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/'
        || u == '=';
}

} // namespace

QString SignatureText::encode(const QByteArray &png)
{
    const QByteArray base64 = png.toBase64();
    QString text;
    // Reserves two characters per 64 for the CR LF breaks. Example: 130 base64 characters give
    // three lines, two breaks and 134 characters in all.
    text.reserve(base64.size() + base64.size() / lineLength * 2);
    for (qsizetype at = 0; at < base64.size(); at += lineLength) {
        if (at > 0)
            text += QStringLiteral("\r\n");
        // Base64 output is ASCII, so reading it as Latin-1 keeps every byte as one character.
        text += QLatin1StringView(base64.mid(at, lineLength));
    }
    return text;
}

std::optional<QByteArray> SignatureText::decode(const QString &text)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        // "=" is kept along with the letters, digits, "+" and "/", so the padding counts toward
        // the multiple of four.
        if (inAlphabet(c))
            kept.append(char(c.unicode()));
    }
    // Padded base64 comes in groups of four; anything else was cut short.
    if (kept.isEmpty() || kept.size() % 4 != 0)
        return std::nullopt;
    // Decoding aborts on errors, so a misplaced "=" inside the data gives nothing rather than
    // partly decoded bytes.
    auto result = QByteArray::fromBase64Encoding(kept, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

QByteArray SignatureText::pngData(const QImage &image)
{
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // A failed write gives empty data, which fromImage turns into empty text.
    if (!writer.write(image))
        return {};
    return png;
}

QString SignatureText::fromImage(const QImage &image)
{
    return encode(pngData(image));
}

QImage SignatureText::toImage(const QString &text)
{
    const std::optional<QByteArray> data = decode(text);
    if (!data)
        return {};
    QImage image;
    if (!image.loadFromData(*data))
        return {};
    return image;
}
