#pragma once

#include <QString>

namespace platform {

// One application per data folder. Each process loads the user-defaults store once and rewrites
// all of it, so two on one folder would drop each other's queued sheets. The first start holds a
// lock on the data folder itself for as long as it lives; a second start finds it held and is
// refused before it makes or writes anything.
//
// The lock is the kernel's (flock) on the folder, not on a file in it: no file can be removed or put
// in its place to lose it, and nothing is written for it. It goes with the process however the
// process ends, so a crash leaves nothing in the way of the next start. Which process holds it is
// asked of the kernel (/proc/locks); where that cannot be told, the refusal names no process.
// (Earlier versions kept a file "nuvapp.lock" in the folder; it is neither read nor written now.)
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
        Failed, // the folder cannot be opened to lock it
    };

    // The folder must exist: it is made before it is locked, and nothing else before that.
    explicit DataFolderLock(const QString &dataDir);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    // Takes the lock without waiting.
    State take();
    // Why the lock could not be taken (Unsupported, Failed), in English, for the log.
    QString errorString() const { return error_; }

    // What a start that may not go on tells the person, in Spanish, naming the folder; empty
    // unless the state is HeldElsewhere or Failed.
    QString refusalTitle() const;
    QString refusalMessage() const;

    // The process holding the lock on `dataDir`, as the kernel tells it; 0 when none holds it or
    // it cannot be told.
    static qint64 holderOf(const QString &dataDir);

private:
    QString dir_;
    int fd_ = -1;
    State state_ = State::Unlocked;
    qint64 holder_ = 0; // the process holding the lock elsewhere; 0 when unknown
    QString error_;
};

} // namespace platform
