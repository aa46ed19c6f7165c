#pragma once

namespace platform {

// Some of the framework's own logging categories write every key event they see, with its text:
// switching all debug output on (QT_LOGGING_RULES="*.debug=true") would put a password typed while
// no text field had the focus into the log, one character per line. Those categories stay off
// whatever rules are set, in the application as in every process that calls this.
class KeystrokeLogging
{
public:
    // Installs the filter; later rule changes pass through it too. Call before the application
    // object exists, so that no category is ever enabled.
    static void keepOff();
};

} // namespace platform
