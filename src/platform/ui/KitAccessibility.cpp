#include "platform/ui/KitAccessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QWidget>

namespace platform {
namespace {

// A button that holds a state (a check box, a switch, a tab of a menu), as a screen reader sees
// it. Its action is a tap: Qt's own toggles the state behind the widget's back, so whatever the
// tap does beyond the state (show the field that belongs to a box, turn the page of a menu) would
// not happen for a person who cannot see the screen.
class StateButtonAccessible : public QAccessibleWidget
{
public:
    explicit StateButtonAccessible(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::CheckBox)
    { }

    QAccessible::Role role() const override
    {
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const QAbstractButton *b = button();
        state.checkable = b->isCheckable();
        state.checked = b->isChecked();
        if (auto *box = qobject_cast<const QCheckBox *>(b))
            state.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        state.pressed = b->isDown();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        QString str;
        if (t == QAccessible::Name) {
            str = widget()->accessibleName();
            if (str.isEmpty())
                str = QString(button()->text()).remove(QLatin1Char('&'));
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names << QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (!widget()->isEnabled())
            return;
        if (actionName == toggleAction() || actionName == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }
};

QAccessibleInterface *kitFactory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (className == QLatin1String("platform::SignaturePad"))
        return new QAccessibleWidget(widget, QAccessible::Canvas);
    if (className == QLatin1String("platform::ProgressRing"))
        return new QAccessibleWidget(widget, QAccessible::ProgressBar);
    // Qt's own factory answers first for Qt's classes, so the kit's state buttons are kit classes.
    if (className.startsWith(QLatin1String("platform::"))) {
        auto *button = qobject_cast<QAbstractButton *>(object);
        if (button && button->isCheckable())
            return new StateButtonAccessible(button);
    }
    return nullptr;
}

} // namespace

void KitAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitFactory);
        return true;
    }();
    (void)installed;
}

} // namespace platform
