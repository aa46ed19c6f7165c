#pragma once

#include "documents/model/QrLabelLookup.h"

#include <QObject>
#include <QString>

#include <optional>

// The lookups behind a QR scan-to-fill: the label's link, then its company, each read once (a later
// change in the database never writes into the sheet again), then the values stored in the sheet
// in progress with "QrScanData". The job belongs to the screen that started it: deleting it (the
// technician left that screen) drops whatever has not answered yet, so nothing is ever written into
// a sheet the technician did not scan for. Deletes itself when done.
class QrPrefill : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        Stored, // the values found and "QrScanData" are in the store
        Unknown, // no link for the label: nothing stored
        Problem, // the link cannot be used or a read failed: problem() says what to tell
    };

    // Starts the lookup of code (as the camera read it), owned by owner.
    static QrPrefill *start(const QString &code, QObject *owner);
    // Lookups neither finished nor dropped yet.
    static int inFlight();
    ~QrPrefill() override;

    // What to tell the technician, after a Problem.
    std::optional<QrLabelProblem> problem() const { return problem_; }

Q_SIGNALS:
    void finished(QrPrefill::Outcome outcome);

private:
    explicit QrPrefill(QObject *parent);
    void linkFound(const QrLabelAnswer &answer);
    void lookUpCompany(const QString &empresa, const QString &serial);
    void done(Outcome outcome);

    std::optional<QrLabelProblem> problem_;
    bool finished_ = false;
};
