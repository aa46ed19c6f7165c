#pragma once

#include "platform/ui/WindowOverlay.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class QFrame;
class QVBoxLayout;

namespace platform {

class AlertButton;

// The share sheet: a panel rising from the bottom of the window with what a desktop can do with
// the shared items (save a copy somewhere, open them with the default application) and
// "Cancelar". It is modal within its window, like the alert; a tap on the dimmed area cancels.
//
// The completion runs exactly once, always later from the event loop, with completed = true only
// when the chosen activity really did its work: a cancelled save, a failed copy or a file the
// desktop could not open all report false (the failure is also shown to the person). A copy is
// saved through the device's file browser, inside the window, starting in the documents folder.
// Excluded activity types are never offered. A sheet whose source view is destroyed goes away
// without running the completion, since whoever asked for it is gone; so does the completion of an
// activity already chosen when the source view goes.
class ShareSheet : public WindowOverlay
{
    Q_OBJECT
public:
    // Activity types. The desktop offers the first two; the others exist so that callers can
    // exclude them by name, as they would on a phone.
    static const QString activitySaveCopy;
    static const QString activityOpenWithDefault;
    static const QString activityAddToReadingList;
    static const QString activityAssignToContact;
    static const QString activitySaveToCameraRoll;
    static const QString activityPrint;

    using Completion = std::function<void(bool completed)>;

    explicit ShareSheet(const QList<QUrl> &items, QWidget *parent = nullptr);
    ~ShareSheet() override;

    // Makes, configures and shows a sheet over sourceView's window. Null without a source view.
    static ShareSheet *present(const QList<QUrl> &items, const QStringList &excludedActivityTypes,
        QWidget *sourceView, Completion completion, bool animated = true);

    QList<QUrl> items() const { return items_; }
    void setExcludedActivityTypes(const QStringList &types) { excluded_ = types; }
    QStringList excludedActivityTypes() const { return excluded_; }
    void setSourceView(QWidget *view);
    QWidget *sourceView() const { return sourceView_; }
    void setCompletion(Completion completion) { completion_ = std::move(completion); }

    // Shows the sheet over the source view's window (or anyWidgetInTheWindow's). False when there
    // is no widget to show it over or it is already shown.
    bool show(QWidget *anyWidgetInTheWindow = nullptr, bool animated = true);
    bool isShown() const { return isAttached(); }

    // The activities on offer (their types, and the titles a person sees), in order.
    QStringList activityTypes() const;
    QStringList activityTitles() const;
    static QString titleOf(const QString &activityType);

    // What a person does: presses the activity with this title, or "Cancelar". False when the
    // sheet is not shown or offers no such activity.
    bool pressActivity(const QString &title);

    // The sheet on top in window (any window when null), or null when none is shown.
    static ShareSheet *visible(QWidget *window = nullptr);

    // Test seam for the file browser of a save: given the suggested path, answer the chosen one, or
    // an empty text for a cancelled save.
    static void setSaveLocationProvider(std::function<QString(const QString &suggestedPath)> provider);
    static void resetSaveLocationProvider();

Q_SIGNALS:
    void closed();

protected:
    void presenterDestroyed() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void buildActivities();
    void choose(const QString &activityType);
    void perform(const QString &activityType);
    void saveCopy();
    bool copyTo(const QString &source, const QString &target);
    bool openWithDefault();
    void finish(bool completed);
    void showFailure(const QString &description);
    void placePanel();

    QList<QUrl> items_;
    QStringList excluded_;
    QPointer<QWidget> sourceView_;
    QMetaObject::Connection sourceWatch_;
    Completion completion_;
    bool finished_ = false;

    QFrame *panel_;
    QVBoxLayout *activitiesBox_;
    QList<AlertButton *> activityButtons_;
    AlertButton *cancelButton_;
};

} // namespace platform
