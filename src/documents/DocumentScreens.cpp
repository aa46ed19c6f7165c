#include "documents/DocumentScreens.h"

#include "documents/qrregistry/QrRegistryScreens.h"
#include "platform/ui/Storyboard.h"

void registerDocumentScreens(platform::Storyboard &storyboard)
{
    registerQrRegistryScreens(storyboard);
}
