#include "documents/DocumentScreens.h"

#include "platform/ui/Storyboard.h"

void registerDocumentScreens(platform::Storyboard &storyboard)
{
    Q_UNUSED(storyboard)
}
