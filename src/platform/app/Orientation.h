#pragma once

namespace platform {

// How the device is held. Values are the ones screens pass around as plain integers: 3 is the
// device turned with its top to the left, which shows the interface in landscape right.
enum class DeviceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
};

// How the interface is drawn. Landscape is named after where the interface's top ends up, so the
// device's LandscapeLeft shows InterfaceOrientation::LandscapeRight and the other way round.
enum class InterfaceOrientation : int {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// A set of interface orientations, one bit per orientation (bit = 1 << orientation).
namespace OrientationMask {
constexpr unsigned Portrait = 2;
constexpr unsigned PortraitUpsideDown = 4;
constexpr unsigned LandscapeRight = 8;
constexpr unsigned LandscapeLeft = 16;
constexpr unsigned Landscape = LandscapeRight | LandscapeLeft;
constexpr unsigned All = 30;
} // namespace OrientationMask

constexpr unsigned maskOf(InterfaceOrientation o)
{
    return o == InterfaceOrientation::Unknown ? 0u : 1u << static_cast<int>(o);
}

constexpr bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeRight || o == InterfaceOrientation::LandscapeLeft;
}

// The interface orientation that follows the device, Unknown when the device gives none.
constexpr InterfaceOrientation interfaceOrientationFor(DeviceOrientation d)
{
    switch (d) {
    case DeviceOrientation::Portrait:
        return InterfaceOrientation::Portrait;
    case DeviceOrientation::PortraitUpsideDown:
        return InterfaceOrientation::PortraitUpsideDown;
    case DeviceOrientation::LandscapeLeft:
        return InterfaceOrientation::LandscapeRight;
    case DeviceOrientation::LandscapeRight:
        return InterfaceOrientation::LandscapeLeft;
    default:
        return InterfaceOrientation::Unknown;
    }
}

} // namespace platform
