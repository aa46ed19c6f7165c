#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/SheetDelivery.h"

#include <QObject>
#include <QString>

// The online send of one finished sheet, once the technician has shared its PDF.
//
//   auto *send = new SheetSend(this);
//   connect(send, &SheetSend::finished, this, [this](const SheetSend::Outcome &o) { ... });
//   send->send(record, uid, nextFolio);
//
// The sheet is recorded and its PDF uploaded (SheetDelivery). Sent: the local PDF is deleted, the
// technician's counter advanced to nextFolio (never moved back) and the sheet in progress cleared.
// Refused for good (SheetDelivery::Outcome::refused: another technician's entry holds its folio on
// that equipment, or a key the database cannot take): the sheet goes to the pending list only, with
// its PDF, as the synchronisation leaves such a sheet, and the sheet in progress is cleared.
// Anything else: the sheet goes to the upload queue and the pending list exactly as an offline save
// would, with its PDF kept, and the sheet in progress is cleared; the outcome says why. When the
// list or the queue cannot take it, nothing is cleared: the sheet stays the one in progress, with
// its PDF (Outcome::stayed). Either way the sheet is in one safe place before `finished`: stored
// in the hosted services, queued, listed as pending, or still in progress.
//
// If the process ends before `finished`, nothing has been cleared or deleted: the sheet in progress
// and its PDF are still on the device and can be sent again (the same paths are written).
class SheetSend : public QObject
{
    Q_OBJECT
public:
    struct Outcome
    {
        bool sent = false; // recorded and stored; otherwise kept on the device
        QString message; // for the technician when not sent; empty when sent
        // Not sent and in neither list: still the sheet in progress, its PDF where it was.
        bool stayed = false;
    };

    explicit SheetSend(QObject *parent = nullptr);

    // False (and nothing happens) while a send is in flight: a sheet never goes twice.
    bool send(const Folio_S &record, const QString &uid, const QString &nextFolio);
    bool isSending() const { return sending_; }

    // The offline save: the record joins the upload queue and the pending list, and the sheet in
    // progress is cleared. Its PDF stays for the synchronisation. When the queue cannot take it,
    // nothing is cleared and the answer says why (in Spanish); empty when saved.
    static QString saveOffline(const Folio_S &record);

Q_SIGNALS:
    void finished(const SheetSend::Outcome &outcome);

private:
    void delivered(const SheetDelivery::Outcome &outcome, const QString &uid, const QString &nextFolio);
    void end(const Outcome &outcome);

    SheetDelivery *delivery_;
    bool sending_ = false;
    quint64 counterStep_ = 0;
};
