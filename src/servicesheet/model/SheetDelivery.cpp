/*
 * Sends one sheet in steps that each answer later: deliver resolves the sheet's PDF, place asks
 * the file store what is held at the sheet's storage path, write records the service entry, and
 * upload stores the PDF only where the name is still free. When the path holds a different file,
 * or the upload finds it taken, moveToNextMinute shifts the date and time of placed_ one minute
 * and starts again at place, so the record is written again under the new minute. Every step bumps
 * step_ and arms its own time-out, and a callback or time-out belonging to an older step is
 * ignored. finish ends the delivery once and hands the caller record_, the sheet as received.
 */
#include "servicesheet/model/SheetDelivery.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Storage.h"
#include "servicesheet/model/ServiceRecordWriter.h"
#include "servicesheet/model/SheetFileName.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

using platform::MainQueue;
using platform::cloud::CloudError;

namespace {

const QString writeTimedOut = QStringLiteral("La base de datos no respondió a tiempo.");
const QString uploadFailed = QStringLiteral("No se pudo subir el PDF al almacenamiento.");
const QString uploadTimedOut = QStringLiteral("El almacenamiento no respondió a tiempo.");
const QString lookupFailed = QStringLiteral("No se pudo consultar el almacenamiento.");
const QString pathRefused = QStringLiteral(
    "El almacenamiento no acepta su ruta (el nombre de la empresa o el número de serie es demasiado largo).");
const QString pdfMissing = QStringLiteral("No se encontró el PDF en el dispositivo.");
const QString pdfNotOwn = QStringLiteral("Su PDF no está en la carpeta de documentos de la aplicación; no se "
                                         "envió ni se borró.");
const QString nameTaken
    = QStringLiteral("Ya hay otro PDF guardado como %1 y la fecha de la hoja no permite darle otro nombre.");

} // namespace

// A null writer means write uses ServiceRecordWriter::shared() each time. An injected writer is
// held by QPointer, so if it is destroyed, write finds it null and fails the delivery.
SheetDelivery::SheetDelivery(ServiceRecordWriter *writer, QObject *parent)
    : QObject(parent)
    , writer_(writer)
    , sharedWriter_(writer == nullptr)
{ }

bool SheetDelivery::deliver(const Folio_S &record, const QString &uid, Done done)
{
    // isBusy is true while done_ holds a callback, and finish empties it.
    if (isBusy())
        return false;
    // record_ stays as given, for the outcome. placed_ is the copy whose date, time and file name
    // moveToNextMinute changes. The digest belongs to the previous PDF, so it is cleared.
    record_ = record;
    placed_ = record;
    digest_.clear();
    done_ = std::move(done);

    const std::optional<QString> pdf = SheetFileName::ownLocalPdf(record.URL_S);
    if (!pdf) {
        const quint64 step = ++step_;
        qCWarning(lcSheet) << "sheet" << record.FolioDef_S
                           << "names a PDF outside the documents directory:" << record.URL_S;
        // The refusal is posted rather than reported here, so done never runs before deliver has
        // returned true.
        MainQueue::async(this, [this, step] {
            if (step == step_)
                finish(Result::RecordFailed, pdfNotOwn, true);
        });
        return true;
    }
    pdf_ = *pdf;
    place(uid);
    return true;
}

void SheetDelivery::place(const QString &uid)
{
    // Only a sheet with a PDF to upload can take a file's place; the others are recorded as they are.
    if (!QFileInfo(pdf_).isFile()) {
        // With no local file there is nothing to look up, so the record is written as is. upload
        // then reports PdfMissing.
        write(uid);
        return;
    }
    const quint64 step = ++step_;
    // armTimeout captures the step_ just taken, so this time-out only fires while the look-up is
    // still the current step.
    armTimeout(Result::RecordFailed, uploadTimedOut);
    const QString path = sheetStoragePath(placed_.Empresa_S, placed_.NumSerie_S, placed_.Filename);
    platform::cloud::Storage::storage().reference().child(path).getMetadata(
        [this, step, uid](
            const std::optional<platform::cloud::StorageMetadata> &stored, const CloudError &error) {
            // After a time-out or finish, step_ has moved on, and a late answer is dropped.
            if (step != step_)
                return;
            // Only "nothing there" frees the name: a store that did not answer what it holds (busy,
            // closed, offline) may hold another sheet's PDF.
            if (error.code == CloudError::NotFound || (!error && stored && stored->sha256 == localDigest())) {
                write(uid);
                return;
            }
            // Any error other than NotFound, or an answer without metadata, means the name cannot
            // be judged free.
            if (error || !stored) {
                qCWarning(lcSheet) << "storage look-up of" << placed_.Filename << "failed:" << error.message;
                // A path the store cannot take (too long, say) is refused at every attempt.
                if (error.code == CloudError::InvalidPath)
                    finish(Result::RecordFailed, pathRefused, true);
                else
                    finish(Result::RecordFailed, lookupFailed);
                return;
            }
            // The stored file has a different SHA-256, so it is another sheet's PDF.
            moveToNextMinute(uid);
        },
        this);
}

void SheetDelivery::moveToNextMinute(const QString &uid)
{
    // The stored texts are parsed as d:m:yyyy and h:m. For example, "7:3:2019" and "9:59" give
    // 10:0 and NUV_7-3-2019_10-0, and place checks that name next. Texts that do not parse cannot
    // give another name, so the delivery is refused.
    const auto names = SheetFileName::fromTexts(placed_.Fecha_S, placed_.Hora_S);
    if (!names) {
        finish(Result::RecordFailed, nameTaken.arg(placed_.Filename), true);
        return;
    }
    const SheetFileName next = names->nextMinute();
    qCDebug(lcSheet) << placed_.Filename << "holds another sheet's PDF; trying" << next.fileName();
    placed_.Fecha_S = next.dateText();
    placed_.Hora_S = next.timeText();
    placed_.Filename = next.fileName();
    place(uid);
}

QString SheetDelivery::localDigest()
{
    // The hash is computed at most once per delivery and shared by the look-up and the record. If
    // the file cannot be read, digest_ stays empty and the next call tries again.
    if (digest_.isEmpty()) {
        QFile file(pdf_);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
            digest_ = QString::fromLatin1(hash.result().toHex());
    }
    return digest_;
}

void SheetDelivery::write(const QString &uid)
{
    const quint64 step = ++step_;
    QString why;
    ServiceSheetValues values = ServiceSheetValues::fromFolio(placed_);
    // The PDF's digest tells this sheet's entry from another sheet's under the same folio, so
    // that a retry of this sheet may write it again and no other sheet may.
    if (QFileInfo(pdf_).isFile())
        values.pdfHash = localDigest();
    const auto records = buildServiceRecords(values, uid, &why);
    ServiceRecordWriter *writer = sharedWriter_ ? &ServiceRecordWriter::shared() : writer_.data();
    // A null records means buildServiceRecords refused the values. In that case the message asks
    // the technician to sign in.
    if (!records || !writer) {
        const QString message = !records
            ? QStringLiteral("Inicia sesión para registrar el servicio.")
            : QStringLiteral("No se pudo registrar el servicio en la base de datos.");
        // As in deliver, the failure is posted so the outcome arrives from the event loop.
        MainQueue::async(this, [this, step, message] {
            if (step == step_)
                finish(Result::RecordFailed, message);
        });
        return;
    }
    // This time-out is armed after the step bump, so it covers only this write.
    armTimeout(Result::RecordFailed, writeTimedOut);
    writer->writeServiceRecords(
        *records,
        [this, step, uid](const ServiceRecordOutcome &o) {
            if (step != step_)
                return;
            // A key the database cannot take, or a folio of this equipment already recorded by
            // another technician or for another sheet: refused for good.
            if (!o.ok())
                finish(Result::RecordFailed, o.message,
                    o.error.code == CloudError::InvalidPath || o.error.code == CloudError::Conflict);
            else
                upload(uid);
        },
        this);
}

void SheetDelivery::upload(const QString &uid)
{
    const quint64 step = ++step_;
    // The file is checked again because it may have gone since place looked at it.
    if (!QFileInfo(pdf_).isFile()) {
        MainQueue::async(this, [this, step] {
            if (step == step_)
                finish(Result::PdfMissing, pdfMissing);
        });
        return;
    }
    // A time-out here reports UploadFailed, because the record is already written.
    armTimeout(Result::UploadFailed, uploadTimedOut);
    const QString path = sheetStoragePath(placed_.Empresa_S, placed_.NumSerie_S, placed_.Filename);
    qCDebug(lcSheet) << placed_.Filename;
    platform::cloud::Storage::storage().reference().child(path).putFileIfFree(
        pdf_,
        [this, step, uid](const std::optional<platform::cloud::StorageMetadata> &, const CloudError &error) {
            if (step != step_)
                return;
            // Another device stored its sheet under this name since the look-up: this sheet moves
            // on, and its record is written again with the minute it is stored under.
            if (error.code == CloudError::Conflict) {
                // This leads back through place and write, so the record is rewritten under the
                // new minute before the next upload.
                moveToNextMinute(uid);
                return;
            }
            if (error)
                qCWarning(lcSheet) << "upload of" << record_.Filename << "failed:" << error.message;
            // Only InvalidPath marks an upload failure as refused. Network and service errors can
            // be retried.
            finish(error ? Result::UploadFailed : Result::Sent, error ? uploadFailed : QString(),
                error.code == CloudError::InvalidPath);
        },
        this);
}

void SheetDelivery::armTimeout(Result result, const QString &message)
{
    const quint64 step = step_;
    // If any later step or finish has changed step_ by the time this fires, the time-out does
    // nothing.
    MainQueue::after(stepTimeoutMs, this, [this, step, result, message] {
        if (step != step_)
            return;
        qCWarning(lcSheet) << "sheet" << record_.FolioDef_S << "timed out:" << message;
        finish(result, message);
    });
}

void SheetDelivery::finish(Result result, const QString &message, bool refused)
{
    // Bumping step_ silences every pending callback and time-out of this delivery. done_ is moved
    // out and reset before the call, so isBusy is already false and done may start the next
    // delivery.
    ++step_;
    Outcome outcome { result, record_, message, refused };
    Done done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
}
