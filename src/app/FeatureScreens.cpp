#include "platform/ui/Storyboard.h"
#include "shell/MainStoryboard.h"

#include <QtGlobal>

// The entry of the library that holds the features' screens: the application loads it, and calls
// this, the first time one of those screens is asked for.
extern "C" Q_DECL_EXPORT void nuvappRegisterFeatureScreens(platform::Storyboard &storyboard)
{
    registerFeatureScreens(storyboard);
}
