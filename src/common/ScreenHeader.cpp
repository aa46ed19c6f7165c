/*
 * Builds a screen's header bar: a 40-pixel round left button, a bold centred title, and a white
 * background with a one-pixel line along the bottom edge. The button's icon and name follow its
 * Leading kind, and the icon is painted in code. The button is held in one member whatever its
 * kind, so menuButton() and leadingButton() return the same widget.
 */
#include "common/ScreenHeader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

QIcon leadingIcon(ScreenHeader::Leading leading)
{
    // The pixmap is 48 pixels, twice the logical 24, at a device pixel ratio of 2. It stays sharp
    // on dense screens while every coordinate below is given in 24-point space.
    QPixmap pm(QSize(24, 24) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(31, 58, 95), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (leading) {
    case ScreenHeader::Leading::Menu:
        for (int y : { 6, 12, 18 })
            p.drawLine(QPointF(3.5, y), QPointF(20.5, y));
        break;
    case ScreenHeader::Leading::Back:
        p.drawPolyline(QPolygonF({ QPointF(15, 4.5), QPointF(7.5, 12), QPointF(15, 19.5) }));
        break;
    case ScreenHeader::Leading::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    }
    return QIcon(pm);
}

QString leadingName(ScreenHeader::Leading leading)
{
    switch (leading) {
    case ScreenHeader::Leading::Menu:
        return QStringLiteral("Menú");
    case ScreenHeader::Leading::Back:
        return QStringLiteral("Regresar");
    case ScreenHeader::Leading::Close:
        return QStringLiteral("Cerrar");
    }
    // Reached only by a value outside the three kinds, which leaves the button with an empty name
    // and tooltip.
    return {};
}

} // namespace

ScreenHeader::ScreenHeader(const QString &title, QWidget *parent)
    : ScreenHeader(title, Leading::Menu, parent)
{ }

ScreenHeader::ScreenHeader(const QString &title, Leading leading, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("screenHeader"));
    setFixedHeight(height);

    menu_ = new QToolButton(this);
    // Only the menu kind gets this object name, so a lookup of "menuButton" passes over back and
    // close headers.
    if (leading == Leading::Menu)
        menu_->setObjectName(QStringLiteral("menuButton"));
    menu_->setAccessibleName(leadingName(leading));
    menu_->setToolTip(leadingName(leading));
    menu_->setIcon(leadingIcon(leading));
    menu_->setIconSize(QSize(24, 24));
    menu_->setFixedSize(40, 40);
    menu_->setAutoRaise(true);
    menu_->setCursor(Qt::PointingHandCursor);
    menu_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 20px; background: transparent; }"
                       "QToolButton:pressed { background: rgba(0,0,0,0.08); }"));

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("screenTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setPixelSize(18);
    f.setBold(true);
    title_->setFont(f);
    title_->setStyleSheet(QStringLiteral("color: #1F3A5F; background: transparent;"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(menu_);
    layout->addWidget(title_, 1);
    // The 40 pixels match the button's fixed width, so the stretched title is centred on the whole
    // header rather than on the space right of the button.
    layout->addSpacing(40);
}

void ScreenHeader::setTitle(const QString &title)
{
    title_->setText(title);
}

void ScreenHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // With the fixed height of 52, the line falls on row 51, the last row drawn.
    p.fillRect(QRect(0, height - 1, width(), 1), hairlineColor());
}
