#include "platform/app/KeystrokeLogging.h"

#include <QLoggingCategory>

#include <cstring>

namespace platform {
namespace {

// qt.gui.shortcutmap: every key press offered to the shortcuts outside a text field, text included.
// qt.qpa.input.keymap: each key code read from an evdev keyboard (linuxfb, eglfs).
// qt.qpa.input.methods(.serialize): the keys passed to the desktop's input method and the text it
// composes and commits.
const char *const keyCategories[] = { "qt.gui.shortcutmap", "qt.qpa.input.keymap", "qt.qpa.input.methods",
    "qt.qpa.input.methods.serialize", nullptr };

QLoggingCategory::CategoryFilter &previousFilter()
{
    static QLoggingCategory::CategoryFilter previous = nullptr;
    return previous;
}

bool logsKeys(const char *name)
{
    for (const char *const *c = keyCategories; *c; ++c) {
        if (std::strcmp(*c, name) == 0)
            return true;
    }
    return false;
}

void filter(QLoggingCategory *category)
{
    if (previousFilter())
        previousFilter()(category);
    if (logsKeys(category->categoryName())) {
        category->setEnabled(QtDebugMsg, false);
        category->setEnabled(QtInfoMsg, false);
    }
}

} // namespace

void KeystrokeLogging::keepOff()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousFilter() = QLoggingCategory::installFilter(filter);
}

} // namespace platform
