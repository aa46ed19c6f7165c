#pragma once

#include "servicesheet/model/Folio_S.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ServiceRecordWriter;

// Hands one sheet to the hosted services: its records under "/Servicio" through the record writer,
// then its PDF to the file store at its storage path. The online send and the synchronisation both
// go through here, so a sheet counts as sent by one rule: its record and its PDF are both stored.
//
// Each step that does not answer within stepTimeoutMs of application time ends the delivery as
// failed (a write held back by airplane mode still reaches the database later; sending the sheet
// again writes the same paths). The PDF is uploaded only once the record is written, and only from
// inside the documents directory: a record whose PDF lies anywhere else is refused before anything
// is written. The local PDF is never deleted here.
//
// A stored file is never replaced by another sheet's: before the record is written, the storage
// path of a sheet whose PDF is on the device is looked up, and when it holds a different file (an
// earlier sheet of the same equipment and minute) the sheet takes the next free minute, so that
// its recorded "Fecha" and "Hora", and the file name rebuilt from them, still name its own PDF. Its
// own file, stored by an earlier run that did not finish, is written again in place. Only an answer
// of "nothing stored there" counts as free: a look-up that fails otherwise fails the delivery. The
// upload itself is made only where the name is still free (the store checks and writes in one
// step), so when another device stored a PDF there after the look-up, the sheet moves on to the
// next free minute all the same and its record is written again with that minute. The outcome's
// record is the sheet as handed over.
//
// One delivery at a time; the outcome arrives later, from the event loop, once. Destroying the
// object drops the outcome of a delivery in flight.
class SheetDelivery : public QObject
{
    Q_OBJECT
public:
    static constexpr int stepTimeoutMs = 30000;

    enum class Result {
        Sent, // record written and PDF stored
        RecordFailed, // nothing counts as written: refused, failed or no answer
        UploadFailed, // record written, PDF not stored
        PdfMissing, // record written, no local PDF to upload
    };

    struct Outcome
    {
        Result result = Result::RecordFailed;
        Folio_S record;
        QString message; // why it failed, for the technician; empty when sent
        // The failure would come back at every attempt: a key or storage path the hosted services
        // refuse (a path too long for the file store included), a sheet date that gives no other
        // file name, a folio that another technician's service entry or another sheet's holds on
        // this equipment (nothing is replaced, nothing uploaded), or a PDF that is not the
        // application's own (SheetFileName::ownLocalPdf), which is then neither recorded nor
        // touched. Never set for a failure of the network or the services.
        bool refused = false;

        bool sent() const { return result == Result::Sent; }
        bool recordWritten() const { return result != Result::RecordFailed; }
    };
    using Done = std::function<void(const Outcome &outcome)>;

    // writer: the application's shared writer when null.
    explicit SheetDelivery(ServiceRecordWriter *writer = nullptr, QObject *parent = nullptr);

    // uid: the technician the service entry is recorded for. False (and nothing happens) while
    // another delivery is in flight.
    bool deliver(const Folio_S &record, const QString &uid, Done done);
    bool isBusy() const { return bool(done_); }

private:
    void place(const QString &uid);
    void moveToNextMinute(const QString &uid);
    void write(const QString &uid);
    QString localDigest();
    void upload(const QString &uid);
    void armTimeout(Result result, const QString &message);
    void finish(Result result, const QString &message, bool refused = false);

    QPointer<ServiceRecordWriter> writer_;
    bool sharedWriter_ = true;
    Folio_S record_;
    QString pdf_; // the record's PDF as resolved
    Folio_S placed_; // record_ with the minute it is stored under
    QString digest_; // of the local PDF, once looked at
    Done done_;
    quint64 step_ = 0; // callbacks and time-outs of an earlier step are ignored
};
