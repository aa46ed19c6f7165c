#pragma once

namespace platform {
class Storyboard;
}

// The technician's account: sign-in ("LoginNavigation", with registration pushed on it), the
// profile ("Profile") and the signature pad ("TechnicianSignature"), with every segue that leads
// into them: from the side menu, sign-in and registration to the profile, from the profile and
// registration to the pad (presented over them), from the pad back to the profile in front of the
// side menu, and from the profile's log-out to sign-in.
void registerAccountScreens(platform::Storyboard &storyboard);

namespace accountscreens {
// Screens
inline constexpr char profile[] = "Profile";
inline constexpr char signature[] = "TechnicianSignature";
inline constexpr char signIn[] = "Perfil";
inline constexpr char registration[] = "Registrar";
inline constexpr char loginNavigation[] = "LoginNavigation";
// Segues
inline constexpr char loggedIn[] = "LoggedIn";
inline constexpr char login[] = "Login";
inline constexpr char loggedInReveal[] = "LoggedInReveal";
inline constexpr char toRegistration[] = "Registrar";
inline constexpr char revealProfile[] = "RevealProfile";
inline constexpr char segueToFirma[] = "SegueToFirma";
inline constexpr char toFirma[] = "ToFirma";
inline constexpr char toProfileSignature[] = "toProfileSignature";
inline constexpr char returnLog[] = "ReturnLog";
} // namespace accountscreens
