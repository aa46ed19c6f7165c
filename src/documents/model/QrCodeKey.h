#pragma once

#include <QString>

// The one rule by which a scanned QR code becomes its key under "/QRDatabase/" and the text kept in
// an equipment's "QR". A code the database can take as a key is its own key, so the links written
// before stay found. Any other code (a web address with "/", "." or "#", control characters) is
// encoded reversibly: "~" followed by the code with "%", ".", "/", "#", "$", "[", "]", "~" and
// control characters written as %XX. No raw key starts with "~", so two codes never share a key
// and a key can never reach another node. The empty code has no key.
//
// A code whose key would be longer than a database key may be (a long web address) gets a short
// key instead: "~", the start of its encoded form, "~" and a fingerprint (SHA-256) of the whole
// code. Only these keys hold a second "~" (the encoded form escapes it), so they never meet the
// keys above, and the fingerprint keeps two long codes that start alike apart.

// The key of a code; empty for the empty code. Never longer than a database key.
QString qrCodeKey(const QString &code);
// The code a key stands for, to show it to the technician. A shortened key gives the start of its
// code followed by "…".
QString qrCodeFromKey(const QString &key);
