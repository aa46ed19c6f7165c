#include "shell/LaunchView.h"

#include "common/ScreenHeader.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Theme.h"
#include "shell/home/HomeLook.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

using namespace homelook;

// What the home screen's text decides at rest in a portrait window: the blue card's height (that of
// its name, avatar, caption and phrase), where the avatar stands in it, and the height of the card
// of the day's hint under it.
constexpr int heroHeight = 315;
constexpr int avatarTop = 75;
constexpr int hintHeight = 101;

} // namespace

LaunchView::LaunchView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launchScreen"));
    // Every pixel is its own: nothing under it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LaunchView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int bar = platform::StatusBar::portraitHeight;
    const int header = ScreenHeader::height;

    p.fillRect(rect(), platform::Theme::background());
    p.fillRect(QRect(0, 0, w, bar), platform::StatusBar::backgroundColor());
    p.fillRect(QRect(0, bar, w, header), platform::Theme::surface());
    p.fillRect(QRect(0, bar + header - 1, w, 1), ScreenHeader::hairlineColor());

    const QRectF hero(pageMargin, bar + header + pageTop, w - 2 * pageMargin, heroHeight);
    QLinearGradient blue(hero.topLeft(), hero.bottomRight());
    blue.setColorAt(0, heroStart());
    blue.setColorAt(1, heroEnd());
    QPainterPath heroPath;
    heroPath.addRoundedRect(hero, heroRadius, heroRadius);
    p.fillPath(heroPath, blue);
    p.setPen(Qt::NoPen);
    p.setBrush(platform::Theme::accentTint());
    p.drawEllipse(
        QRectF(hero.center().x() - avatarSize / 2.0, hero.top() + avatarTop, avatarSize, avatarSize));

    const QRectF hint(hero.left(), hero.bottom() + cardGap, hero.width(), hintHeight);
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(platform::Theme::surface());
    p.drawRoundedRect(
        hint.adjusted(0.5, 0.5, -0.5, -0.5), platform::Theme::cardRadius, platform::Theme::cardRadius);
}
