#pragma once

#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/SheetDelivery.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ServiceRecordWriter;

// The synchronisation of the upload queue, started by the technician from the services home.
//
//   auto *sync = new QueueSync(this);
//   connect(sync, &QueueSync::progress, ring, &ProgressRing::setValue);
//   connect(sync, &QueueSync::finished, this, [this](const QueueSync::Result &r) { ... r.message ... });
//   if (sync->start() != QueueSync::Start::Started) ...
//
// The queue is read once at the start; its records are delivered one after another (SheetDelivery:
// the record, then the PDF), in stored order. After each record the ring moves: 100 / count
// (integer division) per record, 100 after the last (3 records: 33, 66, 100).
//
// A record leaves the queue only when both its record and its PDF are stored, or when it was
// recorded and its PDF is no longer on the device (it could never be uploaded, and must not block
// the queue). When the last record is done, those records are taken out of the queue as stored at
// that moment, by identity, so sheets saved offline during the run stay; only then are their local
// PDFs deleted, so a run cut short (the process killed) leaves every sheet queued with its PDF.
// Records that failed stay and are named in the result. A record the hosted services refuse for good
// (a key or path they cannot take, a PDF outside the documents directory) would fail at every run
// and hold new sheets back for ever: it leaves the queue unsent, its PDF untouched, and stays in the
// pending list, named in the result. So does a record whose folio number is past
// largestFolioNumber, which is refused before anything is written.
//
// Only the signed-in technician's sheets are sent (and those that carry no technician, as every
// sheet did before sheets kept theirs): another technician's sheet is recorded under that
// technician's identifier and counter, which only that technician may write, so it stays queued for
// them and is named in the result. When the run ends the technician's counter is
// advanced to the highest folio number written, read after the technician's prefix (never moved
// back). Every run ends, with `finished`: every
// step that does not answer times out on the application clock. The pending list is not touched.
class QueueSync : public QObject
{
    Q_OBJECT
public:
    enum class Start {
        Started,
        AlreadyRunning,
        NotSignedIn, // nothing read or changed
        NothingQueued, // no value, or an empty array (removed)
        Unreadable, // the value did not decode: set aside, so new sheets are not blocked
    };

    struct Result
    {
        QStringList sent; // names of the sheets sent (see sheetName)
        QStringList failed; // names of the sheets that stay queued, with why
        QStringList withoutPdf; // recorded and taken out of the queue with no PDF stored
        QString message; // the outcome for the technician, in Spanish
        // Taken out of the queue unsent because the hosted services refuse them for good (kept in
        // the pending list with their PDF), with why.
        QStringList refused;
        QStringList otherTechnicians; // other technicians' sheets, left queued for them

        bool allSent() const
        {
            return failed.isEmpty() && withoutPdf.isEmpty() && refused.isEmpty()
                && otherTechnicians.isEmpty();
        }
    };

    // writer: the application's shared writer when null.
    explicit QueueSync(ServiceRecordWriter *writer = nullptr, QObject *parent = nullptr);

    Start start();
    bool isRunning() const { return running_; }
    // The message for a start that did not run.
    static QString messageFor(Start start);
    // How the technician knows a sheet: its folio and company.
    static QString sheetName(const Folio_S &record);

Q_SIGNALS:
    void progress(int value);
    void finished(const QueueSync::Result &result);

private:
    void next();
    void delivered(const SheetDelivery::Outcome &outcome);
    void leaveQueue();
    void advanceCounter();
    void end();

    SheetDelivery *delivery_;
    QList<Folio_S> records_;
    QList<Folio_S> done_; // to take out of the queue: stored, or recorded with no PDF left
    QList<Folio_S> refused_; // to keep in the pending list
    QList<Folio_S> uploaded_; // whose local PDF goes
    qsizetype index_ = 0;
    int step_ = 0;
    QString uid_;
    QString prefix_; // the technician's, for reading folio numbers
    qint64 highestFolio_ = -1;
    Result result_;
    bool running_ = false;
    quint64 counterWait_ = 0;
};
