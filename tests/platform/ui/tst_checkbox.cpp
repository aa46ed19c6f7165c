/*
 * Checks CheckBox as a person taps it, as code sets it and as a screen reader sees it. A tap
 * anywhere on its row, text included, toggles it while enabled; tickProgress follows the check
 * state whoever sets it; and its accessible role, name, state and actions are those of a standard
 * check box. Accessibility actions emit clicked just as a tap does, and do nothing while the box
 * is disabled.
 */
#include "NuvTest.h"

#include "platform/ui/CheckBox.h"

#include <QAccessible>
#include <QSignalSpy>

using namespace platform;

class TestCheckBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toggles_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<bool>("checked");
        // The text beside the box is part of the target, as a finger expects.
        QTest::newRow("tap on the box") << true << QPoint(12, 16) << true;
        QTest::newRow("tap on the text") << true << QPoint(120, 16) << true;
        QTest::newRow("disabled") << false << QPoint(12, 16) << false;
    }

    void toggles()
    {
        QFETCH(bool, enabled);
        QFETCH(QPoint, at);
        QFETCH(bool, checked);
        CheckBox box(QStringLiteral("Preventivo"));
        box.resize(200, 32);
        box.setEnabled(enabled);
        box.show();
        QSignalSpy toggled(&box, &QAbstractButton::toggled);
        QTest::mouseClick(&box, Qt::LeftButton, {}, at);
        QCOMPARE(box.isChecked(), checked);
        // A disabled box neither toggles nor emits toggled.
        QCOMPARE(toggled.count(), checked ? 1 : 0);
        QCOMPARE(box.tickProgress(), checked ? 1.0 : 0.0);
        // grab paints the widget, so drawing in the resulting state runs at least once.
        QVERIFY(!box.grab().isNull());
    }

    void setByTheProgramDrawsTheTick()
    {
        CheckBox box(QStringLiteral("Diagnóstico"));
        box.setChecked(true);
        QCOMPARE(box.tickProgress(), 1.0);
        box.setChecked(false);
        QCOMPARE(box.tickProgress(), 0.0);
        // The middle state of a three-state box draws its dash too.
        box.setCheckState(Qt::PartiallyChecked);
        // PartiallyChecked counts as drawn, giving the same 1.0 as checked.
        QCOMPARE(box.tickProgress(), 1.0);
    }

    void screenReaderHearsRoleNameAndState()
    {
        CheckBox box(QStringLiteral("Correctivo"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Correctivo"));
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->state().checked);
        box.setChecked(true);
        QVERIFY(iface->state().checked);
    }

    // What a screen reader does to a box is a tap: whoever listens for taps hears it.
    void screenReaderActionIsATap_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    }
    void screenReaderActionIsATap()
    {
        QFETCH(QString, action);
        CheckBox box(QStringLiteral("Otro"));
        QList<bool> taps;
        // Records the checked value each clicked signal carries: true for the first action, false
        // for the second.
        connect(&box, &QAbstractButton::clicked, &box, [&taps](bool checked) { taps << checked; });
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(iface && iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(action));
        iface->actionInterface()->doAction(action);
        // QTRY because the action may be delivered through the event loop.
        QTRY_COMPARE(taps, QList<bool> { true });
        QVERIFY(box.isChecked() && iface->state().checked);
        iface->actionInterface()->doAction(action);
        QTRY_COMPARE(taps, (QList<bool> { true, false }));
        // Once disabled, the action neither toggles the box nor emits clicked, so taps stays at
        // two.
        box.setEnabled(false);
        iface->actionInterface()->doAction(action);
        QVERIFY(!box.isChecked());
        QCOMPARE(taps.size(), 2);
    }
};

NUV_TEST_MAIN(TestCheckBox)
#include "tst_checkbox.moc"
