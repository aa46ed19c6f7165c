#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class CircleNotification;
class QAbstractButton;

namespace platform {
class PhotoPicker;
class ViewController;
} // namespace platform

// The photos of the sheet: up to six, picked from files or the camera, counted by a red badge on
// the photo button, viewable full screen, and handed to the preview. A second press of the button
// offers to view them, pick again or cancel. Nothing of them is stored: a resumed sheet starts
// without photos.
class FormPhotos : public QObject
{
    Q_OBJECT
public:
    static constexpr int maximumPhotos = 6;

    FormPhotos(platform::ViewController *form, QAbstractButton *addImage);

    // The photo button, after the form has saved the sheet.
    void AddImages();
    // Opens the picker.
    void openPicker();
    // The picker's report.
    void imagesChosen(const QList<QImage> &images);
    void showChosenPhotos(const QList<QImage> &images);

    // The photos of the last pick that can be handed over, in order.
    QList<QImage> photosForPreview() const { return proImages.value_or(QList<QImage>()); }
    int imagescount = 0;
    std::optional<QList<QImage>> proImages;
    QList<QImage> selectedimages;
    QPointer<CircleNotification> notification;

private:
    void showBadge(int count);

    QPointer<platform::ViewController> form_;
    QPointer<QAbstractButton> addImage_;
    QPointer<platform::PhotoPicker> picker_;
};
