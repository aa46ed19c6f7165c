#pragma once

#include <QColor>

// The home screen's page measures and its blue card, which the launch screen's picture of the home
// screen draws too: a change here moves both.
namespace homelook {

// The page's margin at the sides and at the top and bottom, and the gap between its cards.
constexpr int pageMargin = 20;
constexpr int pageTop = 24;
constexpr int cardGap = 18;
// The blue card: its corners and the two ends of its diagonal gradient.
constexpr int heroRadius = 18;
inline QColor heroStart()
{
    return QColor(0x1E, 0x6F, 0xD9);
}
inline QColor heroEnd()
{
    return QColor(0x1F, 0x3A, 0x5F);
}
constexpr int avatarSize = 124;

} // namespace homelook
