#pragma once

#include "platform/ui/WindowOverlay.h"

#include <functional>
#include <vector>

class QBoxLayout;
class QFrame;
class QPushButton;

namespace platform {

// The platform's own plain alert: a title, a message and actions, nothing of the application's
// look. It is modal within its window like AlertView; an action closes it and then runs its
// handler. It deletes itself once closed.
class SystemAlert : public WindowOverlay
{
    Q_OBJECT
public:
    enum class ActionStyle { Default, Cancel, Destructive };

    SystemAlert(const QString &title, const QString &message);
    ~SystemAlert() override;

    QPushButton *addAction(
        const QString &title, ActionStyle style = ActionStyle::Default, std::function<void()> handler = {});

    void show(QWidget *anyWidgetInTheWindow, bool animated = true);
    void dismiss(bool animated = true);
    bool isShown() const { return isAttached(); }

    QString title() const { return title_; }
    QString message() const { return message_; }
    QStringList actionTitles() const;
    ActionStyle actionStyle(const QString &title) const;

    // Presses the first action with this title; false when not shown or there is none.
    bool pressButton(const QString &title);

    static SystemAlert *visible(QWidget *window = nullptr);

protected:
    void presenterDestroyed() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Action
    {
        QPushButton *button;
        ActionStyle style;
        std::function<void()> handler;
    };

    void press(QPushButton *button);
    void relayoutActions();
    void placeCard();

    QString title_;
    QString message_;
    QFrame *card_;
    QBoxLayout *actionsBox_;
    std::vector<Action> actions_;
};

} // namespace platform
