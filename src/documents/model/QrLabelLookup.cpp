/*
 * Reads, once, the link stored under a scanned label's key and sorts the reply into known,
 * unknown, incomplete or failed. It then maps those kinds to the alert and waiting texts the
 * screens show. The key is computed once and copied into both callbacks, so every answer, even a
 * failed one, carries the key that was read.
 */
#include "documents/model/QrLabelLookup.h"

#include "documents/model/QrCodeKey.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"

using platform::cloud::CloudError;
using platform::cloud::Database;
using platform::cloud::DataSnapshot;

void lookUpQrLabel(const QString &code, QObject *owner, std::function<void(const QrLabelAnswer &)> answer)
{
    const QString key = qrCodeKey(code);
    qCDebug(lcDocs).noquote() << code;
    const platform::cloud::DatabaseReference link
        = Database::database().reference().child(QStringLiteral("QRDatabase")).childKey(key);
    link.observeSingleEvent(
        owner,
        [key, answer](const DataSnapshot &snapshot) {
            QrLabelAnswer found;
            found.codeKey = key;
            // An absent node means the label was never registered, which is an answer and not an
            // error. A value that fromValue refuses is reported as Incomplete.
            if (!snapshot.exists()) {
                found.kind = QrLabelAnswer::Kind::Unknown;
            } else if (const std::optional<QrLink> value = QrLink::fromValue(snapshot.value())) {
                found.kind = QrLabelAnswer::Kind::Known;
                found.link = *value;
            } else {
                qCWarning(lcDocs) << "QR link without company or serial number:" << key;
                found.kind = QrLabelAnswer::Kind::Incomplete;
            }
            answer(found);
        },
        [key, answer](const CloudError &error) {
            qCWarning(lcDocs) << "QR lookup failed:" << error.message;
            QrLabelAnswer failed;
            failed.codeKey = key;
            // kind keeps its Failed default, so only the message has to be filled in.
            failed.error = error.message;
            answer(failed);
        });
}

std::optional<QrLabelProblem> qrLabelProblem(QrLabelAnswer::Kind kind)
{
    switch (kind) {
    case QrLabelAnswer::Kind::Known:
    case QrLabelAnswer::Kind::Unknown:
        return std::nullopt;
    case QrLabelAnswer::Kind::Incomplete:
        return QrLabelProblem { QStringLiteral("Etiqueta incompleta"),
            QStringLiteral(
                "El registro de esta etiqueta no indica la empresa o el número de serie del equipo."),
            QStringLiteral("ExMark1xy") };
    case QrLabelAnswer::Kind::Failed:
        // Failed leaves the switch and shares the generic read-failure alert below.
        break;
    }
    return qrLabelReadFailed();
}

QrLabelProblem qrLabelReadFailed()
{
    return { QStringLiteral("No se pudo consultar la etiqueta"), QStringLiteral("Intenta de nuevo más tarde"),
        QStringLiteral("conexion_nube") };
}

QString qrLabelWaitingText(bool connected)
{
    return connected ? QStringLiteral("Buscando la etiqueta…")
                     : QStringLiteral("Sin conexión: la etiqueta se buscará cuando vuelva la conexión.");
}
