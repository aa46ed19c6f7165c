#pragma once

#include "platform/cloud/DatabaseReference.h"
#include "servicesheet/model/FolioNumber.h"

#include <QObject>
#include <QString>

#include <functional>

// Numbers one filled template of the preview and hands the page to be loaded.
//
//   auto *numbering = new FolioNumbering(ref, this);   // dies with the preview
//   connect(numbering, &FolioNumbering::folioAssigned, this, [this](const FolioAssignment &a) {
//       FolioDef = a.FolioDef; nextFolio = a.nextFolio; });
//   numbering->numberSheet(html, prefix, [this](const QString &page) { webViewer->loadHtml(page); });
//
// The connection is read once. Online, the technician's counter is observed for as long as the
// numbering lives: every value of it assigns the folio after it, puts it into the page in place of
// "#FOLIO#" and loads the page. The page is one box that each value changes, so only the first value
// puts its folio into the page; later values assign a new folio and load the page again as it is.
// Offline with sheets in the upload queue, the folio follows the last queued one, the page is loaded
// once and nothing is observed. Offline with no queue, the counter is observed all the same and
// answered from the device's copy, when it has one.
//
// Everything arrives later, from the event loop. After stop() (the preview going away) or the
// owner's end, a value reaching the observation does nothing.
class FolioNumbering : public QObject
{
    Q_OBJECT
public:
    using PageLoader = std::function<void(const QString &page)>;

    static inline const QString placeholder = QStringLiteral("#FOLIO#");

    // root: the database root the preview keeps; when it is not valid nothing is observed.
    FolioNumbering(const platform::cloud::DatabaseReference &root, QObject *owner);

    // Starts numbering. Call once per numbering: the preview makes one per template and appearance.
    void numberSheet(const QString &templateText, const QString &prefix, PageLoader load);
    void stop();

    // The page as it stands now.
    QString page() const { return box_; }
    // The folio of the last value; empty until the first.
    FolioAssignment assignment() const { return assignment_; }
    bool isObserving() const { return handle_ != 0; }

Q_SIGNALS:
    // Each folio assigned, before its page is loaded.
    void folioAssigned(const FolioAssignment &assignment);

private:
    void connectionRead(bool connected);
    void observeCounter();
    void applyFolio(const platform::cloud::DataSnapshot &counter);
    void assign(qint64 lastUsed);

    platform::cloud::DatabaseReference root_;
    QString box_;
    QString prefix_;
    PageLoader load_;
    FolioAssignment assignment_;
    platform::cloud::ObserverHandle handle_ = 0;
    bool started_ = false;
    bool stopped_ = false;
};
