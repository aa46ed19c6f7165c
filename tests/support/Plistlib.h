#pragma once

// Has Python's plistlib (a standard property-list reader) read binary property-list data, so tests
// can check that what we write is readable elsewhere, key order included.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace nuvtest {

inline bool hasPlistlib()
{
    return !QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty();
}

// What plistlib read, as one line of JSON: data as {"data": hex}, dates as {"date": ISO text},
// dictionaries as {"dict": [[key, value], ...]} in file order. U+FEFF is escaped: Qt's JSON reader
// drops one that begins a string. Empty with *error set on failure.
inline QByteArray readWithPlistlib(const QByteArray &data, QString *error)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *error = QStringLiteral("python3 is not installed");
        return {};
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.plist"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
        *error = QStringLiteral("cannot write a temporary file");
        return {};
    }
    f.close();
    const char *script = R"(
import datetime, json, plistlib, sys
def plain(v):
    if isinstance(v, bytes): return {"data": v.hex()}
    if isinstance(v, datetime.datetime): return {"date": v.isoformat()}
    if isinstance(v, dict): return {"dict": [[k, plain(x)] for k, x in v.items()]}
    if isinstance(v, list): return [plain(x) for x in v]
    return v
with open(sys.argv[1], "rb") as f:
    text = json.dumps(plain(plistlib.load(f, fmt=plistlib.FMT_BINARY)), ensure_ascii=False)
    print(text.replace("\ufeff", "\\ufeff"))
)";
    QProcess proc;
    proc.start(python, { QStringLiteral("-c"), QString::fromUtf8(script), path });
    if (!proc.waitForFinished(30000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        *error = QStringLiteral("plistlib failed: ") + QString::fromUtf8(proc.readAllStandardError());
        return {};
    }
    return proc.readAllStandardOutput().trimmed();
}

} // namespace nuvtest
