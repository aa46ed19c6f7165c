#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Keeps a widget covering its parent as the parent resizes (a screen inside its container, a
// presented screen over the window). Moving the widget (a slide) is left alone.
class FillParent : public QObject
{
    Q_OBJECT
public:
    static void pin(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FillParent(QWidget *widget);
    QPointer<QWidget> widget_;
};

} // namespace platform
