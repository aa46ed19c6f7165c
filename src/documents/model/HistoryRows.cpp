/*
 * Turns database snapshots into flat rows for the history pages and formats a stored time for
 * display. Each child of an "Equipos" or "Servicios" node becomes one row, keyed by its record
 * key. Both row builders read fields through textChild, so a missing or non-text value shows as
 * empty text and the row is still kept.
 */
#include "documents/model/HistoryRows.h"

#include "servicesheet/model/SheetFileName.h"

using platform::cloud::DataSnapshot;

namespace {

// The text of a child, or empty when it is missing or holds something else.
QString textChild(const DataSnapshot &node, const QString &key)
{
    if (!node.isMap())
        return {};
    const QVariant v = node.toMap().value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

} // namespace

QList<EquipmentRow> equipmentRows(const DataSnapshot &equipos)
{
    QList<EquipmentRow> rows;
    if (!equipos.isMap())
        return rows;
    for (const DataSnapshot &child : equipos.children()) {
        rows.append({ child.key(), textChild(child, QStringLiteral("Marca")),
            textChild(child, QStringLiteral("Equipo")), textChild(child, QStringLiteral("Modelo")) });
    }
    return rows;
}

QList<ServiceRow> serviceRows(const DataSnapshot &servicios)
{
    QList<ServiceRow> rows;
    if (!servicios.isMap())
        return rows;
    for (const DataSnapshot &child : servicios.children()) {
        const QString fecha = textChild(child, QStringLiteral("Fecha"));
        const QString hora = textChild(child, QStringLiteral("Hora"));
        // The shown date swaps ':' for '/', but the file name is rebuilt from the untouched date
        // and time texts, because the stored sheet is named from those.
        rows.append({ child.key(), QString(fecha).replace(QLatin1Char(':'), QLatin1Char('/')), hora,
            SheetFileName::fromDateAndTimeTexts(fecha, hora) });
    }
    return rows;
}

QString displayTime(const QString &hora)
{
    const qsizetype colon = hora.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return hora;
    const QString minutesText = hora.mid(colon + 1);
    bool ok = false;
    const int minutes = minutesText.toInt(&ok, 10);
    // Example: "9:7" parses as 7 and pads to "9:07". "9:ab" fails toInt, "9:-5" fails the sign
    // test and "9:+5" fails the '+' test, which toInt would otherwise accept; all three come back
    // as stored.
    if (!ok || minutes < 0 || minutesText.startsWith(QLatin1Char('+')))
        return hora;
    return hora.left(colon) + QLatin1Char(':') + QStringLiteral("%1").arg(minutes, 2, 10, QLatin1Char('0'));
}
