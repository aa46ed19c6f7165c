#pragma once

#include <QString>

#include <optional>

// What must hold before a sheet goes to the preview: a company, a serial number and at least one
// service type, and a company name, serial number and folio that the database can take as keys. A
// key problem is caught here, where the technician can still correct it, instead of at sending.
// prefix: the technician's stored folio prefix.
struct SheetPreviewProblem
{
    QString title;
    QString description;
    QString imageName;
};

std::optional<SheetPreviewProblem> checkSheetForPreview(
    const QString &empresa, const QString &serialNumber, bool anyServiceType, const QString &prefix);
