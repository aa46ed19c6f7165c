/*
 * Gives each tool command one place to print. Results go to standard output as UTF-8 lines, and
 * errors go to standard error behind the tool's prefix, returning the exit status so a command can
 * end in one statement. fail() yields 1, and usage() yields 2 and adds the full command summary.
 */
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Where a cloudctl command writes: results to standard output, complaints to standard error.
class Console
{
public:
    // Each call adds the newline itself, so the lines passed in carry none.
    void out(const QString &line) { std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout); }
    // Writes the bytes unchanged, with no added newline and no text conversion, for output such as
    // a stored file's contents.
    void raw(const QByteArray &bytes) { std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout); }
    // Always returns the exit status of a failed command, so a command can `return io.fail(...)`.
    int fail(const QString &message)
    {
        std::fputs((QStringLiteral("cloudctl: ") + message + QLatin1Char('\n')).toUtf8().constData(), stderr);
        return 1;
    }
    // For a malformed command line: the message goes through fail(), then the usage text follows,
    // with status 2 so it can be told apart from a command that ran and failed.
    int usage(const QString &message)
    {
        fail(message);
        std::fputs(usageText(), stderr);
        return 2;
    }

    static const char *usageText()
    {
        return "usage: cloudctl [--data-dir DIR | --hosted-dir DIR] COMMAND\n"
               "  get PATH                    print the database value at PATH as JSON\n"
               "  set PATH JSON               replace the value at PATH (JSON \"-\": read it from standard\n"
               "                              input)\n"
               "  delete PATH                 remove the value at PATH\n"
               "                              (set and delete refuse the root \"/\" unless given\n"
               "                              --whole-database)\n"
               "  users                       list the accounts\n"
               "  verify EMAIL                mark the address verified (applies its verification mails)\n"
               "  set-password EMAIL          set a new password, read from the terminal or standard input\n"
               "                              (applies the address's password-reset mails)\n"
               "  outbox                      list the mails waiting in the outbox\n"
               "  files                       list the stored files\n"
               "  cat PATH                    write a stored file to standard output\n"
               "  stats check                 list the statistics counters that differ from a recount of\n"
               "                              the service entries (exit status 1 when any do)\n"
               "  stats rebuild               recount every statistics counter and list what changed\n";
    }
};
