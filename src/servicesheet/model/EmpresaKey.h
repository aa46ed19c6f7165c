#pragma once

#include <QString>

// Company and equipment keys in the hosted database.
//
// A company is kept under its name with every "." turned into ":" (the database refuses "." in
// keys); screens turn the ":" back into "." to show it. The file store and QR links use the name
// unchanged. A serial number is a key as typed.

QString empresaKey(const QString &companyName);
QString empresaKeyForDisplay(const QString &key);

// Each answers an empty string when the text can be a key, else a message for the technician.
// A key may not be empty nor hold ".", "/", "#", "$", "[", "]" or control characters: "/" would make
// a deeper path and the others are refused by the database. A company name is checked after the
// "." replacement; a serial number is used as typed, so a "." in it is refused.
QString validateRecordKey(const QString &key);
QString validateCompanyName(const QString &companyName);
QString validateSerialNumber(const QString &serialNumber);
