#pragma once

#include <QColor>
#include <QSize>

namespace platform {

// What a widget shown in a pop-over tells the presenter: the size it wants, the colour of the
// bubble around it and where the arrow goes. Up puts the bubble below its anchor with the arrow on
// top; Down puts it above with the arrow underneath. A widget that does not implement this is
// shown at its size hint, on its palette's window colour, arrow up.
class PopoverContent
{
public:
    enum class ArrowDirection { Up, Down };

    virtual ~PopoverContent() = default;
    virtual QSize contentSize() const = 0;
    virtual QColor popoverBackground() const = 0;
    virtual ArrowDirection arrowDirection() const = 0;
};

} // namespace platform
