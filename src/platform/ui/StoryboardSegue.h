#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QString>

namespace platform {

// How a segue shows its destination.
enum class SegueKind {
    Show, // pushed when the source is in a navigation stack, presented otherwise
    Push, // same as Show; says what the storyboard means
    Modal, // presented full screen by the source
    RevealFront, // replaces the side-menu container's front screen, animated
};

// One run of a segue: what prepareForSegue sees, then perform() shows the destination.
class StoryboardSegue
{
public:
    StoryboardSegue(const QString &identifier, ViewController *source, ViewController *destination,
        QObject *sender, SegueKind kind);

    QString identifier() const { return identifier_; }
    ViewController *source() const { return source_; }
    ViewController *destination() const { return destination_; }
    QObject *sender() const { return sender_; }
    SegueKind kind() const { return kind_; }

    // Shows the destination. When there is nowhere to show it (no side-menu container for a
    // RevealFront segue), the destination is dropped and the failure logged.
    void perform() const;

private:
    QString identifier_;
    QPointer<ViewController> source_;
    QPointer<ViewController> destination_;
    QPointer<QObject> sender_;
    SegueKind kind_;
};

} // namespace platform
