#pragma once

namespace platform {
class Storyboard;
}

// The technician's profile ("Profile") and signature pad ("TechnicianSignature"), and the segues
// that lead into and out of them: from the side menu, sign-in and registration to the profile,
// from the profile and registration to the pad (presented over them), from the pad back to the
// profile in front of the side menu, and from the profile's log-out to sign-in.
void registerAccountScreens(platform::Storyboard &storyboard);
