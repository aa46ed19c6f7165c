#pragma once

namespace platform {
class Storyboard;
}

// The screens the side menu leads to and the account road: the side menu and the home screen,
// sign-in ("LoginNavigation", with registration pushed on it), and the menu's four segues, which
// put their destination in front. Areas not built yet get a plain placeholder, and so does the
// profile when no screen is registered for it.
void registerMenuScreens(platform::Storyboard &storyboard);

// Identifiers other screens use to reach these.
namespace menuscreens {
inline constexpr char profile[] = "Profile";
inline constexpr char signature[] = "TechnicianSignature";
} // namespace menuscreens
