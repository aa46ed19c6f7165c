#include "NuvTest.h"

#include "platform/app/Clock.h"
#include "platform/web/PdfView.h"

#include <QBuffer>
#include <QNativeGestureEvent>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPointingDevice>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QWheelEvent>

#include <cmath>

using namespace platform;

namespace {

// Two letter pages, the first of text with a red square and under it a line of capitals, whose
// height on screen is that of the text.
QByteArray fixture()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(72);
    QPainter p(&writer);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int y = 60; y < 760; y += 14) {
        if (y < 330 || y > 450)
            p.drawText(
                QPointF(40, y), QStringLiteral("Actividades realizadas en el equipo, línea %1").arg(y));
    }
    p.fillRect(QRectF(300, 360, 24, 24), Qt::red);
    p.drawText(QPointF(300, 410), QStringLiteral("HHHHHHHH"));
    writer.newPage();
    p.drawText(QPointF(40, 60), QStringLiteral("Anexo"));
    return bytes;
}

QImage shot(QWidget &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The red square's rectangle on screen (null while it is not drawn).
QRect marker(const QImage &image)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(line[x]) > 200 && qGreen(line[x]) < 70 && qBlue(line[x]) < 70)
                found |= QRect(x, y, 1, 1);
        }
    }
    return found;
}

// The height in pixel rows of the capitals under the square: the first run of rows with ink below
// the square, across its columns.
int glyphRows(const QImage &image, const QRect &square)
{
    int rows = 0;
    for (int y = square.bottom() + 2; y < image.height(); ++y) {
        bool ink = false;
        for (int x = square.left(); x <= square.right() && x < image.width(); ++x)
            ink = ink || qGray(image.pixel(x, y)) < 140;
        if (ink)
            ++rows;
        else if (rows > 0)
            break;
    }
    return rows;
}

// A view of the marked page as the technician opens it: the page's width fills the view.
struct Shown
{
    PdfView view;
    QRect square;
    int rows = 0;

    bool open(const QByteArray &pdf = fixture())
    {
        view.resize(390, 600);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view) || !view.loadData(pdf))
            return false;
        view.setDisplayMode(PdfView::DisplayMode::SinglePageContinuous);
        view.setAutoScales(true);
        view.setMinScaleFactor(view.scaleFactorForSizeToFit());
        return QTest::qWaitFor([this] {
            const QImage image = shot(view);
            square = marker(image);
            rows = square.isNull() ? 0 : glyphRows(image, square);
            return rows > 0;
        });
    }

    // How many times larger the readable size shows the page than its width does.
    qreal readableRatio() const { return view.readableScaleFactor() / view.scaleFactorForSizeToFit(); }

    // Waits until the square is drawn at `side` pixels (within a pixel) and says where.
    QRect squareOfSide(int side)
    {
        QRect now;
        (void)QTest::qWaitFor([&] {
            now = marker(shot(view));
            return qAbs(now.width() - side) <= 1 && qAbs(now.height() - side) <= 1;
        });
        return now;
    }
};

void ctrlWheel(QWidget &view, QPointF at, int notches)
{
    QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
}

QPointingDevice *touchScreen()
{
    static QPointingDevice *device = QTest::createTouchDevice();
    return device;
}

void tap(QWidget &view, QPoint at)
{
    QTest::touchEvent(&view, touchScreen()).press(0, at);
    QTest::touchEvent(&view, touchScreen()).release(0, at);
}

} // namespace

class TestPdfViewZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { nuvtest::freshDataDir(); }

    // Each way a person zooms enlarges the page, its text with it, about the fingers or the pointer:
    // the place under them stays under them.
    void zoomsAboutThePointer_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<qreal>("ratio"); // 0: from the page's width to the readable size
        QTest::newRow("ctrl and the wheel") << "wheel" << std::pow(1.2, 3);
        QTest::newRow("pinch") << "pinch" << 2.5;
        QTest::newRow("touchpad pinch") << "touchpad" << 1.8;
        QTest::newRow("double click") << "double click" << 0.0;
        QTest::newRow("double tap") << "double tap" << 0.0;
    }

    void zoomsAboutThePointer()
    {
        QFETCH(QString, gesture);
        QFETCH(qreal, ratio);
        Shown shown;
        QVERIFY(shown.open());
        PdfView &view = shown.view;
        const QPoint at = shown.square.center();
        if (ratio == 0)
            ratio = shown.readableRatio();

        if (gesture == "wheel") {
            ctrlWheel(view, at, 3);
        } else if (gesture == "pinch") {
            const QPoint narrow(30, 0);
            const QPoint wide(75, 0);
            QTest::touchEvent(&view, touchScreen()).press(0, at - narrow).press(1, at + narrow);
            QTest::touchEvent(&view, touchScreen()).move(0, at - wide).move(1, at + wide);
            QTest::touchEvent(&view, touchScreen()).release(0, at - wide).release(1, at + wide);
        } else if (gesture == "touchpad") {
            QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                QPointF(at), QPointF(at), view.mapToGlobal(QPointF(at)), 0.8, QPointF());
            QCoreApplication::sendEvent(&view, &pinch);
        } else if (gesture == "double click") {
            QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
        } else {
            tap(view, at);
            tap(view, at);
        }

        const QRect square = shown.squareOfSide(qRound(shown.square.width() * ratio));
        QVERIFY2(qAbs(square.width() - shown.square.width() * ratio) <= 1.5,
            qPrintable(QStringLiteral("%1 -> %2").arg(shown.square.width()).arg(square.width())));
        QVERIFY2((square.center() - at).manhattanLength() <= 3,
            qPrintable(QStringLiteral("%1,%2").arg(square.center().x()).arg(square.center().y())));
        // The text is drawn larger: about as many times taller as the page is wider.
        int rows = 0;
        QTRY_VERIFY2((rows = glyphRows(shot(view), square)) >= shown.rows * ratio * 0.8,
            qPrintable(QStringLiteral("%1 rows -> %2").arg(shown.rows).arg(rows)));

        // The same gesture's opposite (or a second double tap) goes back to the page's width.
        QTest::mouseDClick(&view, Qt::LeftButton, {}, square.center());
        QCOMPARE(shown.squareOfSide(shown.square.width()).size(), shown.square.size());
    }

    // Ctrl with "+" zooms in, with the key event each keyboard sends for it: the keypad's "+", and
    // the main keyboard's, which a US layout gives as a shifted "=" (Ctrl+Shift+=, delivered as
    // "+" with Ctrl and Shift held, or as "=" where the layout is not shift-aware); Ctrl+= does
    // the same. Ctrl+- zooms out again. Without Ctrl, "+" is typed text and zooms nothing.
    void zoomKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qreal>("ratio");
        const int ctrl = Qt::ControlModifier;
        const int shift = Qt::ShiftModifier;
        QTest::newRow("ctrl =") << int(Qt::Key_Equal) << ctrl << 1.2;
        QTest::newRow("ctrl shift = as +") << int(Qt::Key_Plus) << (ctrl | shift) << 1.2;
        QTest::newRow("ctrl shift = as =") << int(Qt::Key_Equal) << (ctrl | shift) << 1.2;
        QTest::newRow("ctrl +, unshifted") << int(Qt::Key_Plus) << ctrl << 1.2;
        QTest::newRow("ctrl keypad +") << int(Qt::Key_Plus) << (ctrl | int(Qt::KeypadModifier)) << 1.2;
        QTest::newRow("shift = alone") << int(Qt::Key_Plus) << shift << 1.0;
    }

    void zoomKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qreal, ratio);
        Shown shown;
        QVERIFY(shown.open());
        PdfView &view = shown.view;
        const qreal fit = view.scaleFactor();

        QTest::keyClick(&view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY2(qAbs(view.scaleFactor() / fit - ratio) < 0.001,
            qPrintable(QStringLiteral("%1 -> %2").arg(fit).arg(view.scaleFactor())));
        // What the technician sees grows with it.
        const QRect square = shown.squareOfSide(qRound(shown.square.width() * ratio));
        QVERIFY(qAbs(square.width() - shown.square.width() * ratio) <= 1.5);

        QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view.scaleFactor(), fit);
    }

    // A page shown larger is rendered again at that size: what the screen shows is the page
    // rendered directly at that scale, not the small page stretched.
    void aZoomedPageIsDrawnSharp()
    {
        Shown shown;
        QVERIFY(shown.open());
        PdfView &view = shown.view;
        QTest::mouseDClick(&view, Qt::LeftButton, {}, shown.square.center());
        const qreal scale = view.readableScaleFactor() * 96.0 / 72.0;

        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(fixture());
        file.flush();
        QPdfDocument document;
        QCOMPARE(document.load(file.fileName()), QPdfDocument::Error::None);
        const QSize size = (document.pagePointSize(0) * scale).toSize();
        QImage direct(size, QImage::Format_RGB32);
        direct.fill(Qt::white);
        {
            QPainter p(&direct);
            p.drawImage(0, 0, document.render(0, size));
        }
        const QRect squareOnPage = marker(direct);
        QVERIFY(!squareOnPage.isNull());

        // How much of the view's page differs from the direct rendering, in thousandths.
        const auto differing = [&](const QImage &screen) {
            const QRect square = marker(screen);
            if (square.size() != squareOnPage.size())
                return 1000;
            const QPoint page = square.topLeft() - squareOnPage.topLeft();
            int compared = 0;
            int different = 0;
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) {
                    const QPoint on(x - page.x(), y - page.y());
                    if (!direct.rect().contains(on))
                        continue;
                    ++compared;
                    different += qAbs(qGray(screen.pixel(x, y)) - qGray(direct.pixel(on))) > 24;
                }
            }
            return compared < screen.width() * screen.height() / 2 ? 1000 : 1000 * different / compared;
        };
        Clock::advance(1000); // the bars that show the view's place fade
        QTRY_COMPARE(differing(shot(view)), 0);

        // The measure tells the two apart: the small page stretched to that size differs.
        const QSize fitted
            = (document.pagePointSize(0) * view.scaleFactorForSizeToFit() * 96.0 / 72.0).toSize();
        const QImage small = document.render(0, fitted);
        QImage stretched(size, QImage::Format_RGB32);
        stretched.fill(Qt::white);
        {
            QPainter p(&stretched);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(), size), small);
        }
        QImage asShown = shot(view);
        {
            QPainter p(&asShown);
            p.drawImage(marker(asShown).topLeft() - squareOnPage.topLeft(), stretched);
        }
        QVERIFY(differing(asShown) > 20);
    }

    // Zoomed in, the page follows a drag of the mouse or of a finger, the wheel and the keys.
    void aZoomedPageMoves_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("mouse drag") << "mouse" << QPoint(-80, -120);
        QTest::newRow("finger drag") << "finger" << QPoint(90, -100);
        QTest::newRow("wheel") << "wheel" << QPoint(0, -60);
        QTest::newRow("arrow key") << "key" << QPoint(0, -40);
    }

    void aZoomedPageMoves()
    {
        QFETCH(QString, how);
        QFETCH(QPoint, moved);
        Shown shown;
        QVERIFY(shown.open());
        PdfView &view = shown.view;
        const QPoint at = shown.square.center();
        QTest::mouseDClick(&view, Qt::LeftButton, {}, at);
        const QRect zoomed = shown.squareOfSide(qRound(shown.square.width() * shown.readableRatio()));
        QVERIFY(!zoomed.isNull());

        if (how == "mouse") {
            QTest::mousePress(&view, Qt::LeftButton, {}, at);
            QTest::mouseMove(&view, at + moved / 2);
            QTest::mouseMove(&view, at + moved);
            QTest::mouseRelease(&view, Qt::LeftButton, {}, at + moved);
        } else if (how == "finger") {
            QTest::touchEvent(&view, touchScreen()).press(0, at);
            QTest::touchEvent(&view, touchScreen()).move(0, at + moved / 2);
            QTest::touchEvent(&view, touchScreen()).move(0, at + moved);
            QTest::touchEvent(&view, touchScreen()).release(0, at + moved);
        } else if (how == "wheel") {
            QWheelEvent wheel(QPointF(at), view.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&view, &wheel);
        } else {
            QTest::keyClick(&view, Qt::Key_Down);
        }
        QTRY_COMPARE(marker(shot(view)).topLeft(), zoomed.topLeft() + moved);
    }

    // No desktop scroll bar: while the pages move, thin bars over their edge show where the view
    // is, and they go a moment after.
    void showsWhereItIsWithThinBarsWhileItMoves()
    {
        Shown shown;
        QVERIFY(shown.open());
        PdfView &view = shown.view;
        for (const QScrollBar *bar : view.findChildren<QScrollBar *>())
            QVERIFY(!bar->isVisible());
        // The column the bar runs down, just inside the right edge.
        const auto darkest = [&view] {
            const QImage image = shot(view);
            int gray = 255;
            for (int y = 0; y < image.height(); ++y)
                gray = qMin(gray, qGray(image.pixel(image.width() - 3, y)));
            return gray;
        };
        const int plain = darkest();

        QTest::keyClick(&view, Qt::Key_PageDown);
        QTRY_VERIFY(darkest() < plain - 20);
        // Thin: a few pixels in from the edge nothing is drawn over the pages.
        const QImage moving = shot(view);
        Clock::advance(1000);
        QTRY_COMPARE(darkest(), plain);
        const QImage still = shot(view);
        for (int y = 0; y < moving.height(); ++y)
            QCOMPARE(moving.pixel(moving.width() - 7, y), still.pixel(still.width() - 7, y));
    }
};

NUV_TEST_MAIN(TestPdfViewZoom)
#include "tst_pdfviewzoom.moc"
