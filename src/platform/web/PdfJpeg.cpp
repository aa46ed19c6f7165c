/*
 * Checks whether a JPEG can go into a PDF unchanged, draws a one-row image that carries a JPEG's
 * number, and later swaps each such image in a finished PDF for that JPEG's own bytes. `inspect`
 * walks the JPEG's marker segments up to its first frame header and accepts only 8-bit, grey or
 * colour, baseline or progressive Huffman data with no orientation transform. `standIn` packs a
 * 16-byte tag, the index and its bitwise complement into the 24 RGB bytes of an 8×1 image, and
 * `standInIndex` reads them back. `embed` loads the PDF with qpdf, finds 8×1 images whose decoded
 * bytes carry a valid index, and turns each into a DCTDecode stream with the JPEG's size and
 * colour space.
 */
#include "platform/web/PdfJpeg.h"

#include <QBuffer>
#include <QImageReader>

// Use qpdf's std::shared_ptr interface, not its deprecated holder type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <limits>
#include <set>

namespace platform {

namespace {

// A stand-in is one row of eight pixels: sixteen bytes that no photo row of that width holds by
// chance, then the JPEG's number and its complement.
constexpr int standInWidth = 8;
constexpr char standInTag[] = "nuvapp:jpeg-pdf:";
static_assert(sizeof(standInTag) - 1 == 16);

// Accepts exactly 24 bytes (eight RGB pixels) that start with the tag. Bytes 16 to 19 hold the
// index big-endian and bytes 20 to 23 its complement, so a row that matches the tag by chance is
// still refused unless both agree. Values above INT_MAX are refused so that the int cast keeps the
// number.
std::optional<int> standInIndex(const unsigned char *bytes, size_t size)
{
    if (size != standInWidth * 3 || std::memcmp(bytes, standInTag, 16) != 0)
        return std::nullopt;
    quint32 index = 0;
    quint32 check = 0;
    for (int i = 0; i < 4; ++i) {
        // Each pass shifts in one byte, most significant first; index 5 is stored as 00 00 00 05
        // with complement FF FF FF FA.
        index = index << 8 | bytes[16 + i];
        check = check << 8 | bytes[20 + i];
    }
    if (check != ~index || index > quint32(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(index);
}

bool isFrameHeader(unsigned char marker)
{
    // Start-of-frame markers; C4, C8 and CC share the range but mean other things.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

std::optional<PdfJpeg> PdfJpeg::inspect(const QByteArray &data)
{
    const auto *b = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    // A JPEG begins with FF D8; with fewer than four bytes there is no room for even one segment
    // header after it.
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return std::nullopt;
        const unsigned char marker = b[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) // scan or end before any frame header
            return std::nullopt;
        // Each segment is FF, a marker and a two-byte big-endian length that counts itself, so 2
        // is an empty segment and the next one starts 2 + length bytes on. A length running past
        // the data is refused.
        const int length = b[i + 2] << 8 | b[i + 3];
        if (length < 2 || i + 2 + length > n)
            return std::nullopt;
        if (isFrameHeader(marker)) {
            if (length < 8)
                return std::nullopt;
            // f is the segment body: f[0] is the sample precision, f[1..2] the height, f[3..4] the
            // width, f[5] the component count. A length of at least 8 guarantees these six bytes
            // exist.
            const unsigned char *f = b + i + 4;
            PdfJpeg jpeg;
            jpeg.size = QSize(f[3] << 8 | f[4], f[1] << 8 | f[2]);
            jpeg.components = f[5];
            // Arithmetic coding (C9 and above) is legal in PDF but rarely read; baseline and
            // progressive Huffman are read everywhere.
            if (f[0] != 8 || marker > 0xC2 || jpeg.size.isEmpty()
                || (jpeg.components != 1 && jpeg.components != 3))
                return std::nullopt;
            // QImageReader reports the orientation tag as a transformation; anything but none
            // would turn the decoded photo while a PDF page draws it as stored. QBuffer needs a
            // non-const array, hence the copy.
            QByteArray copy = data;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "jpeg");
            if (reader.transformation() != QImageIOHandler::TransformationNone)
                return std::nullopt;
            // The whole file is kept, so the PDF receives exactly the bytes that were inspected.
            jpeg.data = data;
            return jpeg;
        }
        i += 2 + length;
    }
    // The data ran out, or fewer than four bytes remained, before any frame header.
    return std::nullopt;
}

QImage PdfJpeg::standIn(int index)
{
    // Lays the bytes out exactly as standInIndex reads them; index 1 gives 00 00 00 01, then FF FF
    // FF FE.
    unsigned char bytes[standInWidth * 3];
    std::memcpy(bytes, standInTag, 16);
    const auto value = quint32(index);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = (value >> (24 - 8 * i)) & 0xFF;
        bytes[20 + i] = (~value >> (24 - 8 * i)) & 0xFF;
    }
    // Each pixel takes three consecutive bytes as red, green and blue, so a lossless draw carries
    // the same 24 bytes into the PDF's image stream.
    QImage image(standInWidth, 1, QImage::Format_RGB32);
    for (int x = 0; x < standInWidth; ++x)
        image.setPixel(x, 0, qRgb(bytes[3 * x], bytes[3 * x + 1], bytes[3 * x + 2]));
    return image;
}

bool PdfJpeg::embed(QByteArray *pdf, const QList<PdfJpeg> &jpegs, QString *error)
{
    // With no JPEGs there is nothing to replace, and the PDF is not read or rewritten.
    if (jpegs.isEmpty())
        return true;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("page", pdf->constData(), size_t(pdf->size()));
        // An image object shared by several pages is handled once; a second visit would find it
        // already holding JPEG data.
        std::set<QPDFObjGen> seen;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(document).getAllPages()) {
            for (auto &[name, image] : page.getImages()) {
                if (!seen.insert(image.getObjGen()).second)
                    continue;
                QPDFObjectHandle dict = image.getDict();
                QPDFObjectHandle width = dict.getKey("/Width");
                QPDFObjectHandle height = dict.getKey("/Height");
                // Only 8×1 images are decoded; the keys are checked to be integers before their
                // values are compared.
                if (!width.isInteger() || width.getIntValue() != standInWidth || !height.isInteger()
                    || height.getIntValue() != 1)
                    continue;
                // Generalized decoding undoes filters such as Flate, giving back the raw pixel
                // bytes that were drawn.
                const auto pixels = image.getStreamData(qpdf_dl_generalized);
                const std::optional<int> index = standInIndex(pixels->getBuffer(), pixels->getSize());
                if (!index)
                    continue;
                // An index past the list fails the whole call, and *pdf is untouched because it is
                // only assigned after writing.
                if (*index >= jpegs.size()) {
                    if (error)
                        *error = QStringLiteral("the page names a photo it was not given");
                    return false;
                }
                const PdfJpeg &jpeg = jpegs.at(*index);
                auto data = std::make_shared<Buffer>(size_t(jpeg.data.size()));
                std::memcpy(data->getBuffer(), jpeg.data.constData(), size_t(jpeg.data.size()));
                // The JPEG bytes become the stream as already encoded, with DCTDecode as its
                // filter and no decode parameters. Size, colour space and depth then come from the
                // inspected JPEG, and any /Decode array left from the drawn image is dropped.
                image.replaceStreamData(
                    data, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
                dict.replaceKey("/Width", QPDFObjectHandle::newInteger(jpeg.size.width()));
                dict.replaceKey("/Height", QPDFObjectHandle::newInteger(jpeg.size.height()));
                dict.replaceKey("/ColorSpace",
                    QPDFObjectHandle::newName(jpeg.components == 1 ? "/DeviceGray" : "/DeviceRGB"));
                dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
                dict.removeKey("/Decode");
            }
        }
        // The new PDF is written to memory and only then copied over *pdf, so an exception at any
        // earlier step leaves *pdf as it was.
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        auto buffer = writer.getBufferSharedPointer();
        *pdf = QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        return true;
    } catch (const std::exception &e) {
        if (error)
            *error = QStringLiteral("the photos could not be put into the PDF (%1)")
                         .arg(QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace platform
