#pragma once

namespace platform {

// System sounds by number. A desktop has no vibration, so every sound is the desktop's beep; tests
// read what was played.
class SystemSound
{
public:
    // The vibration a phone gives after reading a code.
    static constexpr int vibrate = 4095;

    static void play(int soundId);

    static int playCount();
    static int lastPlayed();
    static void resetCount();
};

} // namespace platform
