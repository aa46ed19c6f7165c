/*
 * Tests a signature pad widget. Strokes from the mouse or a touch screen are reported to a
 * delegate and as signals, in the order began, drew, ended, and clear adds cleared. It also covers
 * emptiness and ink drawn on a transparent image that stays transparent through rendering and PNG.
 * A background colour appears only when the widget itself is rendered. The widget's accessible
 * role and texts are checked too. The helpers synthesize mouse drags along straight lines and scan
 * an image for any pixel that is not fully transparent.
 */
#include "NuvTest.h"

#include <memory>

#include "platform/ui/RenderedImage.h"
#include "platform/ui/SignaturePad.h"
#include "platform/ui/SignaturePadDelegate.h"

#include <QAccessible>
#include <QBuffer>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace platform;

namespace {

// Records the delegate's events by name, the way a signature screen sees them.
class RecordingDelegate : public SignaturePadDelegate
{
public:
    // In arrival order, unlike collapsed().
    QStringList events;
    void didClear(SignaturePad *) override { events << QStringLiteral("cleared"); }
    void didDraw(SignaturePad *) override { events << QStringLiteral("drew"); }
    void didBegin(SignaturePad *) override { events << QStringLiteral("began"); }
    void didEnd(SignaturePad *) override { events << QStringLiteral("ended"); }

    // Repeated "drew" collapsed into one, since their number depends on the pointer's samples.
    QStringList collapsed() const
    {
        // An entry is kept unless it is "drew" and repeats the last kept one: began, drew, drew,
        // ended becomes began, drew, ended, while repeats of any other event are all kept.
        QStringList out;
        for (const QString &e : events)
            if (out.isEmpty() || out.last() != e || e != QLatin1String("drew"))
                out << e;
        return out;
    }
};

// button is the one that caused the event, buttons the ones held after it; the global position
// uses the widget's current place.
void sendMouse(
    QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent ev(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

// A finger (here: the left mouse button) pressed at the first point, moved through the others and
// lifted at the last.
void drag(QWidget *w, const QList<QPointF> &points, Qt::MouseButton button = Qt::LeftButton)
{
    // The press carries the button both as cause and as held, moves carry it only as held, and the
    // release only as cause. A single point gives a press and a release at that spot, with no
    // move.
    sendMouse(w, QEvent::MouseButtonPress, points.first(), button, button);
    for (int i = 1; i < points.size(); ++i)
        sendMouse(w, QEvent::MouseMove, points[i], Qt::NoButton, button);
    sendMouse(w, QEvent::MouseButtonRelease, points.last(), button, Qt::NoButton);
}

// Returns steps + 1 points, both ends included: from (20, 20) to (200, 100) in 20 steps each point
// is 9 pixels right and 4 down from the last.
QList<QPointF> line(QPointF from, QPointF to, int steps = 20)
{
    QList<QPointF> pts;
    for (int i = 0; i <= steps; ++i)
        pts << from + (to - from) * (qreal(i) / steps);
    return pts;
}

bool anyInk(const QImage &image)
{
    // Converting first lets qAlpha read every pixel the same way, whatever format the pad's image
    // uses; the scan stops at the first inked pixel.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

class TestSignaturePad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dragThenClearReportsEventsInOrder()
    {
        SignaturePad pad;
        pad.resize(300, 150);
        RecordingDelegate delegate;
        pad.setDelegate(&delegate);
        QSignalSpy began(&pad, &SignaturePad::strokeBegan);
        QSignalSpy drew(&pad, &SignaturePad::drawn);
        QSignalSpy ended(&pad, &SignaturePad::strokeEnded);
        QSignalSpy cleared(&pad, &SignaturePad::cleared);

        // The press alone reports began and leaves the pad drawing.
        sendMouse(&pad, QEvent::MouseButtonPress, QPointF(20, 20), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(delegate.events, QStringList { "began" });
        QVERIFY(pad.isDrawing());
        // mid(1) skips the first point, which the press already used.
        for (const QPointF &p : line(QPointF(20, 20), QPointF(200, 100)).mid(1))
            sendMouse(&pad, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        sendMouse(&pad, QEvent::MouseButtonRelease, QPointF(200, 100), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(delegate.collapsed(), (QStringList { "began", "drew", "ended" }));
        // Many moves give many drawn signals, but one stroke gives one began and one ended.
        QVERIFY(drew.count() > 1);
        QCOMPARE(began.count(), 1);
        QCOMPARE(ended.count(), 1);

        pad.clear();
        QCOMPARE(delegate.collapsed(), (QStringList { "began", "drew", "ended", "cleared" }));
        QCOMPARE(cleared.count(), 1);
    }

    void touchDrawsLikeTheMouse()
    {
        SignaturePad pad;
        pad.resize(300, 150);
        // Touch events need the widget shown and exposed.
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        RecordingDelegate delegate;
        pad.setDelegate(&delegate);
        // The test owns the device it makes (the sanitizer build reports it otherwise).
        std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
        QPointingDevice *screen = device.get();
        QTest::touchEvent(&pad, screen).press(0, QPoint(30, 30));
        QTest::touchEvent(&pad, screen).move(0, QPoint(80, 60));
        QTest::touchEvent(&pad, screen).move(0, QPoint(140, 90));
        QTest::touchEvent(&pad, screen).release(0, QPoint(140, 90));
        QCOMPARE(delegate.collapsed(), (QStringList { "began", "drew", "ended" }));
        QVERIFY(!pad.isEmpty());
        // (80, 60) is a sample of the touch path, so it must be inked.
        QVERIFY(qAlpha(pad.signatureImage().pixel(80, 60)) > 0);
    }

    void emptiness_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        // Stored as int and cast back to Qt::MouseButton when used.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("drag") << line(QPointF(10, 10), QPointF(100, 40)) << int(Qt::LeftButton) << false
                              << QStringList { "began", "drew", "ended" };
        // A tap is a dot on paper; it is ink, and the screen that waits for "drew" must hear it.
        QTest::newRow("tap leaves a dot") << QList<QPointF> { QPointF(50, 50) } << int(Qt::LeftButton)
                                          << false << QStringList { "began", "drew", "ended" };
        // A right-button drag leaves no ink and reports nothing at all.
        QTest::newRow("right button draws nothing")
            << line(QPointF(10, 10), QPointF(100, 40)) << int(Qt::RightButton) << true << QStringList {};
    }

    void emptiness()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(int, button);
        QFETCH(bool, empty);
        QFETCH(QStringList, events);
        SignaturePad pad;
        pad.resize(200, 100);
        RecordingDelegate delegate;
        pad.setDelegate(&delegate);
        QVERIFY(pad.isEmpty());
        drag(&pad, points, Qt::MouseButton(button));
        QCOMPARE(pad.isEmpty(), empty);
        QCOMPARE(delegate.collapsed(), events);
        // The image agrees with isEmpty, and after clear both are empty.
        QCOMPARE(anyInk(pad.signatureImage()), !empty);
        pad.clear();
        QVERIFY(pad.isEmpty());
        QVERIFY(!anyInk(pad.signatureImage()));
    }

    // A clear in mid-stroke ends the stroke: ended comes before cleared. The later move and
    // release add nothing, and the raw list shows exactly one drew.
    void clearDuringStrokeKeepsEventsPaired()
    {
        SignaturePad pad;
        pad.resize(200, 100);
        RecordingDelegate delegate;
        pad.setDelegate(&delegate);
        sendMouse(&pad, QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&pad, QEvent::MouseMove, QPointF(60, 40), Qt::NoButton, Qt::LeftButton);
        pad.clear();
        // The finger goes on moving and lifts after the clear: nothing more is drawn.
        sendMouse(&pad, QEvent::MouseMove, QPointF(90, 60), Qt::NoButton, Qt::LeftButton);
        sendMouse(&pad, QEvent::MouseButtonRelease, QPointF(90, 60), Qt::LeftButton, Qt::NoButton);
        QCOMPARE(delegate.events, (QStringList { "began", "drew", "ended", "cleared" }));
        QVERIFY(pad.isEmpty());
        QVERIFY(!pad.isDrawing());
    }

    void signatureImageIsInkOnTransparency()
    {
        // The pad sits in a white card through a layout, so the card's background lies under it
        // when the window is drawn.
        QWidget card;
        card.setAutoFillBackground(true);
        card.setStyleSheet(QStringLiteral("background: white"));
        auto *layout = new QVBoxLayout(&card);
        auto *pad = new SignaturePad(&card);
        layout->addWidget(pad);
        card.resize(320, 180);
        card.show();
        pad->setStrokeColor(QColor(0, 0, 200));
        pad->setStrokeWidth(4);
        // rect().topLeft() is (0, 0), so the stroke runs from (20, 30) to (220, 30), and its
        // middle is at (120, 30).
        const QPointF a = pad->rect().topLeft() + QPointF(20, 30);
        const QPointF b = a + QPointF(200, 0);
        drag(pad, line(a, b));

        const QImage sig = pad->signatureImage();
        // The image is in device pixels, the pad's size scaled by its device pixel ratio.
        QCOMPARE(sig.size(), pad->size() * pad->devicePixelRatio());
        QVERIFY(sig.hasAlphaChannel());
        QCOMPARE(qAlpha(sig.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(sig.pixel(sig.width() - 1, sig.height() - 1)), 0);
        const QRgb ink = sig.pixel(a.toPoint() + QPoint(100, 0));
        QCOMPARE(qAlpha(ink), 255);
        // Checks the ink is strongly blue and weak in red, rather than the exact stroke colour.
        QVERIFY(qBlue(ink) > 150 && qRed(ink) < 60);

        // Drawn through the view, the pad keeps its clear background even on a white card.
        const QImage shown = renderedImage(pad);
        QCOMPARE(shown.size(), sig.size());
        QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(shown.pixel(a.toPoint() + QPoint(100, 0))), 255);

        // And it stays so through PNG, the form it is stored in.
        QByteArray png;
        // The PNG is written into the png byte array.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(shown.save(&buffer, "PNG"));
        QImage back;
        QVERIFY(back.loadFromData(png, "PNG"));
        // (5, 5) is far from the stroke, so it must stay transparent after loading back.
        QCOMPARE(qAlpha(back.pixel(5, 5)), 0);
        QCOMPARE(qAlpha(back.pixel(a.toPoint() + QPoint(100, 0))), 255);
    }

    void renderedImageOfNothing()
    {
        // Both no widget and a zero-sized widget give a null image.
        QVERIFY(renderedImage(nullptr).isNull());
        QWidget zero;
        zero.resize(0, 0);
        QVERIFY(renderedImage(&zero).isNull());
    }

    // A white background shows when the widget is rendered, but the signature image stays
    // transparent.
    void backgroundColourIsPartOfTheViewOnly()
    {
        SignaturePad pad;
        pad.resize(100, 60);
        pad.setBackgroundColor(Qt::white);
        QCOMPARE(qAlpha(renderedImage(&pad).pixel(2, 2)), 255);
        QCOMPARE(qAlpha(pad.signatureImage().pixel(2, 2)), 0);
    }

    void accessibleRoleAndName()
    {
        SignaturePad pad;
        // The same interface is read before and after drawing, and its description follows the
        // pad's state.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&pad);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Canvas);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Área de firma"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Sin firma"));
        pad.resize(100, 60);
        drag(&pad, line(QPointF(5, 5), QPointF(80, 40)));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Con firma"));
    }
};

NUV_TEST_MAIN(TestSignaturePad)
#include "tst_signaturepad.moc"
