/*
 * Runs the photo button's flow. With no photos yet, the button opens the picker at once; otherwise
 * an alert offers to view, pick again or cancel. The picker's imagesChosen report stores the pick,
 * splits off unreadable images, closes the picker, rebuilds the count badge and warns about any
 * lost photos. photosForPreview reads what imagesChosen kept, so it stays empty until a first
 * non-empty pick.
 */
#include "servicesheet/form/FormPhotos.h"

#include "platform/app/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PhotoPicker.h"
#include "platform/ui/PhotoViewer.h"
#include "servicesheet/form/CameraCapturePage.h"
#include "servicesheet/form/CircleNotification.h"
#include "servicesheet/model/InProgressSheet.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

constexpr int badgeSize = 28;

} // namespace

FormPhotos::FormPhotos(platform::ViewController *form, QAbstractButton *addImage)
    : QObject(form)
    , form_(form)
    , addImage_(addImage)
{ }

void FormPhotos::AddImages()
{
    if (imagescount <= 0) {
        openPicker();
        return;
    }
    auto *alert = new platform::AlertView(QStringLiteral("¿Qúe acción desea realizar?"),
        QStringLiteral("Ya existen imágenes seleccionadas"), QStringLiteral("Cam1xy"), 0);
    // The alert's buttons may fire after this object is gone; the guarded pointer turns them into
    // no-ops then.
    QPointer<FormPhotos> self(this);
    alert->addButton(QStringLiteral("Visualizar imágenes"), 1, [self] {
        if (self)
            self->showChosenPhotos(self->photosForPreview());
    });
    alert->addButton(QStringLiteral("Elegir de nuevo"), 1, [self] {
        if (self)
            self->openPicker();
    });
    alert->addButton(QStringLiteral("Cancelar"), 1, [] {});
    alert->show(form_);
}

void FormPhotos::openPicker()
{
    if (!form_)
        return;
    CameraCapturePage::installWhenCameraPresent();
    auto *picker = new platform::PhotoPicker;
    picker->setObjectName(QStringLiteral("photoPicker"));
    picker->setMaximumCount(maximumPhotos);
    connect(picker, &platform::PhotoPicker::imagesChosen, this, &FormPhotos::imagesChosen);
    // Cancelling only closes the picker; the earlier photos, count and badge stay as they were.
    connect(picker, &platform::PhotoPicker::cancelled, this, [picker] { picker->dismiss(true); });
    picker_ = picker;
    form_->present(picker, true);
}

void FormPhotos::imagesChosen(const QList<QImage> &images)
{
    // An empty report keeps the previous pick untouched, badge included.
    if (images.isEmpty())
        return;
    InProgressSheet::remove(InProgressSheet::Imagenes);
    selectedimages = images;
    // A photo that cannot be used drops only itself; the others go on to the preview.
    QList<QImage> readable;
    QStringList lost;
    for (int i = 0; i < images.size(); ++i) {
        if (images.at(i).isNull())
            lost << QString::number(i + 1);
        else
            readable << images.at(i);
    }
    proImages = readable;
    if (picker_)
        picker_->dismiss(true);
    qCDebug(lcSheet) << "fotos elegidas:" << images.size();
    // Counts every returned image, unreadable ones too: with three picked and one null, the badge
    // shows 3 while the preview gets 2.
    imagescount = int(images.size());
    showBadge(imagescount);
    if (!lost.isEmpty() && form_) {
        auto *alert = new platform::AlertView(QStringLiteral("Fotos incompletas"),
            (lost.size() == 1 ? QStringLiteral("No se pudo leer la foto %1; las demás se conservan.")
                              : QStringLiteral("No se pudieron leer las fotos %1; las demás se conservan."))
                .arg(lost.join(QStringLiteral(", "))),
            QStringLiteral("Cam1xy"), 0);
        alert->addButton(QStringLiteral("Ok"), 1, [] {});
        alert->show(form_);
    }
}

void FormPhotos::showBadge(int count)
{
    if (!addImage_)
        return;
    // The old badge is deleted and a new one built, so the rim animation runs again on every pick;
    // the first time the guarded pointer is null and the delete does nothing.
    delete notification;
    // Pinned 2 points in from the button's top-right corner: on a button 120 wide the badge spans
    // x 90 to 117.
    const QRect frame(addImage_->width() - badgeSize - 2, 2, badgeSize, badgeSize);
    notification = new CircleNotification(frame, addImage_);
    notification->animateStroke(0.3);
    notification->number->setText(QString::number(count));
    notification->show();
    notification->raise();
}

void FormPhotos::showChosenPhotos(const QList<QImage> &images)
{
    if (images.isEmpty() || !form_)
        return;
    // The viewer opens on the first photo.
    platform::PhotoViewer::present(images, 0, form_, true);
}
