#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace platform {

// The application's image assets, looked up by name among the compiled-in resources
// (":/images/NAME.svg", else ":/images/NAME.png"). Vector assets are drawn at the size asked, so
// they stay sharp on any screen. An unknown name answers an empty image and logs one line (once
// per name); it never fails harder, because a missing picture must not take a screen down.
class Assets
{
public:
    static bool exists(const QString &name);
    // The resource path of the asset, or empty when there is none.
    static QString path(const QString &name);
    // The image at its natural size, or at size when one is given (aspect ratio kept, centred).
    static QImage image(const QString &name, const QSize &size = {});
    // A pixmap of size logical pixels, for the screen's device pixel ratio.
    static QPixmap pixmap(const QString &name, const QSize &size);
    static QIcon icon(const QString &name);
};

} // namespace platform
