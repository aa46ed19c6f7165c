#pragma once

#include <QObject>
#include <QString>

// The lookups behind a QR scan-to-fill, which outlive the screen that started them: the label's
// link, then its company, each read once (a later change in the database never writes into the
// sheet again), then the values stored in the sheet in progress. Deletes itself when done.
class QrPrefill : public QObject
{
    Q_OBJECT
public:
    // Starts the lookup of code (as the camera read it).
    static QrPrefill *start(const QString &code);
    // Lookups not finished yet.
    static int inFlight();

Q_SIGNALS:
    // stored: whether "QrScanData" was set.
    void finished(bool stored);

private:
    explicit QrPrefill(QObject *parent);
    void lookUpLink(const QString &code);
    void lookUpCompany(const QString &empresa, const QString &serial);
    void done(bool stored);
};
