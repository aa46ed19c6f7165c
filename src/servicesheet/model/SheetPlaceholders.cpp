/*
 * Builds the placeholder-to-value maps filled into the sheet page and photo annex templates. Form
 * texts pass through htmlText, checkboxes become "X" or empty, and two font sizes depend on how
 * many graphemes a text has. Annex photos are fitted into a square of annexPhotoSide, rendered at
 * annexPhotoScale times that size, flattened on white when needed, and encoded as JPEG in base64
 * lines of 64 characters. annexPlaceholders numbers each photo's image, width and height
 * placeholders by its position in the list.
 */
#include "servicesheet/model/SheetPlaceholders.h"

#include "platform/app/Log.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTextBoundaryFinder>

namespace {

QString mark(bool on)
{
    return on ? QStringLiteral("X") : QString();
}

// Base64 in lines of 64 characters, as the signature texts are kept.
QString base64Lines(const QByteArray &data)
{
    // For example, 130 base64 characters become lines of 64, 64 and 2, joined with CRLF. The
    // reserve allows two extra characters per full line.
    const QByteArray flat = data.toBase64();
    QString text;
    text.reserve(flat.size() + flat.size() / 64 * 2);
    for (qsizetype i = 0; i < flat.size(); i += 64) {
        if (i > 0)
            text.append(QLatin1String("\r\n"));
        text.append(QLatin1String(flat.mid(i, 64)));
    }
    return text;
}

void putDate(PlaceholderValues &values, const QDateTime &now)
{
    const QDate date = now.date();
    // The numbers are unpadded, so 7 March 2019 gives "7", "3" and "2019".
    values.insert(QStringLiteral("#D#"), QString::number(date.day()));
    values.insert(QStringLiteral("#M#"), QString::number(date.month()));
    values.insert(QStringLiteral("#A#"), QString::number(date.year()));
}

} // namespace

int visibleLength(const QString &text)
{
    // Counts graphemes rather than UTF-16 units, so a letter with a combining accent or a
    // surrogate pair counts once. toNextBoundary returns -1 at the end, so an empty text gives 0.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString addressFontSize(const QString &direccion)
{
    // Thirty graphemes keep 14px, and thirty-one drop to 8px.
    return visibleLength(direccion) < 31 ? QStringLiteral("14px") : QStringLiteral("8px");
}

QString stateFontSize(const QString &estado)
{
    // Ten graphemes keep 15px, and eleven drop to 12px.
    return visibleLength(estado) < 11 ? QStringLiteral("15px") : QStringLiteral("12px");
}

PlaceholderValues sheetPagePlaceholders(const SheetPageSources &s)
{
    using K = InProgressSheet;
    PlaceholderValues v;
    // Signatures are inserted only when present, and they are escaped with toHtmlEscaped rather
    // than htmlText.
    if (!s.firmaCliente.isEmpty())
        v.insert(QStringLiteral("#IMAGECLIENT#"), s.firmaCliente.toHtmlEscaped());
    if (!s.firmaTecnico.isEmpty())
        v.insert(QStringLiteral("#IMAGE#"), s.firmaTecnico.toHtmlEscaped());
    putDate(v, s.now);
    const QTime time = s.now.time();
    v.insert(QStringLiteral("#HORA#"),
        QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute(), 2, 10, QLatin1Char('0')));
    v.insert(QStringLiteral("#NOMBRECLIENTE#"), htmlText(s.clienteName));
    v.insert(QStringLiteral("#NOMBRESERVICIO#"), htmlText(s.name + QLatin1Char(' ') + s.apellido));

    const std::pair<const char *, QString> texts[] = { { "#EMPRESA#", K::Empresa },
        { "#DIRECCION#", K::Direccion }, { "#ESTADO#", K::Estado }, { "#CIUDAD#", K::Ciudad },
        { "#TELEFONO#", K::Telefono }, { "#CELULAR#", K::Celular }, { "#CORREO#", K::Correo },
        { "#SERIE#", K::NumSerie }, { "#MARCA#", K::Marca }, { "#MODELO#", K::Modelo },
        { "#EQUIPO#", K::Equipo }, { "#ACCESORIOS#", K::Accesorios }, { "#DEPARTAMENTO#", K::Departamento },
        { "#FALLA#", K::Falla }, { "#INSPECCION#", K::Inspeccion }, { "#ACTIVIDADES#", K::Actividades },
        { "#OBSERVACIONES#", K::Observaciones }, { "#FOLIOG#", K::FolioG }, { "#GD#", K::DiasG } };
    // Each template placeholder takes the escaped text stored under its sheet key.
    for (const auto &[placeholder, key] : texts)
        v.insert(QLatin1String(placeholder), htmlText(s.sheet.text(key)));

    const bool otro = s.sheet.boolean(K::Otro);
    v.insert(QStringLiteral("#PR#"), mark(s.sheet.boolean(K::Preventivo)));
    v.insert(QStringLiteral("#CO#"), mark(s.sheet.boolean(K::Correctivo)));
    v.insert(QStringLiteral("#DI#"), mark(s.sheet.boolean(K::Diagnostico)));
    v.insert(QStringLiteral("#OT#"), mark(otro));
    // The other-service description is printed only when its checkbox is on.
    v.insert(QStringLiteral("#OTROD#"), otro ? htmlText(s.sheet.text(K::OtroTexto)) : QString());
    v.insert(QStringLiteral("#FONTDIR#"), addressFontSize(s.sheet.text(K::Direccion)));
    v.insert(QStringLiteral("#FONTESTADO#"), stateFontSize(s.sheet.text(K::Estado)));
    v.insert(QStringLiteral("#FOLIO#"), htmlText(s.folio));
    return v;
}

QSize fitInSquare(const QSize &size, int side)
{
    // A zero or negative size gives an empty size, which callers treat as no photo.
    if (size.isEmpty())
        return {};
    // For example, 4000x3000 with side 300 gives r = 1.333 and 300x225. A tall photo keeps the
    // height at side instead, and qMax keeps a very thin strip at least one pixel wide.
    const qreal r = qreal(size.width()) / size.height();
    if (r > 1)
        return QSize(side, qMax(1, qRound(side / r)));
    return QSize(qMax(1, qRound(r * side)), side);
}

namespace {

// The annex photo from pixels already at (or near) its printed size: flattened on white where it
// has transparency or another size, encoded once.
AnnexPhoto encodedAnnexPhoto(const QImage &photo, const QSize &shown)
{
    const QSize printed = shown * annexPhotoScale;
    QImage pixels = photo;
    // An opaque photo already at the printed size is encoded untouched.
    if (photo.size() != printed || photo.hasAlphaChannel()) {
        // Drawn on white: a photo with transparency must not print black where it is clear.
        pixels = QImage(printed, QImage::Format_RGB32);
        pixels.fill(Qt::white);
        QPainter painter(&pixels);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pixels.rect(), photo);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(pixels)) {
        qCWarning(lcSheet) << "annex photo not encoded:" << writer.errorString();
        // An empty AnnexPhoto has empty base64, which annexPlaceholders skips.
        return {};
    }
    return { base64Lines(jpeg), shown };
}

} // namespace

AnnexPhoto annexPhoto(const QImage &photo)
{
    const QSize shown = fitInSquare(photo.size(), annexPhotoSide);
    if (shown.isEmpty())
        return {};
    return encodedAnnexPhoto(photo, shown);
}

AnnexPhoto annexPhoto(QIODevice *encoded)
{
    QImageReader reader(encoded);
    reader.setAutoTransform(true);
    // Reading the header size first lets the decoder scale down while decoding, instead of loading
    // the full photo.
    const QSize stored = reader.size();
    // When the size is unknown before decoding, the whole image is read and goes through the
    // QImage path.
    if (!stored.isValid())
        return annexPhoto(reader.read());
    // The reader scales before it turns the photo upright.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    // The size is reported in stored orientation. With a 90° turn, 4000x3000 is fitted as the
    // upright 3000x4000, and the scaled size is requested transposed again.
    const QSize shown = fitInSquare(turned ? stored.transposed() : stored, annexPhotoSide);
    if (shown.isEmpty())
        return {};
    const QSize printed = shown * annexPhotoScale;
    reader.setScaledSize(turned ? printed.transposed() : printed);
    const QImage photo = reader.read();
    if (photo.isNull()) {
        qCWarning(lcSheet) << "annex photo not readable:" << reader.errorString();
        return {};
    }
    return encodedAnnexPhoto(photo, shown);
}

PlaceholderValues annexPlaceholders(
    const QDateTime &now, const QString &folio, const QList<AnnexPhoto> &photos)
{
    PlaceholderValues v;
    putDate(v, now);
    v.insert(QStringLiteral("#FOLIO#"), htmlText(folio));
    for (int i = 0; i < photos.size(); ++i) {
        const AnnexPhoto &photo = photos.at(i);
        // A photo that failed to encode leaves a gap, but later photos keep the index of their
        // position in the list.
        if (photo.base64.isEmpty())
            continue;
        v.insert(QStringLiteral("#IMAGE%1#").arg(i), photo.base64);
        v.insert(QStringLiteral("#IMAGEW%1#").arg(i), QString::number(photo.displaySize.width()));
        v.insert(QStringLiteral("#IMAGEH%1#").arg(i), QString::number(photo.displaySize.height()));
    }
    return v;
}
