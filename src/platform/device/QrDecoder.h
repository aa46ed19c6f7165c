#pragma once

#include "platform/device/MachineReadableCode.h"

#include <QImage>

namespace platform {

// Finds the QR codes in an image, and only QR codes. Safe to call from any thread.
class QrDecoder
{
public:
    static QList<MachineReadableCode> decode(const QImage &image);
};

} // namespace platform
