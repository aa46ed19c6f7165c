/*
 * Paints a view as a card: the palette's window colour becomes white, the background is filled
 * only when the view does not round its own corners, and one drop shadow effect is installed or
 * reused.
 */
#include "common/ApplyCardShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace {

bool roundsItsOwnCorners(const QWidget *view)
{
    const QVariant radius = view->property("cornerRadius");
    if (radius.isValid() && radius.toReal() > 0)
        return true;
    return view->styleSheet().contains(QLatin1String("border-radius"));
}

} // namespace

void applyCardShadow(QWidget *view)
{
    if (!view)
        return;
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, Qt::white);
    view->setPalette(pal);
    // Filling the whole rectangle would paint square white corners under a rounded view.
    if (!roundsItsOwnCorners(view))
        view->setAutoFillBackground(true);

    // An existing drop shadow is reused, so repeated calls restyle that same effect instead of
    // installing a new one each time.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(view->graphicsEffect());
    if (!shadow) {
        shadow = new QGraphicsDropShadowEffect(view);
        view->setGraphicsEffect(shadow);
    }
    shadow->setColor(QColor(0, 0, 0, qRound(0.4 * 255)));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(3);
}
