/*
 * Tests ProgressRing: values are clamped to 0..1 with NaN taken as 0, the percentage text follows
 * the kept value, the accessible interface reads as a progress bar, valueChanged fires only on
 * real changes, and the centre of the ring paints the same over any background. Each test builds
 * its own ring and checks its accessors directly.
 */
#include "NuvTest.h"

#include "platform/ui/ProgressRing.h"

#include <QAccessible>
#include <QSignalSpy>

#include <limits>

using namespace platform;

class TestProgressRing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueIsKeptInRange_data()
    {
        QTest::addColumn<qreal>("asked");
        QTest::addColumn<qreal>("kept");
        QTest::addColumn<QString>("percentage");
        // Rows map the asked value to the kept one: 3.0 becomes 1.0, -0.5 and NaN become 0.
        QTest::newRow("in range") << 0.45 << 0.45 << "45 %";
        QTest::newRow("complete") << 1.0 << 1.0 << "100 %";
        QTest::newRow("above") << 3.0 << 1.0 << "100 %";
        QTest::newRow("below") << -0.5 << 0.0 << "0 %";
        QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << 0.0 << "0 %";
    }

    void valueIsKeptInRange()
    {
        QFETCH(qreal, asked);
        QFETCH(qreal, kept);
        QFETCH(QString, percentage);
        ProgressRing ring;
        // Starting from 0.2 makes each row, even those ending at 0 or 1, a change of value.
        ring.setValue(0.2);
        ring.setValue(asked);
        QCOMPARE(ring.value(), kept);
        // Without animations the ring shows the value at once.
        QCOMPARE(ring.shownValue(), kept);
        QCOMPARE(ring.percentageText(), percentage);
        // The ring still renders at a clamped value.
        QVERIFY(!ring.grab().isNull());
    }

    void readsAsAProgressBar()
    {
        ProgressRing ring;
        ring.setAccessibleName(QStringLiteral("Servicios del mes"));
        ring.setValue(0.3);
        // Role ProgressBar, the accessible name as its name, and the percentage, here "30 %", as
        // its description.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&ring);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::ProgressBar);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Servicios del mes"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("30 %"));
    }

    void signalsOnlyRealChanges()
    {
        ProgressRing ring;
        QSignalSpy changed(&ring, &ProgressRing::valueChanged);
        ring.setValue(0.5);
        ring.setValue(0.5);
        ring.setValue(7.0);
        ring.setValue(1.0);
        // 0.5 signals, the repeat does not, 7.0 clamps to 1.0 and signals, and 1.0 again equals
        // the kept value: two in all.
        QCOMPARE(changed.count(), 2);
    }

    // The figure reads the same whatever lies under the ring: the disc inside it is the ring's own.
    void theFigureStandsOnItsOwnGround()
    {
        const auto inside = [](const QColor &under) {
            QWidget card;
            card.setAutoFillBackground(true);
            QPalette palette = card.palette();
            palette.setColor(QPalette::Window, under);
            card.setPalette(palette);
            card.resize(120, 120);
            auto *ring = new ProgressRing(&card);
            ring->setFixedSize(120, 120);
            ring->setValue(1.0);
            // Within the track, about the figure "100 %".
            return card.grab().toImage().copy(24, 24, 72, 72);
        };
        // Equal crops over black and white cards show the ring paints its own disc behind the
        // figure.
        QCOMPARE(inside(Qt::black), inside(Qt::white));
    }
};

NUV_TEST_MAIN(TestProgressRing)
#include "tst_progressring.moc"
