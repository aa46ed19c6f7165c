#pragma once

#include <QString>

#include <optional>

// A password read from standard input: one line, without its line end. At a terminal the prompt is
// shown and the typing is not echoed.
class PasswordInput
{
public:
    static std::optional<QString> read(const QString &prompt);
};
