#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// A signature image as text, the form the user record's "Firma" and the sheet's "FirmaCliente"
// hold: the PNG data in standard base64 with "=" padding, in lines of 64 characters separated by
// CR LF (no line end after the last line). Readers skip every character outside the base64
// alphabet, so line ends of any kind, spaces and stray marks do not matter.
class SignatureText
{
public:
    static QString encode(const QByteArray &png);
    // The data, or nothing when the text holds no well-formed base64 (after skipping the
    // characters outside the alphabet) or nothing at all.
    static std::optional<QByteArray> decode(const QString &text);

    // The image as PNG data; empty for a null image.
    static QByteArray pngData(const QImage &image);
    static QString fromImage(const QImage &image);
    // The image the text holds, or a null image when it does not decode to one.
    static QImage toImage(const QString &text);
};
