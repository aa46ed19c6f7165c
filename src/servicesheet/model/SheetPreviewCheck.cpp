#include "servicesheet/model/SheetPreviewCheck.h"

#include "servicesheet/model/EmpresaKey.h"

std::optional<SheetPreviewProblem> checkSheetForPreview(
    const QString &empresa, const QString &serialNumber, bool anyServiceType)
{
    const QString image = QStringLiteral("ad_doc");
    if (empresa.isEmpty() || serialNumber.isEmpty() || !anyServiceType)
        return SheetPreviewProblem { QStringLiteral("Información incompleta"),
            QStringLiteral("Los campos señalados con (\"*\") son obligatorios"), image };
    if (const QString problem = validateCompanyName(empresa); !problem.isEmpty())
        return SheetPreviewProblem { QStringLiteral("Revisa la empresa"), problem, image };
    if (const QString problem = validateSerialNumber(serialNumber); !problem.isEmpty())
        return SheetPreviewProblem { QStringLiteral("Revisa el número de serie"), problem, image };
    return std::nullopt;
}
