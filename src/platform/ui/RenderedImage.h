#pragma once

#include <QImage>

class QWidget;

namespace platform {

// The widget (with its children) drawn into an image of its bounds at the screen's scale. Parts the
// widget leaves unpainted stay transparent, so a pad with a clear background gives the ink alone.
// Each call draws anew; a null widget or an empty one gives a null image.
QImage renderedImage(QWidget *widget);

} // namespace platform
