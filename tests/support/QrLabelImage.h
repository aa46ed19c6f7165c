#pragma once

// Printed labels for tests, made with the QR writer of the decoding library.

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QString>

namespace nuvtest {

// A printed label as the camera would see it: the code, black on white, inside a larger frame.
inline QImage labelImage(const QString &text, ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode)
{
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(4);
    const ZXing::BitMatrix bits
        = writer.encode(text.toStdString(), 240, format == ZXing::BarcodeFormat::QRCode ? 240 : 80);
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int left = (image.width() - bits.width()) / 2;
    const int top = (image.height() - bits.height()) / 2;
    for (int y = 0; y < bits.height(); ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, y))
                image.setPixel(left + x, top + y, qRgb(0, 0, 0));
    return image;
}

} // namespace nuvtest
