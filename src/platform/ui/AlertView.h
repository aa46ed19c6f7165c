#pragma once

#include "platform/ui/WindowOverlay.h"

#include <QHash>
#include <QPointer>

#include <functional>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace platform {

class AlertButton;

// The application's alert: an image from the assets, a bold title, a description, optional text
// fields and one or more buttons, on a card in the middle of a dimmed window. It is modal within
// the window it is shown over: nothing below can be clicked or typed into while it is up.
//
// Pressing a button closes the alert first and then runs the button's handler, so a handler finds
// no alert up and may show the next one. An alert made without an owner deletes itself once it
// has closed (after the handler). An alert with an owner is kept for showing again, and goes
// away with its owner. Either way it goes away, without running any handler, when the widget it
// was shown over is destroyed. While up it is a child of the window, so it also ends with the
// window: an owner that may outlive the window keeps it in a QPointer.
class AlertView : public WindowOverlay
{
    Q_OBJECT
public:
    AlertView(const QString &title, const QString &description, const QString &imageName, int alertStyle = 0,
        QObject *owner = nullptr);
    ~AlertView() override;

    // Buttons appear in the order added: side by side up to two, one under another from three.
    AlertButton *addButton(const QString &title, int style = 0, std::function<void()> handler = {});
    // A text field below the description; configure receives it at once.
    QLineEdit *addTextField(const std::function<void(QLineEdit *)> &configure = {});

    // Shows the alert over the window that anyWidgetInTheWindow belongs to.
    void show(QWidget *anyWidgetInTheWindow, bool animated = true);
    // Closes the alert without running any handler.
    void dismiss(bool animated = true);
    bool isShown() const { return isAttached(); }

    QString title() const { return title_; }
    QString description() const { return description_; }
    QString imageName() const { return imageName_; }
    int alertStyle() const { return alertStyle_; }
    QStringList buttonTitles() const;
    QList<AlertButton *> buttons() const { return buttons_; }
    QList<QLineEdit *> textFields() const { return fields_; }

    // What a person does: presses the first enabled button with this title. False when the alert
    // is not shown or has no such enabled button.
    bool pressButton(const QString &title);

    // The alert on top in window (any window when null), or null when none is shown.
    static AlertView *visible(QWidget *window = nullptr);

Q_SIGNALS:
    void closed();

protected:
    void presenterDestroyed() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void press(AlertButton *button);
    void closeAlert(bool animated);
    void placeCard();

    QString title_;
    QString description_;
    QString imageName_;
    int alertStyle_;
    QPointer<QObject> owner_;
    bool owned_;

    QFrame *card_;
    QLabel *imageLabel_;
    QVBoxLayout *fieldsBox_;
    QBoxLayout *buttonsBox_;
    QList<AlertButton *> buttons_;
    QHash<AlertButton *, std::function<void()>> handlers_;
    QList<QLineEdit *> fields_;
};

} // namespace platform
