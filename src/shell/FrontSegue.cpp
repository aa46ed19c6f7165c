/*
 * Runs a segue whose destination takes the container's front, even from a screen presented over
 * that front.
 */
#include "shell/FrontSegue.h"

#include "platform/app/Log.h"
#include "platform/ui/RevealController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/StoryboardSegue.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

using platform::RevealController;
using platform::StoryboardSegue;
using platform::ViewController;

void performFrontSegue(ViewController *source, const QString &identifier, QObject *sender)
{
    if (!source)
        return;
    // Inside the container, the ordinary segue already does the right thing.
    if (source->revealViewController()) {
        source->performSegue(identifier, sender);
        return;
    }
    // The screen the presentations started from: the first presenter that the container holds.
    ViewController *base = source->presentingViewController();
    // Follows presenters up the chain: a pad presented over a registration form that was presented
    // over a front screen ends at that front screen.
    while (base && !base->revealViewController())
        base = base->presentingViewController();
    const platform::Storyboard *board = source->storyboard();
    const auto definition = board ? board->segueFor(source, identifier) : std::nullopt;
    if (!base || !definition) {
        // Nowhere to put it in front: the ordinary segue does whatever the storyboard says.
        source->performSegue(identifier, sender);
        return;
    }
    ViewController *destination = board->instantiateViewController(definition->destination);
    if (!destination)
        return;
    // prepareForSegue runs while the source is still alive, before anything closes, so it can hand
    // its data to the destination.
    StoryboardSegue segue(identifier, source, destination, sender, definition->kind);
    source->prepareForSegue(segue);

    ViewController *closing = base->presentedViewController();
    // When nothing is presented, or a dismissal is already under way, the new destination is
    // thrown away rather than pushed twice.
    if (!closing || closing->isBeingDismissed()) {
        qCWarning(lcShell) << "segue" << identifier << ": the screens over the side menu are already closing";
        destination->deleteLater();
        return;
    }
    QPointer<RevealController> reveal(base->revealViewController());
    QPointer<ViewController> next(destination);
    // Guarded pointers: if the container or the destination is destroyed during the closing
    // animation, the push is skipped and any orphaned destination is deleted.
    base->dismiss(true, [reveal, next] {
        if (!next)
            return;
        if (reveal)
            reveal->pushFrontViewController(next, true);
        else
            next->deleteLater();
    });
}
