#pragma once

#include "platform/device/MachineReadableCode.h"

namespace platform {

class QrCaptureSession;

// Told, on the GUI thread, of the codes read in one frame while the session runs.
class QrMetadataDelegate
{
public:
    virtual ~QrMetadataDelegate() = default;
    virtual void didOutputMetadataObjects(QrCaptureSession *session, const QList<MachineReadableCode> &codes)
        = 0;
};

} // namespace platform
