#pragma once

#include "platform/device/MachineReadableCode.h"

#include <QString>

#include <functional>

class QWidget;

namespace platform {

// A QR label read from a picture instead of the camera: a desktop has no camera, but a technician
// can photograph a label with another device and open the photo here.
class QrImageFile
{
public:
    // Answers the chosen image file, or empty text when the person cancelled.
    using Chooser = std::function<QString(QWidget *parent)>;

    // Asks the person for an image file in the device's file browser (unless a test seam is set)
    // and hands chosen the path, or empty text when the person cancelled; at once with the seam.
    // The browser shows the pictures as thumbnails and opens where a label's picture was last
    // chosen in this run.
    static void choose(QWidget *parent, std::function<void(const QString &path)> chosen);
    static void setChooser(Chooser chooser);
    static void resetChooser();

    // The QR codes in the image at path (turned upright and scaled down like a photo); empty when
    // there is none. When the file cannot be read as an image, *error says so in Spanish.
    static QList<MachineReadableCode> read(const QString &path, QString *error = nullptr);
};

} // namespace platform
