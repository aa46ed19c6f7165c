#pragma once

#include "platform/cloud/DataSnapshot.h"

#include <QList>
#include <QString>

// What the history's equipment and document pages list, read from the records below "/Servicio".
// Records written by other devices may lack a child or hold another kind of value: such a child
// shows as empty text, and the row is still listed.

// One equipment of a company ("Equipos/<serial>").
struct EquipmentRow
{
    QString serial; // the record's key
    QString marca;
    QString equipo;
    QString modelo;

    bool operator==(const EquipmentRow &) const = default;
};

// One service of an equipment ("Servicios/<folio>").
struct ServiceRow
{
    QString folio; // the record's key
    QString fecha; // "Fecha" with every ":" turned into "/"
    QString hora; // "Hora" as stored
    QString fileName; // the sheet's file name rebuilt from "Fecha" and "Hora"

    bool operator==(const ServiceRow &) const = default;
};

// The children of an "Equipos" node, in the database's order. An absent or non-map node lists none.
QList<EquipmentRow> equipmentRows(const platform::cloud::DataSnapshot &equipos);
// The children of a "Servicios" node, in the database's order.
QList<ServiceRow> serviceRows(const platform::cloud::DataSnapshot &servicios);

// The time as a card shows it: hour, ":", the minutes with at least two digits ("9:7" -> "9:07").
// A time without ":" or with minutes that are not a number is shown as stored.
QString displayTime(const QString &hora);
