#pragma once

#include <QString>

// The one rule by which a scanned QR code becomes its key under "/QRDatabase/" and the text kept in
// an equipment's "QR". A code the database can take as a key is its own key, so the links written
// before stay found. Any other code (a web address with "/", "." or "#", control characters) is
// encoded reversibly: "~" followed by the code with "%", ".", "/", "#", "$", "[", "]", "~" and
// control characters written as %XX. No raw key starts with "~", so two codes never share a key
// and a key can never reach another node. The empty code has no key.

// The key of a code; empty for the empty code.
QString qrCodeKey(const QString &code);
// The code a key stands for, to show it to the technician.
QString qrCodeFromKey(const QString &key);
