/*
 * Checks the inputs in a fixed order and returns the first problem found: first the required
 * fields, then the company name, then the serial number, then the folio prefix. Each problem is a
 * title, a description and an image name; nullopt means all checks passed.
 */
#include "servicesheet/model/SheetPreviewCheck.h"

#include "platform/cloud/backend/TreePath.h"
#include "servicesheet/model/EmpresaKey.h"
#include "servicesheet/model/FolioNumber.h"
#include "technician/FolioPrefix.h"

#include <limits>

std::optional<SheetPreviewProblem> checkSheetForPreview(
    const QString &empresa, const QString &serialNumber, bool anyServiceType, const QString &prefix)
{
    const QString image = QStringLiteral("ad_doc");
    if (empresa.isEmpty() || serialNumber.isEmpty() || !anyServiceType)
        return SheetPreviewProblem { QStringLiteral("Información incompleta"),
            QStringLiteral("Los campos señalados con (\"*\") son obligatorios"), image };
    // Each validator answers an empty string when the value is acceptable, otherwise the message
    // that becomes the description.
    if (const QString problem = validateCompanyName(empresa); !problem.isEmpty())
        return SheetPreviewProblem { QStringLiteral("Revisa la empresa"), problem, image };
    if (const QString problem = validateSerialNumber(serialNumber); !problem.isEmpty())
        return SheetPreviewProblem { QStringLiteral("Revisa el número de serie"), problem, image };
    // The folio is numbered in the preview, but the number only adds digits: with the largest one
    // the folio must still be a key.
    const QString widestFolio = folioText(folioKeyPrefix(prefix), std::numeric_limits<qint64>::max());
    if (!platform::cloud::TreePath::isValidKey(widestFolio))
        return SheetPreviewProblem { QStringLiteral("Revisa tu folio"),
            QStringLiteral("Tu prefijo de folio no permite formar un folio válido para la base de datos. "
                           "Pide que lo corrijan en tu registro de técnico."),
            image };
    return std::nullopt;
}
