#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The service sheet being filled in. It lives in the user-defaults store as separate keys (20 texts
// and 4 Booleans mirroring the form, three flags for the form, the client's name and signature) so
// that it survives every screen of the sheet's road and a restart.
//
// Reading: an absent text key reads as empty text and an absent Boolean as false; a value of another
// type reads the same way. No reader tells an absent key from an empty or false one.
// Writing: a text key is stored as a string; an empty text removes the key.
class InProgressSheet
{
public:
    // The 24 sheet keys.
    static inline const QString Empresa = QStringLiteral("Empresa"); // as typed: dots kept
    static inline const QString Direccion = QStringLiteral("Direccion");
    static inline const QString Estado = QStringLiteral("Estado");
    static inline const QString Ciudad = QStringLiteral("Ciudad");
    static inline const QString Telefono = QStringLiteral("Telefono");
    static inline const QString Celular = QStringLiteral("Celular");
    static inline const QString Correo = QStringLiteral("Correo");
    static inline const QString NumSerie = QStringLiteral("NumSerie");
    static inline const QString Marca = QStringLiteral("Marca");
    static inline const QString Modelo = QStringLiteral("Modelo");
    static inline const QString Equipo = QStringLiteral("Equipo");
    static inline const QString Accesorios = QStringLiteral("Accesorios");
    static inline const QString Departamento = QStringLiteral("Departamento");
    static inline const QString Preventivo = QStringLiteral("Preventivo");
    static inline const QString Correctivo = QStringLiteral("Correctivo");
    // Spelled "Diagnostico" on the device; the database spells it "Diagnistico".
    static inline const QString Diagnostico = QStringLiteral("Diagnostico");
    static inline const QString Otro = QStringLiteral("Otro");
    static inline const QString OtroTexto = QStringLiteral("OtroTexto");
    static inline const QString Falla = QStringLiteral("Falla");
    static inline const QString FolioG = QStringLiteral("FolioG");
    static inline const QString DiasG = QStringLiteral("DiasG");
    static inline const QString Inspeccion = QStringLiteral("Inspeccion");
    static inline const QString Actividades = QStringLiteral("Actividades");
    static inline const QString Observaciones = QStringLiteral("Observaciones");

    // Flags: a sheet is in progress; the map picker or the QR screen left fields to take over once.
    static inline const QString CurrentService = QStringLiteral("CurrentService");
    static inline const QString MapSelect = QStringLiteral("MapSelect");
    static inline const QString QrScanData = QStringLiteral("QrScanData");
    // The client's name and signature (base64 PNG text), from the client signature screen.
    static inline const QString ClienteName = QStringLiteral("ClienteName");
    static inline const QString FirmaCliente = QStringLiteral("FirmaCliente");
    // Only ever removed, when photos are chosen.
    static inline const QString Imagenes = QStringLiteral("Imagenes");

    // The 24 keys in the order the form writes them; the 20 texts and the 4 Booleans among them.
    static const QStringList &sheetKeys();
    static const QStringList &textKeys();
    static const QStringList &booleanKeys();
    static bool isTextKey(const QString &key);
    static bool isBooleanKey(const QString &key);

    // Typed reads of any key of the store (flags and client keys included).
    static QString readText(const QString &key);
    static bool readBool(const QString &key);
    static void writeBool(const QString &key, bool on);
    static void remove(const QString &key);

    // A copy of the 24 keys as they are stored now.
    static InProgressSheet load();

    QString text(const QString &key) const;
    bool boolean(const QString &key) const;
    // Keys that are not among the 20 texts (or the 4 Booleans) are ignored with a log line.
    void setText(const QString &key, const QString &value);
    void setBoolean(const QString &key, bool on);

    // Full save: the 24 keys, then the client's name and signature are dropped, so a signature
    // given for an earlier state of the sheet never survives a later edit.
    void saveAll() const;
    // List-closing save: the 24 keys only; the client's name and signature stay.
    void saveOnListClose() const;
    // After a send (or an offline save, or a declined recovery): removes the 24 keys and
    // "CurrentService". The client keys and the other flags stay.
    static void clear();

    // Empty: all 20 texts empty and none of the 4 Booleans true.
    bool isEmpty() const;

private:
    void writeSheetKeys() const;

    QHash<QString, QString> texts_;
    QHash<QString, bool> booleans_;
};
