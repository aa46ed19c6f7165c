/*
 * Gets a picture path either from the test chooser or from a FileBrowser. It reads QR codes from a
 * path by loading the file with PhotoPicker and decoding it with QrDecoder.
 */
#include "platform/device/QrImageFile.h"

#include "platform/device/QrDecoder.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/PhotoPicker.h"

namespace platform {

namespace {

QrImageFile::Chooser &chooser()
{
    // The chooser is an empty function until setChooser is called, and resetChooser empties it
    // again.
    static QrImageFile::Chooser c;
    return c;
}

} // namespace

void QrImageFile::choose(QWidget *parent, std::function<void(const QString &path)> chosen)
{
    if (chooser()) {
        chosen(chooser()(parent));
        return;
    }
    auto *browser
        = new FileBrowser(FileBrowser::Mode::Picture, QStringLiteral("Elegir imagen de la etiqueta"));
    // paths.value(0) is empty for an empty list; if the browser cannot be shown, chosen gets an
    // empty path, just as on cancel.
    if (!browser->show(parent, [chosen](const QStringList &paths) { chosen(paths.value(0)); })) {
        delete browser;
        chosen({});
    }
}

void QrImageFile::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

void QrImageFile::resetChooser()
{
    chooser() = {};
}

QList<MachineReadableCode> QrImageFile::read(const QString &path, QString *error)
{
    QString loadError;
    const QImage image = PhotoPicker::loadImage(path, &loadError);
    // *error is written only when a pointer is given, and it is cleared on success.
    if (image.isNull()) {
        if (error)
            *error = loadError;
        return {};
    }
    if (error)
        error->clear();
    return QrDecoder::decode(image);
}

} // namespace platform
