/*
 * Lets the user collect photos up to a maximum, from files or a camera, and hands them back
 * through imagesChosen. Images are kept scaled down in images_, with each one's source at the same
 * index in sources_; every change ends in refresh, which rebuilds the thumbnail grid and updates
 * the labels and buttons once the view is loaded. How files are chosen and photos taken can be
 * replaced by callables that every picker shares; with no file chooser set, a FileBrowser is
 * shown. Errors and limit notices go to message_, shown in the error colour under the grid.
 */
#include "platform/ui/PhotoPicker.h"

#include "platform/app/Log.h"
#include "platform/ui/FileBrowser.h"
#include "platform/ui/PhotoThumbnail.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int gridColumns = 3;

PhotoPicker::FileChooser &fileChooser()
{
    // One chooser shared by every picker in the program; setFileChooser and resetFileChooser
    // replace it for all of them, and an empty one means the built-in FileBrowser is used.
    static PhotoPicker::FileChooser chooser;
    return chooser;
}

PhotoPicker::CameraCapture &cameraCapture()
{
    // Shared the same way: an empty capture callable is what makes the camera count as
    // unavailable.
    static PhotoPicker::CameraCapture capture;
    return capture;
}

QString limitMessage(int maximum)
{
    // Singular wording when only one photo is allowed.
    return maximum == 1 ? QStringLiteral("Solo se puede elegir 1 foto.")
                        : QStringLiteral("Se pueden elegir hasta %1 fotos.").arg(maximum);
}

QPushButton *barButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFont(Theme::font(Theme::bodySize, QFont::DemiBold));
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 6px; }"
                                    "QPushButton:disabled { color: rgba(255,255,255,110); }"));
    return b;
}

} // namespace

PhotoPicker::PhotoPicker(QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("Fotos"));
}

PhotoPicker::~PhotoPicker() = default;

void PhotoPicker::setMaximumCount(int maximum)
{
    // A maximum of zero or less becomes 1.
    maximum_ = qMax(1, maximum);
    refresh();
}

void PhotoPicker::setFileChooser(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

void PhotoPicker::resetFileChooser()
{
    fileChooser() = {};
}

void PhotoPicker::setCameraCapture(CameraCapture capture)
{
    cameraCapture() = std::move(capture);
}

void PhotoPicker::resetCameraCapture()
{
    cameraCapture() = {};
}

bool PhotoPicker::isCameraAvailable() const
{
    return bool(cameraCapture());
}

QString PhotoPicker::message() const
{
    return message_;
}

QImage PhotoPicker::scaledDown(const QImage &image)
{
    // Only images with a side over maxPixelSize are scaled, keeping the aspect: one twice as wide
    // as tall comes out maxPixelSize wide and half that tall.
    if (image.width() <= maxPixelSize && image.height() <= maxPixelSize)
        return image;
    return image.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage PhotoPicker::loadImage(const QString &path, QString *error)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken sideways reads upright.
    reader.setAutoTransform(true);
    // Decoding straight to the smaller size keeps a huge photo from ever being held whole.
    const QSize full = reader.size();
    // An invalid size means the reader could not tell it in advance; the image is then read whole
    // and shrunk afterwards.
    if (full.isValid() && (full.width() > maxPixelSize || full.height() > maxPixelSize))
        reader.setScaledSize(full.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        qCWarning(lcUi) << "photo not readable:" << QFileInfo(path).fileName() << reader.errorString();
        if (error)
            *error = QStringLiteral("No se pudo abrir «%1»: no es una imagen o está dañada.")
                         .arg(QFileInfo(path).fileName());
        // The caller gets a null image and, when it passed error, a message naming the file.
        return {};
    }
    // Rotation by the photo's orientation may have swapped the sides after the scaled read.
    return scaledDown(image);
}

void PhotoPicker::chooseFiles()
{
    if (remaining() == 0) {
        showMessage(limitMessage(maximum_));
        return;
    }
    if (fileChooser()) {
        // A replaced chooser answers at once with the paths; an empty list adds nothing and leaves
        // the message as it is.
        const QStringList paths = fileChooser()(this);
        if (!paths.isEmpty())
            addFiles(paths);
        return;
    }
    auto *browser = new FileBrowser(FileBrowser::Mode::Photos, QStringLiteral("Elegir fotos"));
    QPointer<PhotoPicker> self(this);
    // The browser answers later, so the picker is held by QPointer and may be gone by then; when
    // show answers false, the browser is deleted here.
    if (!browser->show(this, [self](const QStringList &paths) {
            if (self && !paths.isEmpty())
                self->addFiles(paths);
        }))
        delete browser;
}

void PhotoPicker::takePhoto()
{
    if (!isCameraAvailable())
        return;
    if (remaining() == 0) {
        showMessage(limitMessage(maximum_));
        return;
    }
    QPointer<PhotoPicker> self(this);
    // The capture may call back after the picker is gone, or with a null image; both cases are
    // ignored.
    cameraCapture()(this, [self](const QImage &photo) {
        if (self && !photo.isNull())
            self->addImage(photo);
    });
}

int PhotoPicker::addFiles(const QStringList &paths)
{
    QStringList problems;
    int added = 0;
    bool overLimit = false;
    // Example: with room for one more photo, the paths [bad, good, other] record bad's error, add
    // good, then stop at other and add the limit notice, so message_ gets both lines and 1 is
    // returned.
    for (const QString &path : paths) {
        if (remaining() == 0) {
            overLimit = true;
            break;
        }
        QString error;
        const QImage image = loadImage(path, &error);
        if (image.isNull()) {
            problems << error;
            continue;
        }
        images_ << image;
        sources_ << path;
        ++added;
    }
    if (overLimit)
        problems << limitMessage(maximum_);
    // Replaces any earlier message, so a run with no problems clears it.
    message_ = problems.join(QLatin1Char('\n'));
    // imagesChanged is emitted only when something was added; refresh runs either way so the
    // message is shown.
    if (added)
        Q_EMIT imagesChanged();
    refresh();
    return added;
}

bool PhotoPicker::addImage(const QImage &image, const QString &source)
{
    if (image.isNull())
        return false;
    if (remaining() == 0) {
        showMessage(limitMessage(maximum_));
        return false;
    }
    // sources_ grows together with images_, so one index names the same photo in both.
    images_ << scaledDown(image);
    sources_ << source;
    message_.clear();
    Q_EMIT imagesChanged();
    refresh();
    return true;
}

bool PhotoPicker::removeAt(int index)
{
    // A thumbnail no longer in the layout looks up as -1 and is refused here.
    if (index < 0 || index >= images_.size())
        return false;
    images_.removeAt(index);
    sources_.removeAt(index);
    message_.clear();
    Q_EMIT imagesChanged();
    refresh();
    return true;
}

void PhotoPicker::clear()
{
    // No signal when there was nothing to clear.
    if (images_.isEmpty())
        return;
    images_.clear();
    sources_.clear();
    message_.clear();
    Q_EMIT imagesChanged();
    refresh();
}

void PhotoPicker::finish()
{
    // Nothing is chosen from an empty picker; refresh also disables the done button in that case.
    if (images_.isEmpty())
        return;
    Q_EMIT imagesChosen(images_);
}

void PhotoPicker::cancel()
{
    Q_EMIT cancelled();
}

void PhotoPicker::showMessage(const QString &text)
{
    message_ = text;
    refresh();
}

void PhotoPicker::loadView()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::background());
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("photoPickerBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setStyleSheet(QStringLiteral("#photoPickerBar { background: %1; }").arg(Theme::accent().name()));
    bar->setFixedHeight(56);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(Theme::spacing, 0, Theme::spacing, 0);
    cancelButton_ = barButton(QStringLiteral("Cancelar"), QStringLiteral("cancelButton"), bar);
    doneButton_ = barButton(QStringLiteral("Listo"), QStringLiteral("doneButton"), bar);
    auto *titleLabel = new QLabel(title(), bar);
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setFont(Theme::font(Theme::bodySize + 2, QFont::Bold));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    barRow->addWidget(cancelButton_);
    barRow->addWidget(titleLabel, 1);
    barRow->addWidget(doneButton_);
    column->addWidget(bar);
    connect(cancelButton_, &QPushButton::clicked, this, &PhotoPicker::cancel);
    connect(doneButton_, &QPushButton::clicked, this, &PhotoPicker::finish);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(2 * Theme::spacing, 2 * Theme::spacing, 2 * Theme::spacing, 2 * Theme::spacing);
    body->setSpacing(Theme::spacing);
    column->addLayout(body, 1);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("countLabel"));
    countLabel_->setFont(Theme::font(Theme::captionSize + 1, QFont::DemiBold));
    countLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::secondaryText().name()));
    body->addWidget(countLabel_);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Made without a parent; setWidget makes the scroll area its owner.
    grid_ = new QWidget;
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(Theme::spacing);
    // Keeps a short grid at the top and centred, instead of spread over the scroll area.
    gridLayout_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(grid_);
    body->addWidget(scroll, 1);

    emptyLabel_ = new QLabel(this);
    emptyLabel_->setObjectName(QStringLiteral("emptyLabel"));
    emptyLabel_->setWordWrap(true);
    emptyLabel_->setAlignment(Qt::AlignCenter);
    emptyLabel_->setFont(Theme::font(Theme::bodySize));
    emptyLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::placeholder().name()));
    body->addWidget(emptyLabel_);

    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setFont(Theme::font(Theme::captionSize + 1));
    messageLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::error().name()));
    body->addWidget(messageLabel_);

    filesButton_ = new StyledButton(QStringLiteral("Elegir de archivos"), this);
    filesButton_->setObjectName(QStringLiteral("filesButton"));
    cameraButton_ = new StyledButton(this);
    cameraButton_->setObjectName(QStringLiteral("cameraButton"));
    cameraButton_->setButtonStyle(StyledButton::Style::Outlined);
    body->addWidget(filesButton_);
    body->addWidget(cameraButton_);
    connect(filesButton_, &QPushButton::clicked, this, &PhotoPicker::chooseFiles);
    connect(cameraButton_, &QPushButton::clicked, this, &PhotoPicker::takePhoto);

    rebuildGrid();
    // Fills the labels and sets the buttons from the photos added before the view was loaded.
    refresh();
}

void PhotoPicker::viewWillAppear(bool)
{
    // The camera may have been installed or removed since the picker was made.
    refresh();
}

void PhotoPicker::rebuildGrid()
{
    while (QLayoutItem *item = gridLayout_->takeAt(0)) {
        // Later: a removal arrives from inside the thumbnail's own button press.
        if (QWidget *w = item->widget()) {
            // Hidden now so the old thumbnail leaves the screen at once, not only when the
            // deferred delete runs.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < images_.size(); ++i) {
        auto *thumb = new PhotoThumbnail(images_.at(i), grid_);
        // The spoken name counts from 1.
        thumb->setAccessibleName(QStringLiteral("Foto %1").arg(i + 1));
        // Three to a row: the fifth photo, index 4, goes to row 1, column 1.
        gridLayout_->addWidget(thumb, i / gridColumns, i % gridColumns);
        thumb->show();
        connect(thumb, &PhotoThumbnail::removeRequested, this, [this, thumb] {
            // Looked up at the press: earlier removals have moved the others.
            const int index = gridLayout_->indexOf(thumb);
            removeAt(index);
        });
    }
}

void PhotoPicker::refresh()
{
    // Changes made before loadView only touch the lists; the widgets pick them up when the view is
    // built.
    if (!isViewLoaded() || !gridLayout_)
        return;
    // Every thumbnail is recreated on each refresh, not just the ones that changed.
    rebuildGrid();
    countLabel_->setText(QStringLiteral("%1 de %2 fotos").arg(images_.size()).arg(maximum_));
    emptyLabel_->setText(
        QStringLiteral("Aún no hay fotos. Agrega hasta %1 desde tus archivos o con la cámara.")
            .arg(maximum_));
    emptyLabel_->setVisible(images_.isEmpty());
    messageLabel_->setText(message_);
    messageLabel_->setVisible(!message_.isEmpty());
    doneButton_->setEnabled(!images_.isEmpty());
    filesButton_->setEnabled(remaining() > 0);
    const bool camera = isCameraAvailable();
    cameraButton_->setText(camera ? QStringLiteral("Tomar foto") : QStringLiteral("Cámara no disponible"));
    // Both ways of adding are disabled once remaining() is 0.
    cameraButton_->setEnabled(camera && remaining() > 0);
}

} // namespace platform
