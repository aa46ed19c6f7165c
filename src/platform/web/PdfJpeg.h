#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>

namespace platform {

// A JPEG that a PDF holds as it is: PDF pages read JPEG data themselves, so printing a photo that
// is already JPEG costs neither decoding it nor encoding it again, and the photo on paper is
// exactly the one that was encoded. Qt's PDF writer takes only pixels and always encodes them
// anew; so the page is drawn with a small stand-in image for each such JPEG, and `embed` then puts
// the JPEG's own data in place of each stand-in.
struct PdfJpeg
{
    QByteArray data;
    QSize size; // in pixels
    int components = 0; // 1 grey, 3 colour

    // The JPEG in `data`, when a PDF can take it as it is: 8-bit grey or colour, and upright (an
    // orientation tag turns the photo when it is decoded, which a PDF page does not do).
    static std::optional<PdfJpeg> inspect(const QByteArray &data);

    // The stand-in drawn for the page's JPEG number `index`. It must reach the PDF as it is drawn:
    // draw it with QPainter::LosslessImageRendering on.
    static QImage standIn(int index);

    // Puts `jpegs[i]` in place of every stand-in number i in `pdf`. False with *error set when the
    // PDF cannot be read or written, or holds a stand-in without its JPEG; `pdf` is then as it was.
    static bool embed(QByteArray *pdf, const QList<PdfJpeg> &jpegs, QString *error = nullptr);
};

} // namespace platform
