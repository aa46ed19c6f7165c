/*
 * Looks up a scanned QR label in two steps. First the label's link is resolved; for a known link,
 * the company's node under "Servicio" is read once. The company information and the matching
 * equipment go into the in-progress sheet's store, together with the "QrScanData" flag. Each job
 * reports one Outcome through finished and then deletes itself. A shared counter tracks jobs that
 * were started but have neither finished nor been destroyed: done() and the destructor each
 * decrement it, and finished_ makes sure only one of them does.
 */
#include "servicesheet/qr/QrPrefill.h"

#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/store/UserDefaults.h"
#include "servicesheet/model/EmpresaKey.h"
#include "servicesheet/model/InProgressSheet.h"

using platform::cloud::Database;
using platform::cloud::DataSnapshot;

namespace {

// A missing child or a non-text child gives an empty text, which store() then turns into a
// removal.
QString textAt(const DataSnapshot &node, const QString &key)
{
    const DataSnapshot child = node.childSnapshot(key);
    return child.isString() ? child.toString() : QString();
}

// A text key of the sheet: stored, or removed when empty, as the form itself writes them.
void store(const QString &key, const QString &value)
{
    // Because empty values remove the key, a company without, say, a phone number clears any value
    // left from an earlier sheet.
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    if (value.isEmpty())
        defaults.removeObject(key);
    else
        defaults.setValue(key, value);
}

int &running()
{
    // One counter is shared by every job in the process.
    static int count = 0;
    return count;
}

} // namespace

QrPrefill::QrPrefill(QObject *parent)
    : QObject(parent)
{
    ++running();
}

QrPrefill::~QrPrefill()
{
    // For example, start() brings the count to 1 and the owner deletes the job before it answers:
    // finished_ is still false, so the count drops back to 0. After done(), finished_ is true and
    // the count is left alone.
    if (!finished_) {
        qCDebug(lcSheet) << "QR lookup dropped before it answered";
        --running();
    }
}

int QrPrefill::inFlight()
{
    return running();
}

QrPrefill *QrPrefill::start(const QString &code, QObject *owner)
{
    auto *job = new QrPrefill(owner);
    lookUpQrLabel(code, job, [job](const QrLabelAnswer &answer) { job->linkFound(answer); });
    return job;
}

void QrPrefill::linkFound(const QrLabelAnswer &answer)
{
    switch (answer.kind) {
    case QrLabelAnswer::Kind::Known:
        // A known link starts the second read; done() is not called yet, so the job still counts
        // as running.
        lookUpCompany(answer.link.empresa, answer.link.serialNum);
        return;
    case QrLabelAnswer::Kind::Unknown:
        qCDebug(lcSheet) << "No existe";
        done(Outcome::Unknown);
        return;
    case QrLabelAnswer::Kind::Incomplete:
    case QrLabelAnswer::Kind::Failed:
        // Both kinds are turned into a problem text for the screen through qrLabelProblem.
        problem_ = qrLabelProblem(answer.kind);
        done(Outcome::Problem);
        return;
    }
}

void QrPrefill::lookUpCompany(const QString &empresa, const QString &serial)
{
    Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .childKey(empresaKey(empresa))
        .observeSingleEvent(
            this,
            [this, empresa, serial](const DataSnapshot &company) {
                const DataSnapshot info = company.childSnapshot(QStringLiteral("Informacion"));
                // The company fields, Empresa included, are written only when "Informacion" is a
                // map; otherwise they keep whatever the store held.
                if (info.isMap()) {
                    store(InProgressSheet::Empresa, empresa);
                    for (const QString &key :
                        { InProgressSheet::Direccion, InProgressSheet::Estado, InProgressSheet::Ciudad,
                            InProgressSheet::Telefono, InProgressSheet::Celular, InProgressSheet::Correo })
                        store(key, textAt(info, key));
                }
                // By key, not by path: a serial number is one key, whatever characters it holds.
                DataSnapshot equipment;
                // Each child is compared by its key. When no child matches, equipment stays
                // default-constructed and the check below decides whether anything is written.
                for (const DataSnapshot &child : company.childSnapshot(QStringLiteral("Equipos")).children())
                    if (child.key() == serial)
                        equipment = child;
                if (equipment.isMap()) {
                    store(InProgressSheet::NumSerie, serial);
                    store(InProgressSheet::Marca, textAt(equipment, QStringLiteral("Marca")));
                    store(InProgressSheet::Modelo, textAt(equipment, QStringLiteral("Modelo")));
                    store(InProgressSheet::Equipo, textAt(equipment, QStringLiteral("Equipo")));
                }
                // The flag and the Stored outcome follow even when neither the company nor the
                // equipment was found.
                platform::UserDefaults::standard().setValue(InProgressSheet::QrScanData, true);
                done(Outcome::Stored);
            },
            [this](const platform::cloud::CloudError &error) {
                qCWarning(lcSheet) << "company of the QR label not read:" << error.message;
                problem_ = qrLabelReadFailed();
                done(Outcome::Problem);
            });
}

void QrPrefill::done(Outcome outcome)
{
    // Marking the job finished and counting it out before the emit means that handlers see it as
    // done. deleteLater after the emit keeps the job alive while they read problem().
    finished_ = true;
    --running();
    Q_EMIT finished(outcome);
    deleteLater();
}
