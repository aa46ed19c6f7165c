#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "servicesheet/model/FolioNumber.h"

#include <QObject>
#include <QString>

#include <functional>

// Numbers the preview's sheet: assigns its folio and has its pages made with it.
//
//   auto *numbering = new FolioNumbering(ref, this);   // dies with the preview
//   numbering->number(prefix, [this](const FolioAssignment &a) {
//       FolioDef = a.FolioDef; nextFolio = a.nextFolio; loadPagesWith(a.FolioDef); });
//
// The connection is read once. Online, the technician's counter is observed for as long as the
// numbering lives: every value of it assigns the folio after it and hands it over, so the pages are
// made anew from their untouched templates and always carry the folio the sheet will be recorded
// with. Online, the folio also follows what the device knows to be used (KnownFolios: the
// technician's queued sheets and the folios issued here) when that is higher
// (the queue is written to the counter only when it is synchronised), so no folio repeats.
// Offline when the device knows any of these, the folio follows the highest of them and of the
// device's copy of the counter (when it holds one), it is handed over once and nothing is
// observed. Offline knowing none, the counter is observed all the same and answered from the
// device's copy, when it has one.
//
// A counter past largestFolioNumber, or a last used number with no successor within it, assigns
// nothing: `folioRefused` says so, and numbering goes on when the counter is mended. So it is while a
// new technician's prefix is still to be claimed (PendingRegistration): numbering goes on, with the
// prefix claimed, once it is recorded.
//
// Everything arrives later, from the event loop. After stop() (the preview going away) or the
// owner's end, a value reaching the observation does nothing.
class FolioNumbering : public QObject
{
    Q_OBJECT
public:
    using PageLoader = std::function<void(const QString &page)>;
    using FolioApplier = std::function<void(const FolioAssignment &assignment)>;

    static inline const QString placeholder = QStringLiteral("#FOLIO#");

    // root: the database root the preview keeps; when it is not valid nothing is observed.
    FolioNumbering(const platform::cloud::DatabaseReference &root, QObject *owner);

    // Starts numbering. Call once per numbering: the preview makes one per appearance.
    void number(const QString &prefix, FolioApplier apply);
    // The same for one template: each folio fills "#FOLIO#" of the untouched template (in one pass,
    // so a "#FOLIO#" that a value brought in is left alone) and loads the page.
    void numberSheet(const QString &templateText, const QString &prefix, PageLoader load);
    void stop();

    // The page of the last folio (numberSheet only).
    QString page() const { return page_; }
    // The folio of the last value; empty until the first.
    FolioAssignment assignment() const { return assignment_; }
    bool isObserving() const { return handle_ != 0; }

Q_SIGNALS:
    // Each folio assigned, before its page is loaded.
    void folioAssigned(const FolioAssignment &assignment);
    // No folio can be assigned: the counter or the highest folio known is at or past the bound, or
    // the technician's prefix is not claimed yet. message is for the technician, in Spanish.
    void folioRefused(const QString &message);

private:
    void readConnection();
    void connectionRead(bool connected);
    void observeCounter();
    void applyFolio(const platform::cloud::DataSnapshot &counter);
    void assign(qint64 lastUsed);
    void refuse();
    // The signed-in technician's user identifier; empty when nobody is signed in.
    QString technician() const;

    platform::cloud::DatabaseReference root_;
    QString prefix_;
    QString uid_; // the technician whose counter is observed
    FolioApplier apply_;
    QString page_;
    FolioAssignment assignment_;
    platform::cloud::ObserverHandle handle_ = 0;
    QMetaObject::Connection claimWait_;
    bool started_ = false;
    bool stopped_ = false;
};
