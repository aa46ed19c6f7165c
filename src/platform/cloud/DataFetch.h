#pragma once

#include "platform/cloud/CloudError.h"

#include <QByteArray>
#include <QUrl>

namespace platform::cloud {

// A synchronous read of the whole content at an address the file store handed out. Only file://
// addresses are served by the embedded backend.
class DataFetch
{
public:
    // Empty with *error set on failure: NotFound (nothing there), InvalidPath (not a file address).
    static QByteArray contentsOf(const QUrl &url, CloudError *error = nullptr);
};

} // namespace platform::cloud
