#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform {

class NavigationController;
class RevealController;
class Storyboard;
class StoryboardSegue;

// A screen. The controller is its own view: build the widgets in loadView() or viewDidLoad(),
// which run once, lazily, before the screen first appears (or when view() is first asked for);
// the constructor should only set plain fields, so that a segue's preparation comes first.
//
// Appearance: viewWillAppear/viewDidAppear and viewWillDisappear/viewDidDisappear run whenever
// the screen becomes visible or covered: as a window's root, pushed or popped in a navigation
// stack, in front of a side-menu container, presented or revealed by a dismissal, and forwarded
// to child controllers. The "did" steps always run later, from the event loop.
//
// Ownership: a container or presentation owns the screens it holds. A screen it lets go (popped,
// dismissed, replaced in front of the side menu) is deleted once its transition has finished,
// unless keepAlive() was called for it with an owner that still lives.
class ViewController : public QWidget
{
    Q_OBJECT
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QWidget *parent = nullptr);
    ~ViewController() override;

    // The view, loaded if it was not yet.
    QWidget *view();
    bool isViewLoaded() const { return loaded_; }
    void loadViewIfNeeded();

    QString title() const { return title_; }
    void setTitle(const QString &title);

    // The storyboard this screen came from, else its parent's.
    const Storyboard *storyboard() const;
    QString storyboardIdentifier() const { return storyboardId_; }
    void setStoryboard(const Storyboard *storyboard, const QString &identifier);

    // Containment.
    ViewController *parentViewController() const { return parent_; }
    QList<ViewController *> childViewControllers() const;
    // Adds child as a child controller (its widget becomes this view's child unless the caller
    // already placed it somewhere inside). If this screen is on view, the child appears too.
    void addChild(ViewController *child);
    // Ends the relationship; the child disappears if it was on view. The widget stays where it
    // is, so its owner is unchanged.
    void removeFromParent();

    // Presentation (always full screen: the covered screen disappears).
    ViewController *presentingViewController() const;
    ViewController *presentedViewController() const { return presented_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    void present(ViewController *controller, bool animated, std::function<void()> completion = {});
    // Called on a presenting screen: closes what it presented and everything above it at once.
    // Called on a presented screen: asks its presenter to close it. Anything else, including a
    // screen already closed or closing, does nothing and the completion does not run.
    void dismiss(bool animated, std::function<void()> completion = {});

    NavigationController *navigationController() const;
    // The side-menu container holding this screen (this one included), or null.
    RevealController *revealViewController() const;

    // Segues come from this screen's storyboard, looked up by the screen's storyboard
    // identifier and then by its class names. The destination is new on every call and
    // prepareForSegue runs before anything of the destination's view is loaded. An unknown
    // identifier is logged and does nothing.
    void performSegue(const QString &identifier, QObject *sender);
    virtual void prepareForSegue(const StoryboardSegue &segue);

    // Asks the application delegate for the allowed orientations of the main window and turns
    // the interface to the device orientation, or to an allowed one when that is refused.
    static void attemptRotationToDeviceOrientation();

    // Life cycle. Overrides need not call these (they do nothing here).
    virtual void loadView();
    virtual void viewDidLoad();
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    AppearanceState appearanceState() const { return state_; }
    bool isOnView() const
    {
        return state_ == AppearanceState::Appearing || state_ == AppearanceState::Appeared;
    }
    // For containers: the will-step now, the did-step at endAppearanceTransition().
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    void keepAlive(QObject *owner);
    // Called by whatever held the screen once it is let go.
    void relinquish();

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    // The children that appear and disappear with this screen. All children by default;
    // containers answer only the ones on view.
    virtual QList<ViewController *> childrenForAppearance() const;
    // Relationship only, for containers that run the appearance steps themselves.
    void adoptChild(ViewController *child);
    void releaseChild(ViewController *child);

    void showEvent(QShowEvent *event) override;

private:
    ViewController *presentationRoot();
    QWidget *presentationHost();
    bool hasLiveKeeper() const;

    bool loaded_ = false;
    AppearanceState state_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    QString title_;
    const Storyboard *storyboard_ = nullptr;
    QString storyboardId_;
    QPointer<ViewController> parent_;
    QList<QPointer<ViewController>> children_;
    QPointer<ViewController> presenting_;
    QPointer<ViewController> presented_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    QList<QPointer<QObject>> keepers_;
};

} // namespace platform
