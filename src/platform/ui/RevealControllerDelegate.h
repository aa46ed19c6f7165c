#pragma once

namespace platform {

class RevealController;

// Where the side-menu container's front screen rests: Left covers the menu, Right shows it.
enum class FrontViewPosition { Left, Right };

inline const char *positionName(FrontViewPosition position)
{
    return position == FrontViewPosition::Right ? "FrontViewPositionRight" : "FrontViewPositionLeft";
}

// Told when the front screen has come to rest at a new position (after its animation).
class RevealControllerDelegate
{
public:
    virtual ~RevealControllerDelegate() = default;
    virtual void didMoveToPosition(RevealController *controller, FrontViewPosition position) = 0;
};

} // namespace platform
