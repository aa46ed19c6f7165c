#pragma once

#include "platform/ui/ViewController.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace platform {

class StyledButton;

// The photo picker: a full-screen screen where the technician gathers up to maximumCount()
// photos, from image files or from the camera, sees them as a grid of thumbnails and removes any
// of them. "Listo" reports the photos in the order they were added; "Cancelar" reports nothing.
// The picker does not close itself: whoever presented it dismisses it on either report.
//
// Every photo is scaled down on load so that its longer side is at most maxPixelSize: a phone
// camera's full-size image would otherwise cost tens of megabytes per photo for no visible gain.
// A file that cannot be read is skipped and named in a message on the screen; the others are
// still added. Photos beyond the maximum are refused with a message, never silently dropped.
class PhotoPicker : public ViewController
{
    Q_OBJECT
public:
    static constexpr int defaultMaximumCount = 6;
    static constexpr int maxPixelSize = 1600;

    // Answers the chosen image file paths, or nothing when the person cancelled.
    using FileChooser = std::function<QStringList(QWidget *parent)>;
    // Takes one photo and hands it to done (a null image when the person cancelled).
    using CameraCapture = std::function<void(QWidget *parent, std::function<void(const QImage &)> done)>;

    explicit PhotoPicker(QWidget *parent = nullptr);
    ~PhotoPicker() override;

    int maximumCount() const { return maximum_; }
    // At least 1. Photos already picked beyond a lowered maximum stay until removed.
    void setMaximumCount(int maximum);

    QList<QImage> images() const { return images_; }
    // Where each photo came from (the file path, or empty for a camera photo), in the same order.
    QStringList sources() const { return sources_; }
    int count() const { return images_.size(); }
    int remaining() const { return qMax(0, maximum_ - images_.size()); }

    // What a person does. chooseFiles() asks the file chooser (the device's file browser unless a
    // test seam is set) and adds what it answers; takePhoto() asks the camera, when there is one.
    void chooseFiles();
    void takePhoto();
    // Adds the files in order; answers how many were added.
    int addFiles(const QStringList &paths);
    // Adds an image (scaled down when larger than maxPixelSize). False when null or at the maximum.
    bool addImage(const QImage &image, const QString &source = {});
    bool removeAt(int index);
    void clear();
    // "Listo": reports imagesChosen with the photos; does nothing while none is picked.
    void finish();
    // "Cancelar".
    void cancel();

    // The last message shown to the person (an unreadable file, the limit), or empty.
    QString message() const;
    bool isCameraAvailable() const;

    // Loads an image file, turned upright and scaled down to maxPixelSize. A null image with
    // *error set when the file cannot be read as an image.
    static QImage loadImage(const QString &path, QString *error = nullptr);
    static QImage scaledDown(const QImage &image);

    // Seams. The file chooser replaces the file browser (tests answer paths without one). The
    // camera capture is installed by whatever can reach a camera; without one the camera choice
    // is disabled and says so.
    static void setFileChooser(FileChooser chooser);
    static void resetFileChooser();
    static void setCameraCapture(CameraCapture capture);
    static void resetCameraCapture();

Q_SIGNALS:
    void imagesChanged();
    void imagesChosen(const QList<QImage> &images);
    void cancelled();

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    void showMessage(const QString &text);
    void rebuildGrid();
    void refresh();

    int maximum_ = defaultMaximumCount;
    QList<QImage> images_;
    QStringList sources_;
    QString message_;

    QLabel *countLabel_ = nullptr;
    QLabel *messageLabel_ = nullptr;
    QLabel *emptyLabel_ = nullptr;
    QWidget *grid_ = nullptr;
    QGridLayout *gridLayout_ = nullptr;
    QPushButton *doneButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
    StyledButton *filesButton_ = nullptr;
    StyledButton *cameraButton_ = nullptr;
};

} // namespace platform
