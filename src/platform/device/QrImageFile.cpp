#include "platform/device/QrImageFile.h"

#include "platform/device/QrDecoder.h"
#include "platform/ui/PhotoPicker.h"

#include <QFileDialog>

namespace platform {

namespace {

QrImageFile::Chooser &chooser()
{
    static QrImageFile::Chooser c;
    return c;
}

} // namespace

QString QrImageFile::choose(QWidget *parent)
{
    if (chooser())
        return chooser()(parent);
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Elegir imagen de la etiqueta"), QString(),
        QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"));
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
