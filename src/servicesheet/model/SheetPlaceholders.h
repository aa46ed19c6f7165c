#pragma once

#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/TemplateFill.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// What the two page templates are filled with: the sheet page ("Untitled-1") and the photo annex
// ("HtmlService"). Every value comes out as HTML, user text escaped.

// The sheet page's sources besides the sheet itself.
struct SheetPageSources
{
    InProgressSheet sheet;
    QString name; // the technician's first name
    QString apellido; // and surname
    QString clienteName; // "ClienteName"
    QString firmaCliente; // "FirmaCliente": base64 PNG; empty when there is none
    QString firmaTecnico; // the technician's signature as base64 PNG; empty when there is none
    QDateTime now; // the moment of the filling (date and time printed on the page)
    QString folio; // FolioDef
};

// The sheet page's placeholders and their values. A signature that is not there leaves its
// placeholder unfilled ("#IMAGE#", "#IMAGECLIENT#").
PlaceholderValues sheetPagePlaceholders(const SheetPageSources &sources);

// "14px" for an address of up to 30 characters as a person counts them, else "8px"; "15px" for a
// state of up to 10, else "12px".
QString addressFontSize(const QString &direccion);
QString stateFontSize(const QString &estado);
// Characters as a person sees them: "é" typed as e and a combining accent is one.
int visibleLength(const QString &text);

// One photo of the annex, ready for its placeholders.
struct AnnexPhoto
{
    QString base64; // JPEG data, base64 in lines of 64 characters; empty when it could not be made
    QSize displaySize; // what it takes on the page, in CSS pixels
};

// The size that fits `size` into a square of side `side` keeping its shape: the longer side
// becomes `side` (a small photo is enlarged); 1000 x 500 gives 230 x 115.
QSize fitInSquare(const QSize &size, int side);

// The photo for the annex: shown in a 230-pixel square, with three image pixels to each page pixel
// so that it stays sharp on paper. A null image gives an empty photo.
AnnexPhoto annexPhoto(const QImage &photo);
// The same from a photo still encoded (a JPEG file, say): decoded once, straight at the size it is
// printed at where the format allows, and encoded once. One that cannot be read gives an empty photo.
AnnexPhoto annexPhoto(QIODevice *encoded);

// The annex placeholders: "#D#", "#M#", "#A#", "#FOLIO#", and for photo i (from 0) "#IMAGEi#" with
// its data and "#IMAGEWi#" / "#IMAGEHi#" with its size. Placeholders of photos not taken (or not
// made) stay unfilled.
PlaceholderValues annexPlaceholders(
    const QDateTime &now, const QString &folio, const QList<AnnexPhoto> &photos);

inline constexpr int annexPhotoSide = 230;
inline constexpr int annexPhotoScale = 3;
