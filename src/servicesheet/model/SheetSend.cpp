#include "servicesheet/model/SheetSend.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "servicesheet/model/FolioCounter.h"
#include "servicesheet/model/FolioNumber.h"
#include "servicesheet/model/InProgressSheet.h"
#include "servicesheet/model/KnownFolios.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/TechnicianIdentity.h"

SheetSend::SheetSend(QObject *parent)
    : QObject(parent)
    , delivery_(new SheetDelivery(nullptr, this))
{ }

bool SheetSend::send(const Folio_S &record, const QString &uid, const QString &nextFolio)
{
    if (sending_)
        return false;
    sending_ = true;
    // Issued from here on, whatever becomes of the send: a number skipped is harmless, a number
    // handed out twice is not.
    KnownFolios::issued(uid, record.FolioDef_S, TechnicianIdentity::folioPrefix());
    delivery_->deliver(record, uid,
        [this, uid, nextFolio](const SheetDelivery::Outcome &o) { delivered(o, uid, nextFolio); });
    return true;
}

QString SheetSend::saveOffline(const Folio_S &record)
{
    // A sheet without its technician is the signed-in technician's.
    QString owner = record.Tecnico_S;
    if (owner.isEmpty()) {
        if (const auto user = platform::cloud::Auth::auth().currentUser())
            owner = user->uid();
    }
    // Its folio is used whether or not the save succeeds: the PDF already shows it.
    KnownFolios::issued(owner, record.FolioDef_S, TechnicianIdentity::folioPrefix());
    QString error;
    UploadQueue::appendOffline(record, &error);
    if (error.isEmpty())
        InProgressSheet::clear();
    return error;
}

void SheetSend::delivered(const SheetDelivery::Outcome &o, const QString &uid, const QString &nextFolio)
{
    if (o.refused) {
        // Sent again it would be refused again, and in the upload queue it would hold every new
        // sheet back: it goes where the synchronisation puts such a sheet, the pending list, with
        // its PDF, where the technician can still share it.
        if (!PendingQueue::keep({ o.record })) {
            end({ false,
                QStringLiteral(
                    "No se pudo enviar la hoja de servicio %1: %2 Tampoco se pudo guardar en Envíos "
                    "pendientes, así que la hoja sigue abierta en el dispositivo.")
                    .arg(o.record.FolioDef_S, o.message),
                true });
            return;
        }
        InProgressSheet::clear();
        end({ false,
            QStringLiteral("No se pudo enviar la hoja de servicio %1: %2 Sigue en Envíos pendientes, donde "
                           "puedes compartirla o eliminarla.")
                .arg(o.record.FolioDef_S, o.message) });
        return;
    }
    if (!o.sent()) {
        // Queued before anything is cleared: the sheet is never in neither place.
        if (const QString notSaved = saveOffline(o.record); !notSaved.isEmpty()) {
            end({ false,
                QStringLiteral("No se pudo enviar la hoja de servicio %1: %2 %3")
                    .arg(o.record.FolioDef_S, o.message, notSaved),
                true });
            return;
        }
        end({ false,
            QStringLiteral("No se pudo enviar la hoja de servicio %1: %2 Se guardó en el dispositivo y "
                           "se enviará al sincronizar.")
                .arg(o.record.FolioDef_S, o.message) });
        return;
    }
    InProgressSheet::clear();
    QString why;
    if (!SheetFileName::removeLocalPdf(o.record.URL_S, &why))
        qCWarning(lcSheet) << "sent PDF left on the device:" << why;

    // The counter goes last and never holds the send back for long: the sheet is already stored,
    // and a counter that did not move only makes the next folio follow an older one.
    const quint64 step = ++counterStep_;
    const Outcome sent { true, {} };
    platform::MainQueue::after(SheetDelivery::stepTimeoutMs, this, [this, step, sent] {
        if (step != counterStep_)
            return;
        qCWarning(lcSheet) << "folio counter: no answer";
        end(sent);
    });
    FolioCounter::advance(
        platform::cloud::Database::database().reference(), uid, folioCounterValue(nextFolio).value_or(-1),
        [this, step, sent](const platform::cloud::CloudError &error, const QVariant &stored) {
            if (step != counterStep_)
                return;
            if (error)
                qCWarning(lcSheet) << "folio counter not advanced:" << error.message;
            else
                qCDebug(lcSheet) << "folio counter now" << stored;
            end(sent);
        },
        this);
}

void SheetSend::end(const Outcome &outcome)
{
    ++counterStep_;
    sending_ = false;
    Q_EMIT finished(outcome);
}
