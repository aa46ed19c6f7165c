/*
 * Carries one run of a segue, holding source, destination and sender through QPointer, and
 * perform() picks how to show the destination from its kind and from the containers around the
 * source.
 */
#include "platform/ui/StoryboardSegue.h"

#include "platform/app/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/ViewController.h"

namespace platform {

StoryboardSegue::StoryboardSegue(const QString &identifier, ViewController *source,
    ViewController *destination, QObject *sender, SegueKind kind)
    : identifier_(identifier)
    , source_(source)
    , destination_(destination)
    , sender_(sender)
    , kind_(kind)
{ }

void StoryboardSegue::perform() const
{
    // The QPointers read null once their object is destroyed, so a destination gone before
    // perform() leaves nothing to do.
    if (!destination_)
        return;
    if (!source_) {
        // Without a source nothing can show the destination, so it is scheduled for deletion
        // instead of being kept.
        destination_->deleteLater();
        return;
    }
    switch (kind_) {
    case SegueKind::Show:
    case SegueKind::Push:
        // Show and Push fall back to a presentation when the source is not in a navigation stack.
        if (NavigationController *nav = source_->navigationController()) {
            nav->pushViewController(destination_, true);
            return;
        }
        source_->present(destination_, true);
        return;
    case SegueKind::Modal:
        source_->present(destination_, true);
        return;
    case SegueKind::RevealFront:
        if (RevealController *reveal = source_->revealViewController()) {
            reveal->pushFrontViewController(destination_, true);
            return;
        }
        qCWarning(lcUi) << "segue" << identifier_ << ": no side-menu container holds the source";
        destination_->deleteLater();
        return;
    }
}

} // namespace platform
