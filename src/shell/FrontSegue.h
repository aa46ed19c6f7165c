#pragma once

#include <QString>

class QObject;

namespace platform {
class ViewController;
}

// Performs a segue that puts its destination in front of the side-menu container, also from a
// screen presented over the container's front (the signature pad, a registration form): there
// the presented screens are closed first and the destination takes the front once they are gone.
// From a screen inside the container it is a plain performSegue.
void performFrontSegue(platform::ViewController *source, const QString &identifier, QObject *sender);
