#include "servicesheet/model/QueueSync.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/Database.h"
#include "servicesheet/model/FolioCounter.h"
#include "servicesheet/model/FolioNumber.h"
#include "servicesheet/model/KnownFolios.h"
#include "servicesheet/model/PendingQueue.h"
#include "servicesheet/model/SheetFileName.h"
#include "servicesheet/model/StoredQueue.h"
#include "servicesheet/model/UploadQueue.h"
#include "technician/TechnicianIdentity.h"

using platform::MainQueue;

QueueSync::QueueSync(ServiceRecordWriter *writer, QObject *parent)
    : QObject(parent)
    , delivery_(new SheetDelivery(writer, this))
{ }

QString QueueSync::sheetName(const Folio_S &record)
{
    return QStringLiteral("%1 (%2)").arg(record.FolioDef_S, record.Empresa_S);
}

QString QueueSync::messageFor(Start start)
{
    switch (start) {
    case Start::Started:
    case Start::AlreadyRunning:
        return {};
    case Start::NotSignedIn:
        return QStringLiteral("Inicia sesión para sincronizar tus hojas de servicio.");
    case Start::NothingQueued:
        return QStringLiteral("No existen documentos por sincronizar");
    case Start::Unreadable:
        return QStringLiteral("Las hojas guardadas en el dispositivo no se pudieron leer. Se apartaron "
                              "para recuperarlas y ya puedes crear hojas nuevas.");
    }
    return {};
}

QueueSync::Start QueueSync::start()
{
    if (running_)
        return Start::AlreadyRunning;
    const auto user = platform::cloud::Auth::auth().currentUser();
    if (!user || user->uid().isEmpty())
        return Start::NotSignedIn;
    const StoredQueue::Contents queue = UploadQueue::read();
    if (queue.state == StoredQueue::State::Unreadable) {
        StoredQueue::setAside(UploadQueue::Key, queue.error);
        return Start::Unreadable;
    }
    if (queue.records.isEmpty()) {
        // An empty array is nothing to send, but its presence would still hold new sheets back.
        if (queue.state == StoredQueue::State::Readable)
            UploadQueue::remove();
        return Start::NothingQueued;
    }
    running_ = true;
    uid_ = user->uid();
    prefix_ = TechnicianIdentity::folioPrefix();
    result_ = {};
    records_.clear();
    for (const Folio_S &record : queue.records) {
        if (record.belongsTo(uid_))
            records_.append(record);
        else
            result_.otherTechnicians.append(sheetName(record));
    }
    step_ = records_.isEmpty() ? 0 : int(100 / records_.size());
    index_ = 0;
    highestFolio_ = -1;
    done_.clear();
    refused_.clear();
    uploaded_.clear();
    Q_EMIT progress(0);
    MainQueue::async(this, [this] { next(); });
    return Start::Started;
}

void QueueSync::next()
{
    if (index_ >= records_.size()) {
        leaveQueue();
        advanceCounter();
        return;
    }
    const Folio_S &record = records_.at(index_);
    if (!folioNumberOf(record.FolioDef_S, prefix_)) {
        // No device issues such a number: recorded, it would move the technician's counter past
        // every real folio. It is refused like any sheet the hosted services refuse for good.
        SheetDelivery::Outcome refused;
        refused.record = record;
        refused.message = folioLimitText() + QLatin1Char('.');
        refused.refused = true;
        MainQueue::async(this, [this, refused] { delivered(refused); });
        return;
    }
    delivery_->deliver(record, uid_, [this](const SheetDelivery::Outcome &o) { delivered(o); });
}

void QueueSync::delivered(const SheetDelivery::Outcome &o)
{
    const Folio_S &record = o.record;
    if (o.recordWritten())
        highestFolio_ = std::max(highestFolio_, folioNumberOf(record.FolioDef_S, prefix_).value_or(-1));
    if (o.refused) {
        // Sent again it would be refused again: out of the queue, so it no longer holds new sheets
        // back, and kept where the technician can still share or delete it.
        done_.append(record);
        refused_.append(record);
        result_.refused.append(QStringLiteral("%1: %2").arg(sheetName(record), o.message));
    } else if (o.sent() || o.result == SheetDelivery::Result::PdfMissing) {
        done_.append(record);
        if (o.sent())
            uploaded_.append(record);
        (o.sent() ? result_.sent : result_.withoutPdf).append(sheetName(record));
    } else {
        result_.failed.append(QStringLiteral("%1: %2").arg(sheetName(record), o.message));
    }
    ++index_;
    Q_EMIT progress(index_ == records_.size() ? 100 : int(index_) * step_);
    next();
}

void QueueSync::leaveQueue()
{
    // Once, at the end: the queue and the list are one stored value each, and rewriting them after
    // every sheet would cost the whole queue per sheet. Ended early, the run leaves every sheet
    // queued with its PDF, and the next run writes the same paths again. The refused sheets are in
    // the list before they leave the queue, so that they are never in neither.
    if (!refused_.isEmpty() && !PendingQueue::keep(refused_)) {
        // The list could not take them: they stay queued, where they were, and the technician is
        // told; taken out now they would be in neither place.
        qCWarning(lcSheet) << "pending list not written;" << refused_.size() << "refused sheets stay queued";
        for (qsizetype i = 0; i < refused_.size(); ++i) {
            done_.removeOne(refused_.at(i));
            result_.failed.append(result_.refused.at(i)
                + QStringLiteral(" No se pudo pasar a Envíos pendientes, así que sigue guardada para "
                                 "sincronizar."));
        }
        result_.refused.clear();
        refused_.clear();
    }
    const int found = UploadQueue::removeSent(done_);
    if (found != done_.size())
        qCWarning(lcSheet) << done_.size() - found << "sent sheets were no longer queued";
    for (const Folio_S &record : uploaded_) {
        QString why;
        if (!SheetFileName::removeLocalPdf(record.URL_S, &why))
            qCWarning(lcSheet) << "uploaded PDF left on the device:" << why;
    }
}

void QueueSync::advanceCounter()
{
    if (highestFolio_ < 0) {
        end();
        return;
    }
    // The run does not wait for ever on the counter: the sheets are already stored.
    const quint64 wait = ++counterWait_;
    MainQueue::after(SheetDelivery::stepTimeoutMs, this, [this, wait] {
        if (wait != counterWait_)
            return;
        qCWarning(lcSheet) << "folio counter: no answer";
        end();
    });
    FolioCounter::advance(
        platform::cloud::Database::database().reference(), uid_, highestFolio_,
        [this, wait](const platform::cloud::CloudError &error, const QVariant &stored) {
            if (wait != counterWait_)
                return;
            if (error)
                qCWarning(lcSheet) << "folio counter not advanced:" << error.message;
            else
                qCDebug(lcSheet) << "folio counter now" << stored;
            end();
        },
        this);
}

void QueueSync::end()
{
    ++counterWait_;
    running_ = false;
    QStringList lines;
    if (!result_.sent.isEmpty())
        lines << QStringLiteral("Hojas enviadas: %1.").arg(result_.sent.size());
    if (!result_.withoutPdf.isEmpty())
        lines << QStringLiteral("Registradas sin PDF (el archivo ya no estaba en el dispositivo): %1.")
                     .arg(result_.withoutPdf.join(QStringLiteral(", ")));
    if (!result_.failed.isEmpty())
        lines << QStringLiteral("Siguen pendientes para la próxima sincronización:\n%1")
                     .arg(result_.failed.join(QLatin1Char('\n')));
    if (!result_.refused.isEmpty())
        lines << QStringLiteral("No se pueden enviar y se retiraron de la sincronización; siguen en Envíos "
                                "pendientes, donde puedes compartirlas o eliminarlas:\n%1")
                     .arg(result_.refused.join(QLatin1Char('\n')));
    if (!result_.otherTechnicians.isEmpty())
        lines << QStringLiteral("Son de otro técnico y se enviarán cuando ese técnico inicie sesión en este "
                                "dispositivo y sincronice:\n%1")
                     .arg(result_.otherTechnicians.join(QLatin1Char('\n')));
    result_.message = lines.join(QLatin1Char('\n'));
    qCDebug(lcSheet) << "synchronisation ended:" << result_.sent.size() << "sent," << result_.failed.size()
                     << "failed," << result_.withoutPdf.size() << "without PDF";
    Q_EMIT finished(result_);
}
