/*
 * Shows a bottom panel listing what can be done with the shared URLs, plus a cancel button, over a
 * dimmed window overlay. show() builds one button per offered activity, attaches the overlay and
 * sizes the panel. Every press (activity button, cancel button, pressActivity or a left click
 * outside the panel) goes through choose(), which detaches the sheet, emits closed() and queues
 * perform() on the main queue. perform() either saves a copy or opens the items with the default
 * application, and both paths end in finish(), which runs the completion at most once and
 * schedules deletion. A static save-location provider, when set, replaces the file browser for
 * saves.
 */
#include "platform/ui/ShareSheet.h"

#include "platform/app/FileOps.h"
#include "platform/app/Log.h"
#include "platform/app/MainQueue.h"
#include "platform/app/UrlOpener.h"
#include "platform/ui/AlertButton.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/Theme.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace platform {

// Each type string is also the object name of its button. activityTypes() offers only the first
// two; the rest can appear in the excluded list, where removing them changes nothing.
const QString ShareSheet::activitySaveCopy = QStringLiteral("platform.activity.saveCopy");
const QString ShareSheet::activityOpenWithDefault = QStringLiteral("platform.activity.openWithDefault");
const QString ShareSheet::activityAddToReadingList = QStringLiteral("platform.activity.addToReadingList");
const QString ShareSheet::activityAssignToContact = QStringLiteral("platform.activity.assignToContact");
const QString ShareSheet::activitySaveToCameraRoll = QStringLiteral("platform.activity.saveToCameraRoll");
const QString ShareSheet::activityPrint = QStringLiteral("platform.activity.print");

namespace {

constexpr int panelMargin = 10;
constexpr int panelMaxWidth = 420;
// pressActivity compares against this same title, so the button text and that test stay in step.
// cancelType is not among activityTypes(), so perform() treats it as no activity and finishes with
// false.
const QString cancelTitle = QStringLiteral("Cancelar");
const QString cancelType = QStringLiteral("platform.activity.cancel");

// A function-local static shared by every sheet. It is empty until setSaveLocationProvider(), and
// while empty saveCopy() uses the file browser.
std::function<QString(const QString &)> &saveLocationProvider()
{
    static std::function<QString(const QString &)> provider;
    return provider;
}

// An empty list answers false, so a sheet without items offers no save. One local file plus one
// web URL also answers false.
bool allLocalFiles(const QList<QUrl> &items)
{
    if (items.isEmpty())
        return false;
    for (const QUrl &url : items)
        if (!url.isLocalFile())
            return false;
    return true;
}

} // namespace

// The panel holds the caption, an activity box that stays empty until show() fills it, and the
// cancel button.
ShareSheet::ShareSheet(const QList<QUrl> &items, QWidget *parent)
    : WindowOverlay(parent)
    , items_(items)
{
    setObjectName(QStringLiteral("shareSheet"));
    setAccessibleName(QStringLiteral("Compartir"));

    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("shareSheetPanel"));
    panel_->setStyleSheet(QStringLiteral("QFrame#shareSheetPanel { background: %1; border-radius: 16px; }"
                                         "QLabel { background: transparent; border: none; }")
                              .arg(Theme::surface().name()));
    auto *column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    // Local files appear by file name only, other URLs by their whole display string, joined with
    // commas.
    QStringList names;
    for (const QUrl &url : items_)
        names << (url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString());
    auto *caption = new QLabel(names.join(QStringLiteral(", ")), panel_);
    caption->setObjectName(QStringLiteral("shareSheetCaption"));
    // Plain text, so names containing markup characters are shown as written.
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignHCenter);
    caption->setWordWrap(true);
    caption->setFont(Theme::font(Theme::captionSize + 1, QFont::DemiBold));
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, Theme::secondaryText());
    caption->setPalette(pal);
    column->addWidget(caption);

    activitiesBox_ = new QVBoxLayout;
    activitiesBox_->setContentsMargins(0, 0, 0, 0);
    activitiesBox_->setSpacing(8);
    column->addLayout(activitiesBox_);
    column->addSpacing(6);

    cancelButton_ = new AlertButton(cancelTitle, 1, panel_);
    cancelButton_->setObjectName(QStringLiteral("shareSheetCancel"));
    // Cancel goes through choose() like any activity, so it also detaches first and reports false
    // later from the event loop.
    connect(cancelButton_, &QPushButton::clicked, this, [this] { choose(cancelType); });
    column->addWidget(cancelButton_);
}

ShareSheet::~ShareSheet() = default;

// When there is no source view, or show() fails, the sheet is deleted at once and its completion
// never runs.
ShareSheet *ShareSheet::present(const QList<QUrl> &items, const QStringList &excludedActivityTypes,
    QWidget *sourceView, Completion completion, bool animated)
{
    if (!sourceView)
        return nullptr;
    auto *sheet = new ShareSheet(items);
    sheet->setExcludedActivityTypes(excludedActivityTypes);
    sheet->setSourceView(sourceView);
    sheet->setCompletion(std::move(completion));
    if (!sheet->show(sourceView, animated)) {
        delete sheet;
        return nullptr;
    }
    return sheet;
}

void ShareSheet::setSourceView(QWidget *view)
{
    // Drops the watch on any earlier view, so a replaced view's destruction can no longer clear
    // this sheet's completion.
    disconnect(sourceWatch_);
    sourceView_ = view;
    // Once an activity is chosen the sheet no longer watches its presenter, yet the activity ends
    // later (a save dialog can stay open while the screens close): whoever asked is gone with the
    // view, and the completion with them.
    if (view)
        sourceWatch_ = connect(view, &QObject::destroyed, this, [this] { completion_ = {}; });
}

bool ShareSheet::show(QWidget *anyWidgetInTheWindow, bool animated)
{
    // A finished sheet cannot be shown again, and a shown one cannot be shown twice.
    if (isAttached() || finished_)
        return false;
    QWidget *host = anyWidgetInTheWindow ? anyWidgetInTheWindow : sourceView_.data();
    // The buttons are built before attaching, so placePanel() measures a layout that already holds
    // every activity.
    buildActivities();
    if (!attach(host, animated))
        return false;
    placePanel();
    return true;
}

QString ShareSheet::titleOf(const QString &activityType)
{
    if (activityType == activitySaveCopy)
        return QStringLiteral("Guardar una copia…");
    if (activityType == activityOpenWithDefault)
        return QStringLiteral("Abrir con otra aplicación");
    return {};
}

// The order is fixed: save copy, then open. For example, two local files with
// activityOpenWithDefault excluded give only activitySaveCopy.
QStringList ShareSheet::activityTypes() const
{
    QStringList offered;
    // A copy can only be made of files this device holds.
    if (allLocalFiles(items_))
        offered << activitySaveCopy;
    if (!items_.isEmpty())
        offered << activityOpenWithDefault;
    for (const QString &type : excluded_)
        offered.removeAll(type);
    return offered;
}

QStringList ShareSheet::activityTitles() const
{
    QStringList titles;
    for (const QString &type : activityTypes())
        titles << titleOf(type);
    return titles;
}

void ShareSheet::buildActivities()
{
    // Buttons from an earlier show are deleted first, so showing again does not duplicate them.
    qDeleteAll(activityButtons_);
    activityButtons_.clear();
    for (const QString &type : activityTypes()) {
        auto *button = new AlertButton(titleOf(type), 0, panel_);
        button->setObjectName(type);
        activitiesBox_->addWidget(button);
        activityButtons_ << button;
        // The type is captured by value, so each button keeps its own type.
        connect(button, &QPushButton::clicked, this, [this, type] { choose(type); });
    }
}

bool ShareSheet::pressActivity(const QString &title)
{
    if (!isAttached())
        return false;
    // The cancel title is checked before the activities, which are matched by title in offer
    // order, so the first type with a matching title wins.
    if (title == cancelTitle) {
        choose(cancelType);
        return true;
    }
    for (const QString &type : activityTypes()) {
        if (titleOf(type) == title) {
            choose(type);
            return true;
        }
    }
    return false;
}

ShareSheet *ShareSheet::visible(QWidget *window)
{
    return topmost<ShareSheet>(window);
}

void ShareSheet::choose(const QString &activityType)
{
    // After the first press detaches the sheet, this guard turns any further press, such as a
    // double click, into nothing.
    if (!isAttached() || finished_)
        return;
    detach(true);
    Q_EMIT closed();
    // The sheet is off the screen before any dialog opens or any completion runs.
    MainQueue::async(this, [this, activityType] { perform(activityType); });
}

void ShareSheet::perform(const QString &activityType)
{
    // saveCopy() returns without finishing here because, with a file browser, it finishes later
    // from the browser's callback.
    if (activityType == activitySaveCopy) {
        saveCopy();
        return;
    }
    // Cancel, and any type other than the two handled, reports false.
    bool completed = false;
    if (activityType == activityOpenWithDefault)
        completed = openWithDefault();
    qCDebug(lcUi) << "share sheet activity" << activityType << "completed" << completed;
    finish(completed);
}

void ShareSheet::saveCopy()
{
    // Only the first item is saved. This activity is offered only when the items are non-empty and
    // all local.
    const QString source = items_.value(0).toLocalFile();
    const QString name = QFileInfo(source).fileName();
    // With a provider, the suggested path is the documents folder joined with the file name (for
    // example <documents>/report.pdf), and the sheet finishes before saveCopy() returns.
    if (saveLocationProvider()) {
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        finish(copyTo(source, saveLocationProvider()(QDir(documents).filePath(name))));
        return;
    }
    // The browser opens over the source view while it lives, otherwise over the overlay's host
    // window.
    QWidget *over = sourceView_ ? sourceView_.data() : hostWindow();
    auto *browser = new FileBrowser(FileBrowser::Mode::Save, QStringLiteral("Guardar una copia"));
    browser->setFileName(name);
    browser->setDefaultSuffix(QFileInfo(source).suffix());
    // A guarded pointer, so an answer that arrives after the sheet was deleted does nothing.
    QPointer<ShareSheet> self(this);
    const bool shown = browser->show(over, [self, source](const QStringList &chosen) {
        if (self)
            self->finish(self->copyTo(source, chosen.value(0)));
    });
    // A browser that cannot be shown ends the activity at once with false.
    if (!shown) {
        delete browser;
        finish(false);
    }
}

bool ShareSheet::copyTo(const QString &source, const QString &target)
{
    qCDebug(lcUi) << "share sheet: save a copy" << (target.isEmpty() ? "cancelled" : "chosen");
    // An empty target means the save was cancelled, which reports false without an alert.
    if (target.isEmpty())
        return false;
    // Choosing the source file itself counts as done, with nothing copied.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return true;
    QString error;
    // The source must still be a regular file. Any failure logs, alerts and reports false; when
    // isFile() fails, error is still empty.
    if (!QFileInfo(source).isFile() || !FileOps::copyFile(source, target, &error)) {
        qCWarning(lcUi) << "share sheet: copy failed" << error;
        showFailure(
            QStringLiteral("No se pudo guardar la copia en %1.").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

bool ShareSheet::openWithDefault()
{
    bool all = true;
    // Every item is tried even after one fails. A local file that no longer exists counts as a
    // failure without calling the opener, and all failures share a single alert.
    for (const QUrl &url : std::as_const(items_)) {
        const bool missing = url.isLocalFile() && !QFileInfo::exists(url.toLocalFile());
        if (missing || !UrlOpener::open(url))
            all = false;
    }
    if (!all)
        showFailure(QStringLiteral("No se pudo abrir el documento con la aplicación predeterminada."));
    return all;
}

void ShareSheet::showFailure(const QString &description)
{
    QWidget *over = sourceView_ ? sourceView_.data() : hostWindow();
    // With neither a source view nor a host window, no alert is shown.
    if (!over)
        return;
    auto *alert = new AlertView(QStringLiteral("No se pudo compartir"), description, QString());
    alert->addButton(QStringLiteral("Ok"));
    alert->show(over);
}

void ShareSheet::finish(bool completed)
{
    if (finished_)
        return;
    finished_ = true;
    // The completion is moved out and the member cleared before it runs, so a second finish() or
    // the source view's destruction cannot run it again. deleteLater() only schedules the
    // deletion, so the sheet still exists while the completion runs.
    Completion completion = std::move(completion_);
    completion_ = {};
    deleteLater();
    if (completion)
        completion(completed);
}

void ShareSheet::presenterDestroyed()
{
    // Marks the sheet finished so later presses and finish() calls do nothing, and drops the
    // completion without running it.
    finished_ = true;
    completion_ = {};
    detach(false);
    deleteLater();
}

// Static, so it applies to every sheet until resetSaveLocationProvider() restores the file
// browser.
void ShareSheet::setSaveLocationProvider(std::function<QString(const QString &)> provider)
{
    saveLocationProvider() = std::move(provider);
}

void ShareSheet::resetSaveLocationProvider()
{
    saveLocationProvider() = {};
}

void ShareSheet::placePanel()
{
    // The width is capped at 420 and at the overlay width minus a 10 px margin on each side: a 300
    // px overlay gives 280. Nothing is placed when no width is left.
    const int w = std::min(panelMaxWidth, width() - 2 * panelMargin);
    if (w <= 0)
        return;
    QLayout *layout = panel_->layout();
    layout->activate();
    // Height comes from height-for-width because the caption wraps, capped to the overlay height
    // minus margins. For an 800x600 overlay and h = 200, the panel sits at x = 190, y = 390:
    // centred and 10 px above the bottom.
    int h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w) : layout->sizeHint().height();
    h = std::min(h, height() - 2 * panelMargin);
    panel_->setGeometry((width() - w) / 2, height() - panelMargin - h, w, h);
    update();
}

void ShareSheet::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    placePanel();
}

void ShareSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A translucent dark fill over the whole overlay dims the window behind the panel.
    p.fillRect(rect(), QColor(10, 16, 26, 115));
}

void ShareSheet::mouseReleaseEvent(QMouseEvent *event)
{
    // The click is accepted so it never reaches the widgets beneath; only a left click outside the
    // panel cancels.
    event->accept();
    if (event->button() == Qt::LeftButton && !panel_->geometry().contains(event->position().toPoint()))
        choose(cancelType);
}

} // namespace platform
