/*
 * Turns an image into the QR codes ZXing finds in it. It converts the image to 8-bit grayscale,
 * gives ZXing a view of those bytes, and keeps only valid QR results. Each result carries text
 * unless its content is binary or of unknown encoding.
 */
#include "platform/device/QrDecoder.h"

#include <ZXing/ReadBarcode.h>

namespace platform {

QList<MachineReadableCode> QrDecoder::decode(const QImage &image)
{
    QList<MachineReadableCode> codes;
    if (image.isNull())
        return codes;
    // Grayscale8 matches the Lum format, and bytesPerLine is passed because rows can be padded
    // beyond the width.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(
        gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    // These hints trade speed for also finding codes that are small or turned.
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    for (const ZXing::Result &result : ZXing::ReadBarcodes(view, hints)) {
        // ZXing's own format filter is checked again here, so only QR results are returned.
        if (!result.isValid() || result.format() != ZXing::BarcodeFormat::QRCode)
            continue;
        MachineReadableCode code;
        code.type = MachineReadableCode::typeQR;
        // A code carrying raw bytes rather than text is still a code, just one without text.
        const ZXing::ContentType content = result.contentType();
        if (content != ZXing::ContentType::Binary && content != ZXing::ContentType::UnknownECI)
            code.stringValue = QString::fromStdString(result.text());
        codes << code;
    }
    return codes;
}

} // namespace platform
