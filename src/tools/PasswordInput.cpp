/*
 * Reads one line from standard input. Only at a terminal is the prompt written to standard error
 * and echo switched off, and the saved settings are restored before the function returns.
 */
#include "PasswordInput.h"

#include <QByteArray>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

std::optional<QString> PasswordInput::read(const QString &prompt)
{
    const bool terminal = isatty(STDIN_FILENO);
    termios saved {};
    if (terminal) {
        std::fputs(prompt.toUtf8().constData(), stderr);
        std::fflush(stderr);
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    QByteArray line;
    int c;
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line += char(c);
    }
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    // A carriage return before the line feed is dropped, so CRLF input gives the same password.
    if (line.endsWith('\r'))
        line.chop(1);
    // End of input with nothing read gives nullopt. A bare line feed gives an empty password.
    if (!any)
        return std::nullopt;
    return QString::fromUtf8(line);
}
