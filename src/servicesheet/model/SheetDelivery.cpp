#include "servicesheet/model/SheetDelivery.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Storage.h"
#include "servicesheet/model/ServiceRecordWriter.h"
#include "servicesheet/model/SheetFileName.h"

#include <QFileInfo>

using platform::MainQueue;
using platform::cloud::CloudError;

namespace {

const QString writeTimedOut = QStringLiteral("La base de datos no respondió a tiempo.");
const QString uploadFailed = QStringLiteral("No se pudo subir el PDF al almacenamiento.");
const QString uploadTimedOut = QStringLiteral("El almacenamiento no respondió a tiempo.");
const QString pdfMissing = QStringLiteral("No se encontró el PDF en el dispositivo.");
const QString pdfNotOwn = QStringLiteral("Su PDF no está en la carpeta de documentos de la aplicación; no se "
                                         "envió ni se borró.");

} // namespace

SheetDelivery::SheetDelivery(ServiceRecordWriter *writer, QObject *parent)
    : QObject(parent)
    , writer_(writer)
    , sharedWriter_(writer == nullptr)
{ }

bool SheetDelivery::deliver(const Folio_S &record, const QString &uid, Done done)
{
    if (isBusy())
        return false;
    record_ = record;
    done_ = std::move(done);
    const quint64 step = ++step_;

    const std::optional<QString> pdf = SheetFileName::ownLocalPdf(record.URL_S);
    if (!pdf) {
        qCWarning(lcSheet) << "sheet" << record.FolioDef_S
                           << "names a PDF outside the documents directory:" << record.URL_S;
        MainQueue::async(this, [this, step] {
            if (step == step_)
                finish(Result::RecordFailed, pdfNotOwn, true);
        });
        return true;
    }
    pdf_ = *pdf;

    QString why;
    const auto records = buildServiceRecords(ServiceSheetValues::fromFolio(record), uid, &why);
    ServiceRecordWriter *writer = sharedWriter_ ? &ServiceRecordWriter::shared() : writer_.data();
    if (!records || !writer) {
        const QString message = !records
            ? QStringLiteral("Inicia sesión para registrar el servicio.")
            : QStringLiteral("No se pudo registrar el servicio en la base de datos.");
        MainQueue::async(this, [this, step, message] {
            if (step == step_)
                finish(Result::RecordFailed, message);
        });
        return true;
    }
    armTimeout(Result::RecordFailed, writeTimedOut);
    writer->writeServiceRecords(
        *records,
        [this, step](const ServiceRecordOutcome &o) {
            if (step != step_)
                return;
            if (!o.ok())
                finish(Result::RecordFailed, o.message, o.error.code == CloudError::InvalidPath);
            else
                upload();
        },
        this);
    return true;
}

void SheetDelivery::upload()
{
    const quint64 step = ++step_;
    if (!QFileInfo(pdf_).isFile()) {
        MainQueue::async(this, [this, step] {
            if (step == step_)
                finish(Result::PdfMissing, pdfMissing);
        });
        return;
    }
    armTimeout(Result::UploadFailed, uploadTimedOut);
    const QString path = sheetStoragePath(record_.Empresa_S, record_.NumSerie_S, record_.Filename);
    qCDebug(lcSheet) << record_.Filename;
    platform::cloud::Storage::storage().reference().child(path).putFile(
        pdf_,
        [this, step](const std::optional<platform::cloud::StorageMetadata> &, const CloudError &error) {
            if (step != step_)
                return;
            if (error)
                qCWarning(lcSheet) << "upload of" << record_.Filename << "failed:" << error.message;
            finish(error ? Result::UploadFailed : Result::Sent, error ? uploadFailed : QString(),
                error.code == CloudError::InvalidPath);
        },
        this);
}

void SheetDelivery::armTimeout(Result result, const QString &message)
{
    const quint64 step = step_;
    MainQueue::after(stepTimeoutMs, this, [this, step, result, message] {
        if (step != step_)
            return;
        qCWarning(lcSheet) << "sheet" << record_.FolioDef_S << "timed out:" << message;
        finish(result, message);
    });
}

void SheetDelivery::finish(Result result, const QString &message, bool refused)
{
    ++step_;
    Outcome outcome { result, record_, message, refused };
    Done done = std::move(done_);
    done_ = {};
    if (done)
        done(outcome);
}
