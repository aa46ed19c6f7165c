#pragma once

// Small fixtures for the document screens: database nodes below "/Servicio", sheet PDFs put into
// the file store, a stored pending list. Each waits for the service to confirm before returning.

#include "platform/app/Paths.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/Storage.h"
#include "servicesheet/model/Folio_S.h"
#include "servicesheet/model/PendingQueue.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

namespace docfixture {

// A one-page PDF that says `text`, written at path.
inline bool writePdf(const QString &path, const QString &text)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(text);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    QFont font = painter.font();
    font.setPointSize(18);
    painter.setFont(font);
    painter.drawText(QRect(200, 200, 8000, 1000), Qt::AlignLeft, text);
    return painter.end();
}

// A PDF saying `text` stored in the file store at storagePath.
inline bool storePdf(const QString &storagePath, const QString &text)
{
    const QString local = platform::Paths::tempPath(QStringLiteral("fixture.pdf"));
    if (!writePdf(local, text))
        return false;
    bool done = false, ok = false;
    platform::cloud::Storage::storage()
        .reference(storagePath)
        .putFile(local,
            [&](const std::optional<platform::cloud::StorageMetadata> &m,
                const platform::cloud::CloudError &e) {
                done = true;
                ok = m.has_value() && !e;
            });
    return QTest::qWaitFor([&] { return done; }, 10000) && ok;
}

// Sets the value at a literal database path ("/Servicio/Acme S:A:/Equipos/SN1").
inline bool setNode(const QString &path, const QVariant &value)
{
    bool done = false, ok = false;
    platform::cloud::Database::database().reference(path).setValue(
        value, [&](const platform::cloud::CloudError &e) {
            done = true;
            ok = !e;
        });
    return QTest::qWaitFor([&] { return done; }, 10000) && ok;
}

inline QVariantMap service(const QString &fecha, const QString &hora)
{
    return { { QStringLiteral("Fecha"), fecha }, { QStringLiteral("Hora"), hora },
        { QStringLiteral("ID"), QStringLiteral("tecnico1") },
        { QStringLiteral("Tipo"),
            QVariantMap { { QStringLiteral("Preventivo"), true }, { QStringLiteral("Correctivo"), false },
                { QStringLiteral("Diagnistico"), false }, { QStringLiteral("Otro"), false } } } };
}

inline QVariantMap equipment(
    const QString &marca, const QString &equipo, const QString &modelo, const QVariantMap &servicios)
{
    QVariantMap m { { QStringLiteral("Marca"), marca }, { QStringLiteral("Equipo"), equipo },
        { QStringLiteral("Modelo"), modelo } };
    if (!servicios.isEmpty())
        m.insert(QStringLiteral("Servicios"), servicios);
    return m;
}

// A pending record of company, serial number and moment ("7:3:2019", "9:5").
inline Folio_S pending(
    const QString &company, const QString &serial, const QString &fecha, const QString &hora)
{
    Folio_S r;
    r.Empresa_S = company;
    r.NumSerie_S = serial;
    r.Fecha_S = fecha;
    r.Hora_S = hora;
    r.Filename
        = QStringLiteral("NUV_") + QString(fecha).replace(':', '-') + '_' + QString(hora).replace(':', '-');
    r.FolioDef_S = QStringLiteral("AB0001");
    r.Marca_S = QStringLiteral("Frío Max");
    return r;
}

} // namespace docfixture
