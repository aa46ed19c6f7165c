/*
 * Checks that applyCardShadow turns a widget into a white card with a soft black drop shadow,
 * however its corners were rounded, and that applying it twice or to no widget at all does no
 * harm.
 */
#include "NuvTest.h"

#include "common/ApplyCardShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>

class TestApplyCardShadow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whiteCardWithSoftShadow_data()
    {
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<qreal>("cornerRadius");
        QTest::addColumn<bool>("filled");
        // Only the square view is expected to fill its own background; in both rounded rows
        // autoFillBackground stays off.
        QTest::newRow("plain view") << QString() << 0.0 << true;
        QTest::newRow("rounded by a property") << QString() << 10.0 << false;
        QTest::newRow("rounded by its style sheet") << QString("border-radius: 10px;") << 0.0 << false;
    }
    void whiteCardWithSoftShadow()
    {
        QFETCH(QString, styleSheet);
        QFETCH(qreal, cornerRadius);
        QFETCH(bool, filled);
        QWidget view;
        view.setStyleSheet(styleSheet);
        if (cornerRadius > 0)
            view.setProperty("cornerRadius", cornerRadius);
        applyCardShadow(&view);

        QCOMPARE(view.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(view.autoFillBackground(), filled);
        auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(view.graphicsEffect());
        QVERIFY(shadow);
        // An alpha of 102 out of 255 is 40 percent black, and the zero offset centres the shadow
        // under the card.
        QCOMPARE(shadow->color(), QColor(0, 0, 0, 102));
        QCOMPARE(shadow->offset(), QPointF(0, 0));
        QCOMPARE(shadow->blurRadius(), 3.0);
        // The corners stay what they were made.
        QCOMPARE(view.property("cornerRadius").toReal(), cornerRadius);
        QCOMPARE(view.styleSheet(), styleSheet);
    }

    void repeatingKeepsOneShadow()
    {
        QWidget view;
        applyCardShadow(&view);
        auto *first = view.graphicsEffect();
        applyCardShadow(&view);
        // The second call must keep the effect already installed rather than set a new one, so the
        // pointer stays the same.
        QCOMPARE(view.graphicsEffect(), first);
        applyCardShadow(nullptr); // nothing to do, nothing breaks
    }
};

NUV_TEST_MAIN(TestApplyCardShadow)
#include "tst_applycardshadow.moc"
