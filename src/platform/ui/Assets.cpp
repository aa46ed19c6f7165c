/*
 * Resolves an asset name to a compiled-in resource and turns it into images, pixmaps and icons.
 * Every other call goes through path(), which turns away names that could leave the images folder,
 * tries the SVG before the PNG, and caches its answer for each name, empty answers included.
 * image() draws an SVG at the asked size or loads a raster, and puts the result on a transparent
 * canvas when its shape does not match the size asked. pixmap() and icon() are both built on
 * image().
 */
#include "platform/ui/Assets.h"

#include "platform/app/Log.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSet>

namespace platform {

namespace {

// Names are plain asset names: anything that could step outside ":/images/" is no asset at all.
bool isPlainName(const QString &name)
{
    // A slash, a backslash, "." or ".." would make ":/images/" + name point at something other
    // than a plain file in that folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

void reportMissing(const QString &name)
{
    // Kept for the whole process, so each missing name is logged at most once, however often it is
    // asked for.
    static QSet<QString> reported;
    if (reported.contains(name))
        return;
    reported.insert(name);
    qCWarning(lcUi) << "image asset not found:" << name;
}

QImage centredOnCanvas(const QImage &source, const QSize &size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // Fits the source inside size with its aspect ratio kept, then centres it. For example, a
    // 100×50 source on a 40×40 canvas scales to 40×20 and is drawn at (0, 10), leaving transparent
    // bands above and below.
    const QImage scaled = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&canvas);
    p.drawImage((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2, scaled);
    return canvas;
}

} // namespace

QString Assets::path(const QString &name)
{
    // Misses are cached as an empty path, so an unknown name costs a resource lookup only the
    // first time.
    static QHash<QString, QString> found;
    if (!isPlainName(name))
        return {};
    const auto it = found.constFind(name);
    if (it != found.constEnd())
        return *it;
    QString result;
    // When both files exist, the SVG wins.
    for (const char *ext : { ".svg", ".png" }) {
        const QString candidate = QStringLiteral(":/images/") + name + QLatin1String(ext);
        if (QFile::exists(candidate)) {
            result = candidate;
            break;
        }
    }
    found.insert(name, result);
    return result;
}

bool Assets::exists(const QString &name)
{
    return !path(name).isEmpty();
}

QImage Assets::image(const QString &name, const QSize &size)
{
    const QString file = path(name);
    if (file.isEmpty()) {
        reportMissing(name);
        return {};
    }
    if (file.endsWith(QLatin1String(".svg"))) {
        // Drawn by Qt's SVG image plugin, which brings the SVG library in the first time a drawing
        // is asked for rather than with the application at start.
        QImageReader reader(file, "svg");
        const QSize natural = reader.size();
        if (!reader.canRead() || natural.isEmpty()) {
            qCWarning(lcUi) << "image asset unreadable:" << name;
            return {};
        }
        // An invalid or empty size asks for the drawing's natural size.
        const QSize target = size.isValid() && !size.isEmpty() ? size : natural;
        const QSize fitted = natural.scaled(target, Qt::KeepAspectRatio);
        reader.setScaledSize(fitted);
        QImage drawn = reader.read();
        if (drawn.isNull()) {
            qCWarning(lcUi) << "image asset unreadable:" << name;
            return {};
        }
        // When the fitted drawing fills target exactly, it is returned as drawn; otherwise it goes
        // onto a canvas of target.
        if (fitted == target)
            return std::move(drawn).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return centredOnCanvas(drawn, target);
    }
    QImage raster(file);
    if (raster.isNull()) {
        qCWarning(lcUi) << "image asset unreadable:" << name;
        return {};
    }
    // A raster is returned as loaded when no size is asked or when it already has that size; any
    // other size goes through centredOnCanvas, which scales it.
    if (!size.isValid() || size.isEmpty() || size == raster.size())
        return raster;
    return centredOnCanvas(raster, size);
}

QPixmap Assets::pixmap(const QString &name, const QSize &size)
{
    // Without a QApplication the ratio is 1. The image is made in device pixels and the pixmap is
    // tagged with the ratio: 24×24 at ratio 2 gives a 48×48 image that lays out as 24×24.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QImage img = image(name, size * dpr);
    if (img.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon Assets::icon(const QString &name)
{
    // Icons are cached for each name, including the empty icon of a missing name, so the eight
    // sizes are drawn only once.
    static QHash<QString, QIcon> cache;
    const auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QIcon result;
    if (exists(name)) {
        for (int side : { 16, 22, 24, 32, 48, 64, 96, 128 })
            result.addPixmap(QPixmap::fromImage(image(name, QSize(side, side))));
    } else {
        reportMissing(name);
    }
    cache.insert(name, result);
    return result;
}

} // namespace platform
