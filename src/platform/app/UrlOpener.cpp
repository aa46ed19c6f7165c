/*
 * Opens URLs through QDesktopServices unless a replacement handler is installed; in that case the
 * handler's answer is returned and nothing is logged.
 */
#include "platform/app/UrlOpener.h"

#include "platform/app/Log.h"

#include <QDesktopServices>

namespace platform {
namespace {

std::function<bool(const QUrl &)> &handler()
{
    static std::function<bool(const QUrl &)> h;
    return h;
}

} // namespace

bool UrlOpener::open(const QUrl &url)
{
    // An installed handler bypasses the desktop entirely.
    if (handler())
        return handler()(url);
    const bool ok = QDesktopServices::openUrl(url);
    if (!ok)
        qCWarning(lcApp) << "could not open" << url.toString();
    return ok;
}

void UrlOpener::setHandler(std::function<bool(const QUrl &)> h)
{
    handler() = std::move(h);
}

void UrlOpener::resetHandler()
{
    handler() = nullptr;
}

} // namespace platform
