#pragma once

#include "documents/model/QrLink.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What one read of a label's link found. The QR scanner and the scan-to-fill ask through the same
// function, so a label is found (or refused) by one rule on both roads.
struct QrLabelAnswer
{
    enum class Kind {
        Known, // the link names a company and a serial number
        Unknown, // no link under the label's key
        Incomplete, // a link without "Empresa" or "SerialNum" as text
        Failed, // the database could not be asked
    };
    Kind kind = Kind::Failed;
    QString codeKey; // the label's key under "/QRDatabase/" (qrCodeKey)
    QrLink link; // Known only
    QString error; // Failed: why, for the debug console
};

// What the technician is told of an answer that ends a lookup without a result.
struct QrLabelProblem
{
    QString title;
    QString description;
    QString imageName;
};

// Reads "/QRDatabase/<key of code>" once and answers, later and once, on the GUI thread. Nothing is
// answered once owner is gone, so a screen that leaves takes its lookup with it.
void lookUpQrLabel(const QString &code, QObject *owner, std::function<void(const QrLabelAnswer &)> answer);

// The alert for a link that cannot be used or a lookup that failed; nothing for Known and Unknown.
std::optional<QrLabelProblem> qrLabelProblem(QrLabelAnswer::Kind kind);
// The alert for a company or equipment read that failed after the link was found.
QrLabelProblem qrLabelReadFailed();

// The status a screen shows while its lookup waits: the database answers from the device's copy
// or, when the copy has nothing, only once the connection is back.
QString qrLabelWaitingText(bool connected);
