#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Who the technician is, as the device keeps it: five user-defaults keys that the sheet screens
// read without going to the network. Registration and the profile write them, a log-out removes
// them. A read answers nothing when the key is absent or holds another kind of value.
//
// The signature image lives in one file per device, "ImgFirma.png" in the documents directory.
// The file counts only while "FirmaURL" points at it: a file found without the key is left over
// from an earlier technician or an interrupted save, and nothing may show or use it.
class TechnicianIdentity
{
public:
    static inline const QString nameKey = QStringLiteral("NameDefault");
    static inline const QString apellidoKey = QStringLiteral("ApellidoDefault");
    static inline const QString emailKey = QStringLiteral("EmailDefault");
    static inline const QString prefixKey = QStringLiteral("Prefix");
    static inline const QString firmaUrlKey = QStringLiteral("FirmaURL");
    static inline const QString signatureFileName = QStringLiteral("ImgFirma.png");

    static std::optional<QString> name();
    static std::optional<QString> apellido();
    static std::optional<QString> email();
    static std::optional<QString> prefix();
    // The prefix the technician's folios are made with: "Prefix" less what a database key cannot
    // hold (folioKeyPrefix); empty when absent.
    static QString folioPrefix();
    static std::optional<QUrl> firmaUrl();

    static void setName(const QString &name);
    static void setApellido(const QString &apellido);
    static void setEmail(const QString &email);
    static void setPrefix(const QString &prefix);
    static void setFirmaUrl(const QUrl &url);
    static void removeFirmaUrl();

    // Removes "NameDefault", "EmailDefault", "ApellidoDefault" and "Prefix", in that order.
    static void removeIdentityKeys();

    // Where the signature file lives, whether or not it exists.
    static QString signatureFilePath();
    static QUrl signatureFileUrl();
    // The signature file that may be shown and used: the one "FirmaURL" names, when that is the
    // device's signature file. Empty otherwise.
    static QString currentSignatureFile();
};
