#pragma once

#include <QString>

namespace platform {

// One application per data folder. Each process loads the user-defaults store once and rewrites
// all of it, so two on one folder would drop each other's queued sheets. The first start holds a
// lock on "<data>/nuvapp.lock" for as long as it lives; a second start finds it held and is
// refused before it writes anything.
//
// The lock is the kernel's (flock): it goes with the process however the process ends, so a lock
// file left behind by a crash is simply taken by the next start. The file itself is never removed:
// a start that opened it just before a removal would lock a file no one else can see any more.
// cloudctl takes no lock: it works on the hosted folder beside running applications, as
// applications on one hosted folder work beside each other.
class DataFolderLock
{
public:
    enum class State {
        Unlocked, // not taken yet
        Held, // this process holds the folder
        HeldElsewhere, // another process holds it: this start must not go on
        Unsupported, // the folder's file system keeps no locks: nothing can be held
        Failed, // the lock file cannot be used (not a regular file of ours, cannot be made)
    };

    explicit DataFolderLock(const QString &dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    static QString fileName() { return QStringLiteral("nuvapp.lock"); }

    // Takes the lock without waiting. Writes nothing unless it is taken: then the file names this
    // process, for the message a second start shows.
    State take();
    // Why the lock could not be taken (Unsupported, Failed), in English, for the log.
    QString errorString() const { return error_; }

    // What a start that may not go on tells the person, in Spanish, naming the folder; empty
    // unless the state is HeldElsewhere or Failed.
    QString refusalTitle() const;
    QString refusalMessage() const;

private:
    QString dir_;
    QString path_;
    int fd_ = -1;
    State state_ = State::Unlocked;
    qint64 holder_ = 0; // the process a held lock file names; 0 when unknown
    QString error_;
};

} // namespace platform
