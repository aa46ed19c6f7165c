/*
 * Queues sheets and records them under "/Servicio" strictly one at a time. writeServiceRecords
 * appends a Job and scheduleNext posts startNext to the main queue. startNext checks the keys and
 * the user, then reads the company's child keys and, for a known company, the equipment's. decide
 * sends the update, refused words a Conflict, and finish pops the job, calls its completion and
 * schedules the next sheet. token_ is bumped when a sheet starts and again when it finishes, so a
 * late read, write or client-destroyed callback of an earlier sheet sees another token and does
 * nothing.
 */
#include "servicesheet/model/ServiceRecordWriter.h"

#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/cloud/backend/ServiceEntryLayout.h"
#include "servicesheet/model/EmpresaKey.h"

#include <QCoreApplication>

using platform::MainQueue;
using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DatabaseReference;
using platform::cloud::ServiceEntryLayout;

namespace {

const QString readFailed = QStringLiteral("No se pudo consultar la empresa en la base de datos.");
const QString writeFailed = QStringLiteral("No se pudo registrar el servicio en la base de datos.");
const QString noUser = QStringLiteral("Inicia sesión para registrar el servicio.");
const QString anotherTechnicians
    = QStringLiteral("Otro técnico ya registró el folio %1 en este equipo; no se reemplazó su servicio.");
const QString anotherSheet
    = QStringLiteral("Ya hay otra hoja tuya registrada con el folio %1 en este equipo; no se reemplazó.");

} // namespace

ServiceRecordWriter::ServiceRecordWriter(QObject *parent)
    : QObject(parent)
{ }

ServiceRecordWriter::ServiceRecordWriter(Database *database, QObject *parent)
    : QObject(parent)
    , database_(database)
    , ownDatabaseGiven_(true)
{ }

// Jobs whose completion is empty or whose given context is gone are skipped. Each of the rest gets
// a Cancelled outcome that is posted through MainQueue rather than called from inside the
// destructor.
ServiceRecordWriter::~ServiceRecordWriter()
{
    // Every sheet completes once, even when nobody is left to write it; later, as always.
    for (Job &job : jobs_) {
        if (!job.completion || (job.hasContext && !job.context))
            continue;
        const ServiceRecordOutcome outcome = outcomeOf(job.records,
            CloudError::make(CloudError::Cancelled, QStringLiteral("the service record writer was closed")),
            writeFailed);
        MainQueue::async(job.hasContext ? job.context.data() : nullptr,
            [fn = std::move(job.completion), outcome] { fn(outcome); });
    }
}

ServiceRecordWriter &ServiceRecordWriter::shared()
{
    // The QPointer turns null when the instance is destroyed, so the next call makes a new writer
    // parented to the application.
    static QPointer<ServiceRecordWriter> instance;
    if (!instance)
        instance = new ServiceRecordWriter(QCoreApplication::instance());
    return *instance;
}

Database *ServiceRecordWriter::database() const
{
    // With a client given, a destroyed client reads as null and startNext fails the sheet with
    // Unavailable. Without one, the application's client is looked up afresh for each sheet.
    if (ownDatabaseGiven_)
        return database_.data();
    return &Database::database();
}

void ServiceRecordWriter::writeServiceRecords(
    const ServiceRecords &records, Completion completion, QObject *context)
{
    // hasContext tells "no context given" from "a context given and since destroyed", which a null
    // QPointer alone cannot.
    jobs_.push_back(Job { records, std::move(completion), QPointer<QObject>(context), context != nullptr });
    scheduleNext();
}

void ServiceRecordWriter::scheduleNext()
{
    // scheduled_ keeps several hand-overs from posting more than one startNext. While busy_,
    // finish is the one that schedules again.
    if (busy_ || scheduled_ || jobs_.empty())
        return;
    scheduled_ = true;
    // The start is deferred, so even a sheet rejected at once completes after writeServiceRecords
    // has returned.
    MainQueue::async(this, [this] {
        scheduled_ = false;
        startNext();
    });
}

void ServiceRecordWriter::startNext()
{
    if (busy_ || jobs_.empty())
        return;
    busy_ = true;
    const quint64 token = ++token_;
    const ServiceRecords &records = jobs_.front().records;

    // The keys are checked first, so a sheet with a bad key completes with InvalidPath before
    // anything is read or written.
    const QString problem = records.values.keyProblem();
    if (!problem.isEmpty()) {
        finish(outcomeOf(records, CloudError::make(CloudError::InvalidPath, problem), problem));
        return;
    }
    if (records.userId.isEmpty()) {
        finish(outcomeOf(records, CloudError::make(CloudError::PermissionDenied, noUser), noUser));
        return;
    }
    Database *db = database();
    if (!db) {
        finish(outcomeOf(records,
            CloudError::make(CloudError::Unavailable, QStringLiteral("no database client")), writeFailed));
        return;
    }
    // A client destroyed while this sheet is in flight completes it with Unavailable. finish
    // disconnects this, and the token check guards against a signal that was already queued.
    databaseGone_ = connect(db, &QObject::destroyed, this, [this, token] {
        if (token != token_ || !busy_)
            return;
        finish(outcomeOf(jobs_.front().records,
            CloudError::make(CloudError::Unavailable, QStringLiteral("the database client was closed")),
            writeFailed));
    });

    // A node is on record when it has children (the company and its equipment are inner nodes):
    // their keys decide the road as the whole "/Servicio" would, at a cost that grows neither with
    // the other companies nor with the equipment and services already recorded.
    const DatabaseReference company
        = db->reference().child(QStringLiteral("Servicio")).childKey(empresaKey(records.values.Empresa));
    // Both reads share this handler: a failed read completes the sheet with the read message.
    const auto failed = [this, token](const CloudError &error) {
        if (token == token_ && busy_)
            finish(outcomeOf(jobs_.front().records, error, readFailed));
    };
    company.observeSingleChildKeys(
        this,
        [this, token, company, failed](const QStringList &keys) {
            if (token != token_ || !busy_)
                return;
            // No child keys means the company is not on record, so its equipment cannot be either
            // and the second read is skipped.
            if (keys.isEmpty()) {
                decide(false, false, company);
                return;
            }
            company.child(QStringLiteral("Equipos"))
                .childKey(jobs_.front().records.values.NumSerie)
                .observeSingleChildKeys(
                    this,
                    [this, token, company](const QStringList &equipment) {
                        if (token == token_ && busy_)
                            decide(true, !equipment.isEmpty(), company);
                    },
                    failed);
        },
        failed);
}

void ServiceRecordWriter::decide(bool companyKnown, bool equipmentKnown, const DatabaseReference &ref)
{
    // The token is taken now because the write may be answered after this sheet was already
    // finished by a destroyed client.
    const quint64 token = token_;
    const ServiceRecordWrite write
        = ServiceRecordWrite::decide(jobs_.front().records, companyKnown, equipmentKnown);
    qCDebug(lcSheet) << "service records:" << ServiceRecordWrite::roadName(write.road) << "at" << write.path;
    ref.updateChildValues(
        write.values,
        [this, token, write, ref](const CloudError &error) {
            if (token != token_ || !busy_)
                return;
            // Only Conflict goes on to find out whose entry holds the folio. Success and every
            // other error complete here, with the write attached.
            if (error.code == CloudError::Conflict) {
                refused(write, error, ref);
                return;
            }
            ServiceRecordOutcome outcome = outcomeOf(jobs_.front().records, error, writeFailed);
            outcome.write = write;
            finish(outcome);
        },
        this);
}

void ServiceRecordWriter::refused(
    const ServiceRecordWrite &write, const CloudError &error, const DatabaseReference &company)
{
    // The entry the folio holds says whose it is: the technician is told whether the folio went to
    // a colleague or to another of their own sheets (made on another device).
    const quint64 token = token_;
    const ServiceRecords &records = jobs_.front().records;
    const auto told = [this, token, write, error](bool sameTechnician) {
        if (token != token_ || !busy_)
            return;
        const QString folio = jobs_.front().records.values.FolioDef;
        ServiceRecordOutcome outcome = outcomeOf(
            jobs_.front().records, error, (sameTechnician ? anotherSheet : anotherTechnicians).arg(folio));
        outcome.write = write;
        finish(outcome);
    };
    company.child(QStringLiteral("Equipos"))
        .childKey(records.values.NumSerie)
        .child(QStringLiteral("Servicios"))
        .childKey(records.values.FolioDef)
        .child(ServiceEntryLayout::idKey)
        .observeSingleEvent(
            this,
            [told, uid = records.userId](const platform::cloud::DataSnapshot &owner) {
                // The entry counts as the technician's own only when its ID is a string equal to
                // this sheet's user. A non-string value, another ID or a failed read all give the
                // colleague's message.
                told(owner.value().typeId() == QMetaType::QString && owner.value().toString() == uid);
            },
            [told](const CloudError &) { told(false); });
}

void ServiceRecordWriter::finish(ServiceRecordOutcome outcome)
{
    // The job is moved out, busy_ is cleared and the token is bumped before the completion runs. A
    // sheet handed over from inside the completion then queues behind this one, and this sheet's
    // late callbacks are ignored.
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = false;
    ++token_;
    disconnect(databaseGone_);
    if (outcome.ok())
        qCDebug(lcSheet) << "service" << outcome.folio << "recorded";
    else
        qCWarning(lcSheet) << "service" << outcome.folio << "not recorded:" << outcome.error.code
                           << outcome.error.message;

    // The completion may destroy the writer; self turns null then, and nothing more touches this.
    QPointer<ServiceRecordWriter> self(this);
    if (job.completion && (!job.hasContext || job.context))
        job.completion(outcome);
    // The completion may have closed the writer.
    if (self)
        scheduleNext();
}

ServiceRecordOutcome ServiceRecordWriter::outcomeOf(
    const ServiceRecords &records, const CloudError &error, const QString &message)
{
    ServiceRecordOutcome outcome;
    outcome.folio = records.values.FolioDef;
    outcome.error = error;
    // Success carries an empty message; any error carries the given one.
    outcome.message = error ? message : QString();
    return outcome;
}
