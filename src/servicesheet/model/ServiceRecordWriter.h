#pragma once

#include "platform/cloud/Database.h"
#include "servicesheet/model/ServiceRecordOutcome.h"
#include "servicesheet/model/ServiceRecords.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

// Records sheets under "/Servicio", one after another: the online send and the synchronisation
// hand their sheets to the same writer (shared()).
//
//   ServiceRecordWriter::shared().writeServiceRecords(*records, [this](const ServiceRecordOutcome &o) {
//       if (!o.ok()) ... o.message ...
//   }, this);
//
// For each sheet, in the order given: its keys are checked (a company name, serial number or folio
// that cannot be a key completes with InvalidPath and nothing is written anywhere); the keys below
// the company's node "/Servicio/<empresaKey>" are read, and when it is on record those below its
// equipment's node (only the keys: what a sheet costs does not grow with what the company or the
// equipment already holds); ServiceRecordWrite::decide picks the road; one multi-path update is
// made. The next sheet is only looked at once that write has completed, so a
// second sheet for a company or equipment that the first one created sees it and lands beside it.
//
// The database never gives a service entry to another technician or another sheet (EntryOwners):
// a sheet whose folio another technician's entry, or another sheet of the same technician (made on
// another device), already holds on that equipment, found in the very transaction of the write,
// writes nothing and completes with Conflict and a message that names the folio and says which.
// The same sheet written again (same stored PDF, or the same moment) is no conflict.
//
// Every sheet completes exactly once, later, on the GUI thread, never inside writeServiceRecords:
// with the write made, or with an error (a refused key, a failed read, a failed write). A completion
// whose context object is gone is dropped; the sheet is still written.
//
// Airplane mode: "complete" means the database has the write, so it follows the database's own
// completion. Offline the read is answered from the device's copy of the company (or waits for the
// connection when the device has none), the write shows in that copy at once and is sent on
// reconnection, and only then does the sheet complete; sheets handed over meanwhile wait behind it.
// If the process ends first, a persistent database still sends the write at the next start, but no
// completion arrives: the caller's own record of the sheet (the upload queue) must outlive it.
//
// A writer destroyed with sheets in hand completes them with Cancelled (the one in flight may still
// reach the database); a database client destroyed under a sheet in flight completes it with
// Unavailable.
class ServiceRecordWriter : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(const ServiceRecordOutcome &outcome)>;

    // Writes through the application's database client (Database::database(), taken at each sheet).
    explicit ServiceRecordWriter(QObject *parent = nullptr);
    // Writes through the given client.
    explicit ServiceRecordWriter(platform::cloud::Database *database, QObject *parent = nullptr);
    ~ServiceRecordWriter() override;

    // The application's writer.
    static ServiceRecordWriter &shared();

    void writeServiceRecords(
        const ServiceRecords &records, Completion completion, QObject *context = nullptr);

    // Sheets handed over and not yet completed (the one in flight included).
    int pendingCount() const { return int(jobs_.size()); }

private:
    struct Job
    {
        ServiceRecords records;
        Completion completion;
        QPointer<QObject> context;
        bool hasContext = false;
    };

    platform::cloud::Database *database() const;
    void scheduleNext();
    void startNext();
    void decide(bool companyKnown, bool equipmentKnown, const platform::cloud::DatabaseReference &ref);
    void refused(const ServiceRecordWrite &write, const platform::cloud::CloudError &error,
        const platform::cloud::DatabaseReference &company);
    void finish(ServiceRecordOutcome outcome);
    static ServiceRecordOutcome outcomeOf(
        const ServiceRecords &records, const platform::cloud::CloudError &error, const QString &message);

    QPointer<platform::cloud::Database> database_;
    bool ownDatabaseGiven_ = false;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool scheduled_ = false;
    quint64 token_ = 0; // the sheet in flight; callbacks of an earlier one are ignored
    QMetaObject::Connection databaseGone_;
};
