/*
 * An in-window file chooser drawn over a dimmed window. Its panel holds the current folder,
 * shortcut buttons, a list of entries (a photo grid for pictures), a name field when saving, an
 * error line, and cancel and accept buttons. setDirectory checks a folder, and refresh starts a
 * background listing that applies only if no later refresh has begun. Taps reach rowActivated,
 * which opens a folder or updates chosen_. accept checks the choice or the typed name and calls
 * finish, which runs at most once. finish detaches the browser, schedules its deletion and then
 * passes the paths to the completion; cancel, Escape and a destroyed presenter pass an empty list.
 */
#include "platform/ui/FileBrowser.h"

#include "platform/ui/AlertButton.h"
#include "platform/ui/FileBrowserModel.h"
#include "platform/ui/PhotoGridDelegate.h"
#include "platform/ui/PictureThumbnails.h"
#include "platform/ui/SystemAlert.h"
#include "platform/ui/Theme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <map>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Panel geometry in pixels: the side margin, the space above the panel, the widest the panel may
// get, and the height of a list row.
constexpr int sideMargin = 10;
constexpr int topMargin = 36;
constexpr int panelMaxWidth = 480;
constexpr int rowHeight = 44;
// The photo grid's cells are at least this wide: three across on a phone.
constexpr int minimumCellWidth = PictureThumbnails::side + 14;

std::map<FileBrowser::Mode, QString> &lastPictureFolders()
{
    // For each mode, the folder of the last picture chosen, kept for the whole process.
    // pictureFolder falls back to Pictures when the stored path is no longer a folder.
    static std::map<FileBrowser::Mode, QString> folders;
    return folders;
}

// The rows of the browser, tapped as on a phone. A double click arrives as a click followed by a
// second press that the toolkit reports on its own; when the first click opened a folder, that
// second press lands on the new folder's first row and would choose it. The second half of a
// double click is dropped, with the release that ends it: a double click is one tap.
class TapList : public QListView
{
public:
    using QListView::QListView;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // A release lost to another widget never leaves the next tap without its own.
        dropRelease_ = false;
        QListView::mousePressEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The second press is accepted here and never reaches QListView, so it neither presses a
        // row nor starts a click.
        dropRelease_ = true;
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The flag is cleared as it is read, so only the one release that follows a double click
        // is swallowed.
        if (std::exchange(dropRelease_, false)) {
            event->accept();
            return;
        }
        QListView::mouseReleaseEvent(event);
    }

private:
    bool dropRelease_ = false;
};

// The longest file name the folder's file system takes, in bytes of the name as stored.
qsizetype nameMax(const QString &folder)
{
    // pathconf answers -1 when there is no limit or the query fails; the compile-time NAME_MAX is
    // used then.
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? qsizetype(max) : qsizetype(NAME_MAX);
}

// A line break, a tab or another character that only controls a terminal: never part of a name a
// person means to type, and a trap for whatever later lists or prints the file.
bool holdsControlCharacter(const QString &name)
{
    // Other_Control covers tabs, line feeds and other C0/C1 codes; the two separator categories
    // add the Unicode line and paragraph separators.
    return std::any_of(name.cbegin(), name.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph;
    });
}

// The extension of a typed name: a leading dot starts the name rather than an extension, so
// ".informe" has none and gets the default like any other name.
QString typedSuffix(const QString &name)
{
    // Leading dots are skipped before the suffix is taken: "..informe.pdf" yields "pdf", while
    // ".informe" leaves "informe", which has no suffix.
    qsizetype start = 0;
    while (start < name.size() && name.at(start) == QLatin1Char('.'))
        ++start;
    return QFileInfo(name.mid(start)).suffix();
}

QString existingOrHome(const QString &path)
{
    // A path that is not an existing folder falls back to home, so the browser always opens
    // somewhere.
    return QFileInfo(path).isDir() ? QDir(path).absolutePath() : QDir::homePath();
}

QString folderTitle(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    // The root folder has an empty file name, so its native path is shown instead.
    return name.isEmpty() ? QDir::toNativeSeparators(path) : name;
}

QPushButton *placeButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("fileBrowserPlace"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(Theme::captionSize + 2, QFont::DemiBold));
    b->setMinimumHeight(32);
    b->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 16px;"
                       " padding: 4px 12px; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(Theme::accent().name(), Theme::accentTint().name(), Theme::line().name()));
    return b;
}

} // namespace

FileBrowser::FileBrowser(Mode mode, const QString &title, QWidget *parent)
    : WindowOverlay(parent)
    , mode_(mode)
    , title_(title)
{
    setObjectName(QStringLiteral("fileBrowser"));
    setAccessibleName(title);
    // The image patterns are set before build and the first setDirectory, so the very first
    // listing is already filtered.
    if (showsPictures())
        nameFilters_ = imagePatterns();
    build();
    // Save opens Documents, the picture modes open the last picture folder for that mode, and the
    // open modes open Pictures.
    switch (mode) {
    case Mode::Save:
        setDirectory(documentsFolder());
        break;
    case Mode::Photos:
    case Mode::Picture:
        setDirectory(pictureFolder(mode));
        break;
    case Mode::OpenOne:
    case Mode::OpenMany:
        setDirectory(picturesFolder());
        break;
    }
}

FileBrowser::~FileBrowser() = default;

QString FileBrowser::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Documents is created when it is missing, so a save has somewhere to go; if that fails,
    // existingOrHome falls back to home.
    if (!documents.isEmpty() && !QFileInfo(documents).isDir())
        QDir().mkpath(documents);
    return existingOrHome(documents);
}

QString FileBrowser::picturesFolder()
{
    return existingOrHome(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

QString FileBrowser::pictureFolder(Mode mode)
{
    const auto last = lastPictureFolders().find(mode);
    return last != lastPictureFolders().end() && QFileInfo(last->second).isDir() ? last->second
                                                                                 : picturesFolder();
}

void FileBrowser::forgetPictureFolders()
{
    lastPictureFolders().clear();
}

QStringList FileBrowser::imagePatterns()
{
    return { QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
        QStringLiteral("*.heic"), QStringLiteral("*.bmp"), QStringLiteral("*.gif"),
        QStringLiteral("*.webp") };
}

void FileBrowser::build()
{
    panel_ = new QFrame(this);
    panel_->setObjectName(QStringLiteral("fileBrowserPanel"));
    panel_->setStyleSheet(QStringLiteral(
        "QFrame#fileBrowserPanel { background: %1; border-radius: 16px; }"
        "QLabel { background: transparent; border: none; }"
        "QListView#fileBrowserList { background: %1; border: none; outline: none; color: %2; }"
        "QListView#fileBrowserList::item { border-bottom: 1px solid %3; padding-left: 4px; }"
        "QListView#fileBrowserList::item:selected { background: %4; color: %2; }"
        "QLineEdit#fileBrowserName { border: none; border-bottom: 2px solid %5; background: transparent;"
        " padding: 4px 0; }")
                              .arg(Theme::surface().name(), Theme::text().name(), Theme::background().name(),
                                  Theme::accentTint().name(), Theme::accent().name()));

    auto *column = new QVBoxLayout(panel_);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    titleLabel_ = new QLabel(title_, panel_);
    titleLabel_->setObjectName(QStringLiteral("fileBrowserTitle"));
    titleLabel_->setAlignment(Qt::AlignHCenter);
    titleLabel_->setFont(Theme::font(17, QFont::DemiBold));
    column->addWidget(titleLabel_);

    auto *where = new QHBoxLayout;
    where->setSpacing(8);
    auto *up = new QPushButton(QStringLiteral("‹ Subir"), panel_);
    up->setObjectName(QStringLiteral("fileBrowserUp"));
    up->setAccessibleName(QStringLiteral("Carpeta superior"));
    up->setCursor(Qt::PointingHandCursor);
    up->setFlat(true);
    up->setFont(Theme::font(Theme::bodySize, QFont::DemiBold));
    up->setMinimumHeight(rowHeight);
    up->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-align: left; }")
                          .arg(Theme::accent().name()));
    connect(up, &QPushButton::clicked, this, &FileBrowser::goUp);
    where->addWidget(up);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    folderLabel_ = new QLabel(panel_);
    folderLabel_->setObjectName(QStringLiteral("fileBrowserFolder"));
    folderLabel_->setFont(Theme::font(Theme::bodySize, QFont::DemiBold));
    pathLabel_ = new QLabel(panel_);
    pathLabel_->setObjectName(QStringLiteral("fileBrowserPath"));
    pathLabel_->setFont(Theme::font(Theme::captionSize));
    QPalette pal = pathLabel_->palette();
    pal.setColor(QPalette::WindowText, Theme::secondaryText());
    pathLabel_->setPalette(pal);
    for (QLabel *label : { folderLabel_, pathLabel_ }) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        names->addWidget(label);
    }
    where->addLayout(names, 1);
    column->addLayout(where);

    auto *places = new QHBoxLayout;
    places->setSpacing(6);
    const QList<std::pair<QString, QString (*)()>> shortcuts {
        { QStringLiteral("Documentos"), &FileBrowser::documentsFolder },
        { QStringLiteral("Imágenes"), &FileBrowser::picturesFolder },
        { QStringLiteral("Inicio"), &QDir::homePath },
    };
    for (const auto &[text, folderOf] : shortcuts) {
        QPushButton *b = placeButton(text, panel_);
        // The function pointer is copied into each lambda and called on tap, so a shortcut
        // resolves its folder when pressed, not when built.
        connect(b, &QPushButton::clicked, this, [this, folderOf = folderOf] { setDirectory(folderOf()); });
        places->addWidget(b);
    }
    places->addStretch(1);
    column->addLayout(places);

    model_ = new FileBrowserModel(this);
    model_->setIcons(style()->standardIcon(QStyle::SP_DirIcon), style()->standardIcon(QStyle::SP_FileIcon));
    model_->setRowHeight(rowHeight);
    model_->setShowsThumbnails(showsPictures());
    // A picture's cell shows whether it is chosen by its tick, whether one or several are chosen.
    model_->setMarks(choosesMany() || showsPictures() ? FileBrowserModel::Marks::Tick
            : mode_ == Mode::OpenOne                  ? FileBrowserModel::Marks::Highlight
                                                      : FileBrowserModel::Marks::None);
    list_ = new TapList(panel_);
    list_->setObjectName(QStringLiteral("fileBrowserList"));
    list_->setFont(Theme::font(Theme::bodySize));
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setTextElideMode(Qt::ElideMiddle);
    // The view keeps no selection of its own: chosen files are shown by the model's marks, set in
    // markChosen.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    // Every row alike: laying out a folder of tens of thousands of files costs next to nothing.
    list_->setUniformItemSizes(true);
    list_->setModel(model_);
    if (showsPictures())
        list_->setItemDelegate(new PhotoGridDelegate(list_));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Opening a folder refills the list: not while the list is still handling the click.
        const QString name = index.data(Qt::DisplayRole).toString();
        QMetaObject::invokeMethod(
            this, [this, name] { tapEntry(name); }, Qt::QueuedConnection);
    });
    column->addWidget(list_, 1);

    if (mode_ == Mode::Save) {
        auto *caption = new QLabel(QStringLiteral("NOMBRE DEL ARCHIVO"), panel_);
        caption->setFont(Theme::font(Theme::captionSize, QFont::DemiBold));
        caption->setPalette(pal);
        column->addWidget(caption);
        nameField_ = new QLineEdit(panel_);
        nameField_->setObjectName(QStringLiteral("fileBrowserName"));
        nameField_->setAccessibleName(QStringLiteral("Nombre del archivo"));
        Theme::styleBorderlessField(nameField_);
        nameField_->setMinimumHeight(rowHeight - 4);
        // Typing clears any error shown and updates the accept button, which is enabled only when
        // the trimmed name is not empty.
        connect(nameField_, &QLineEdit::textChanged, this, [this] {
            showError({});
            updateAcceptButton();
        });
        connect(nameField_, &QLineEdit::returnPressed, this, &FileBrowser::accept);
        column->addWidget(nameField_);
    }

    errorLabel_ = new QLabel(panel_);
    errorLabel_->setObjectName(QStringLiteral("fileBrowserError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setFont(Theme::font(Theme::captionSize + 1));
    QPalette errorPal = errorLabel_->palette();
    errorPal.setColor(QPalette::WindowText, Theme::error());
    errorLabel_->setPalette(errorPal);
    // Hidden until showError gets a non-empty text; errorText reads empty while it is hidden.
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    cancelButton_ = new AlertButton(QStringLiteral("Cancelar"), 1, panel_);
    cancelButton_->setObjectName(QStringLiteral("fileBrowserCancel"));
    connect(cancelButton_, &QPushButton::clicked, this, &FileBrowser::cancel);
    acceptButton_ = new AlertButton(acceptTitle(), 0, panel_);
    acceptButton_->setObjectName(QStringLiteral("fileBrowserAccept"));
    connect(acceptButton_, &QPushButton::clicked, this, &FileBrowser::accept);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(acceptButton_);
    column->addLayout(buttons);
}

QString FileBrowser::title() const
{
    return title_;
}

QWidget *FileBrowser::panel() const
{
    return panel_;
}

QString FileBrowser::acceptTitle() const
{
    switch (mode_) {
    case Mode::Save:
        return QStringLiteral("Guardar");
    case Mode::OpenOne:
    case Mode::Picture:
        return QStringLiteral("Abrir");
    case Mode::OpenMany:
    case Mode::Photos:
        // With files chosen the title carries their count: three chosen reads "Elegir (3)".
        return chosen_.isEmpty() ? QStringLiteral("Elegir")
                                 : QStringLiteral("Elegir (%1)").arg(chosen_.size());
    }
    return {};
}

bool FileBrowser::setDirectory(const QString &path)
{
    const QFileInfo info(path);
    // Both the entry and its listing must be readable. Otherwise directory_ stays where it was and
    // the error line names the folder.
    if (!info.isDir() || !info.isReadable() || !QDir(path).isReadable()) {
        showError(QStringLiteral("No se puede abrir la carpeta «%1».").arg(folderTitle(path)));
        return false;
    }
    directory_ = QDir(path).absolutePath();
    showError({});
    refresh();
    return true;
}

void FileBrowser::setFileName(const QString &name)
{
    if (nameField_)
        nameField_->setText(name);
}

QString FileBrowser::fileName() const
{
    return nameField_ ? nameField_->text() : QString();
}

void FileBrowser::setNameFilters(const QStringList &patterns)
{
    nameFilters_ = patterns;
    refresh();
}

void FileBrowser::refresh()
{
    if (directory_.isEmpty())
        return;
    folderLabel_->setText(folderTitle(directory_));
    pathLabel_->setAccessibleName(QDir::toNativeSeparators(directory_));
    // elidePath reads the full path from the accessible name set just above, so the two must stay
    // in this order.
    elidePath();
    // The rows of the folder left behind, and the thumbnails they still waited for, are not
    // wanted any more.
    const quint64 generation = ++readingGeneration_;
    // reading_ stays true until the listing of this generation arrives.
    reading_ = true;
    if (model_->showsThumbnails())
        PictureThumbnails::shared().dropPending();
    model_->showNote(directory_, QStringLiteral("Abriendo la carpeta…"));
    layOutRows();
    // A listing that arrives after another refresh has begun carries an old generation and is
    // dropped, so only the latest folder fills the model.
    FolderListing::readInBackground(
        directory_, nameFilters_, this, [this, generation](const QList<FolderEntry> &entries) {
            if (generation == readingGeneration_)
                showEntries(entries);
        });
    updateAcceptButton();
}

void FileBrowser::showEntries(const QList<FolderEntry> &entries)
{
    reading_ = false;
    model_->setEntries(directory_, entries, QStringLiteral("Esta carpeta está vacía."));
    layOutRows();
    // Marking after the entries are in place brings back the ticks for files already chosen in
    // this folder.
    markChosen();
}

void FileBrowser::layOutRows()
{
    // The photo grid for pictures; a folder's note stays a plain row.
    const bool grid = showsPictures() && !model_->entries().isEmpty();
    list_->setFlow(grid ? QListView::LeftToRight : QListView::TopToBottom);
    list_->setWrapping(grid);
    list_->setResizeMode(grid ? QListView::Adjust : QListView::Fixed);
    // The grid needs cell sizes from the current viewport; the list form clears them.
    if (grid)
        sizeGrid();
    else
        list_->setGridSize({});
    // An opened folder shows its top, not where the last one was scrolled to.
    list_->scrollToTop();
    list_->verticalScrollBar()->setValue(0);
}

void FileBrowser::sizeGrid()
{
    // As many columns as fit, sharing the width evenly.
    const int width = std::max(minimumCellWidth, list_->viewport()->width());
    const int columns = std::max(1, width / minimumCellWidth);
    list_->setGridSize(QSize(width / columns, PhotoGridDelegate::cellHeight()));
}

void FileBrowser::markChosen()
{
    // Only chosen paths inside the current folder are marked, by file name. Choices made in other
    // folders stay in chosen_ but are not shown here.
    QSet<QString> here;
    for (const QString &path : std::as_const(chosen_)) {
        const QFileInfo info(path);
        if (info.absolutePath() == directory_)
            here.insert(info.fileName());
    }
    model_->setChosenNames(here);
    updateAcceptButton();
}

QStringList FileBrowser::entryNames() const
{
    QStringList names;
    names.reserve(model_->entries().size());
    for (const FolderEntry &entry : model_->entries())
        names << FileBrowserModel::shownName(entry);
    return names;
}

bool FileBrowser::tapEntry(const QString &name)
{
    const int row = model_->rowOf(name);
    // rowOf answers a negative row for a name that is not listed.
    if (row < 0)
        return false;
    rowActivated(row);
    return true;
}

void FileBrowser::rowActivated(int row)
{
    if (row < 0 || row >= model_->entries().size())
        return;
    const FolderEntry entry = model_->entries().at(row);
    // Opening a folder leaves the choice as it was.
    if (entry.folder) {
        setDirectory(QDir(directory_).filePath(entry.name));
        return;
    }
    const QString path = QDir(directory_).filePath(entry.name);
    switch (mode_) {
    case Mode::Save:
        // When saving, tapping a file copies its name into the field, ready to overwrite that
        // file.
        nameField_->setText(entry.name);
        break;
    case Mode::OpenOne:
    case Mode::Picture:
        // The single-choice modes replace the choice with the tapped file.
        chosen_ = QStringList { path };
        break;
    case Mode::OpenMany:
    case Mode::Photos:
        // The multiple-choice modes toggle the tapped file: it is removed if already chosen,
        // appended otherwise.
        if (!chosen_.removeOne(path))
            chosen_ << path;
        break;
    }
    showError({});
    markChosen();
}

void FileBrowser::goUp()
{
    QDir dir(directory_);
    // cdUp fails at the root, and then nothing changes.
    if (dir.cdUp())
        setDirectory(dir.absolutePath());
}

QStringList FileBrowser::chosenFiles() const
{
    return chosen_;
}

QString FileBrowser::errorText() const
{
    return errorLabel_->isHidden() ? QString() : errorLabel_->text();
}

void FileBrowser::showError(const QString &text)
{
    errorLabel_->setText(text);
    errorLabel_->setVisible(!text.isEmpty());
    // The panel is placed again because showing or hiding the error line changes the layout's
    // height.
    placePanel();
}

void FileBrowser::updateAcceptButton()
{
    acceptButton_->setText(acceptTitle());
    // Save needs a non-blank name; the other modes need at least one chosen file.
    acceptButton_->setEnabled(mode_ == Mode::Save ? !fileName().trimmed().isEmpty() : !chosen_.isEmpty());
}

bool FileBrowser::accept()
{
    // Refused when not shown or already finished, so a second Return or click does nothing.
    if (!isAttached() || finished_)
        return false;
    if (mode_ != Mode::Save) {
        if (chosen_.isEmpty()) {
            showError(QStringLiteral("Elige un archivo de la lista."));
            return false;
        }
        finish(chosen_);
        return true;
    }
    QString name = fileName().trimmed();
    if (name.isEmpty()) {
        showError(QStringLiteral("Escribe un nombre para el archivo."));
        return false;
    }
    // The default suffix is added only when the name has none: "informe" with a default of "pdf"
    // becomes "informe.pdf". "." and ".." are left unchanged so that nameProblem turns them away.
    if (!defaultSuffix_.isEmpty() && typedSuffix(name).isEmpty() && name != QLatin1String(".")
        && name != QLatin1String(".."))
        name += QLatin1Char('.') + defaultSuffix_;
    if (const QString problem = nameProblem(name); !problem.isEmpty()) {
        showError(problem);
        return false;
    }
    const QFileInfo folder(directory_);
    if (!folder.isDir() || !folder.isWritable()) {
        showError(
            QStringLiteral("No se puede guardar en la carpeta «%1»: no tienes permiso para escribir en ella.")
                .arg(folderTitle(directory_)));
        return false;
    }
    const QString path = QDir(directory_).filePath(name);
    const QFileInfo target(path);
    if (target.isDir()) {
        showError(QStringLiteral("Ya hay una carpeta llamada «%1». Elige otro nombre.").arg(name));
        return false;
    }
    // An existing file is confirmed first. accept answers false, and the replace alert later calls
    // finish if the person agrees.
    if (target.exists()) {
        confirmReplace(path);
        return false;
    }
    finish({ path });
    return true;
}

QString FileBrowser::nameProblem(const QString &name) const
{
    // Checked before any attempt, each with its own words: what the file system would refuse
    // comes back from it only as a failed copy.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("El nombre no puede llevar «/» ni «\\».");
    if (holdsControlCharacter(name))
        return QStringLiteral(
            "El nombre no puede llevar saltos de línea, tabulaciones ni otros caracteres de control.");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("«%1» no puede ser el nombre de un archivo.").arg(name);
    // The limit is in bytes of the encoded name; in a UTF-8 locale "é" takes two bytes, hence the
    // words about accented letters counting double.
    const qsizetype max = nameMax(directory_);
    if (QFile::encodeName(name).size() > max)
        return QStringLiteral("El nombre es demasiado largo: acórtalo a %1 caracteres como máximo (las "
                              "letras con acento cuentan doble).")
            .arg(max);
    return {};
}

void FileBrowser::confirmReplace(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    auto *alert = new SystemAlert(QStringLiteral("¿Reemplazar el archivo?"),
        QStringLiteral("Ya existe «%1» en «%2». Si lo reemplazas, se perderá su contenido.")
            .arg(name, folderTitle(directory_)));
    alert->addAction(QStringLiteral("Cancelar"), SystemAlert::ActionStyle::Cancel);
    // The browser may have finished and been deleted before "Reemplazar" is pressed; the QPointer
    // turns that press into nothing.
    QPointer<FileBrowser> self(this);
    alert->addAction(QStringLiteral("Reemplazar"), SystemAlert::ActionStyle::Destructive, [self, path] {
        if (self)
            self->finish({ path });
    });
    alert->show(panel_);
}

void FileBrowser::cancel()
{
    // Cancelling is finishing with no paths.
    finish({});
}

bool FileBrowser::show(QWidget *anyWidgetInTheWindow, Completion completion, bool animated)
{
    // A browser is shown once only: after finish it is waiting to be deleted.
    if (isAttached() || finished_)
        return false;
    // The completion is stored before attach, and stays stored even when attach fails.
    completion_ = std::move(completion);
    if (!attach(anyWidgetInTheWindow, animated))
        return false;
    placePanel();
    if (nameField_) {
        nameField_->setFocus();
        // The name without its extension is what a person usually changes.
        const QString base = QFileInfo(nameField_->text()).completeBaseName();
        // With "informe.pdf" in the field, "informe" is selected.
        nameField_->setSelection(0, base.size());
    } else {
        list_->setFocus();
    }
    return true;
}

FileBrowser *FileBrowser::visible(QWidget *window)
{
    return topmost<FileBrowser>(window);
}

void FileBrowser::finish(const QStringList &paths)
{
    // Whatever path leads here (accept, cancel, replace or a lost presenter), only the first call
    // counts.
    if (finished_)
        return;
    finished_ = true;
    if (showsPictures()) {
        PictureThumbnails::shared().dropPending();
        if (!paths.isEmpty())
            lastPictureFolders()[mode_] = QFileInfo(paths.last()).absolutePath();
    }
    // The completion is moved out before detaching, so it can run at most once. deleteLater acts
    // only once control returns to the event loop, so the completion still runs while this object
    // exists, with the browser already closed.
    Completion completion = std::move(completion_);
    completion_ = {};
    if (isAttached())
        detach(true);
    deleteLater();
    if (completion)
        completion(paths);
}

void FileBrowser::presenterDestroyed()
{
    // Detached without animation, then finished with no paths, so the completion hears a cancel.
    detach(false);
    finish({});
}

void FileBrowser::placePanel()
{
    // The width is capped at panelMaxWidth and the height fills everything below topMargin. A
    // 390×844 overlay gives a 370×798 panel at x 10.
    const int w = std::min(panelMaxWidth, width() - 2 * sideMargin);
    const int h = height() - topMargin - sideMargin;
    // Too small to hold the panel: its previous geometry stays.
    if (w <= 0 || h <= 0)
        return;
    panel_->setGeometry((width() - w) / 2, topMargin, w, h);
    // Activating the layout now gives the path label and the list their new widths before
    // elidePath and sizeGrid read them.
    panel_->layout()->activate();
    elidePath();
    if (list_->isWrapping())
        sizeGrid();
}

void FileBrowser::elidePath()
{
    // A deep folder keeps its start and its end in view; the middle gives way.
    const QString full = pathLabel_->accessibleName();
    pathLabel_->setText(
        pathLabel_->fontMetrics().elidedText(full, Qt::ElideMiddle, qMax(1, pathLabel_->width())));
}

void FileBrowser::resizeEvent(QResizeEvent *event)
{
    WindowOverlay::resizeEvent(event);
    placePanel();
}

void FileBrowser::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A translucent dark wash over the whole window behind the panel.
    p.fillRect(rect(), QColor(10, 16, 26, 115));
}

void FileBrowser::keyPressEvent(QKeyEvent *event)
{
    // Escape cancels, as the cancel button does.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    WindowOverlay::keyPressEvent(event);
}

} // namespace platform
