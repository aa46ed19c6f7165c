#pragma once

#include <QUrl>

#include <functional>

namespace platform {

// Opens a URL with the desktop's handler. Tests replace the handler to see what was opened or to
// make opening fail.
class UrlOpener
{
public:
    static bool open(const QUrl &url);
    static void setHandler(std::function<bool(const QUrl &)> handler);
    static void resetHandler();
};

} // namespace platform
