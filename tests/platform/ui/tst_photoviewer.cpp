/*
 * Tests the full-window photo viewer that PhotoViewer::present opens over the window holding a
 * given widget: start index, paging, closing and teardown. Each test builds a Screen, a shown
 * phone-sized window with a button underneath, presents synthetic photos and reads the index label
 * and named tool buttons. While up, the viewer must cover the whole window, swallow clicks meant
 * for the button below and be reported by PhotoViewer::visible. After dismissal, or when the
 * presenting widget is destroyed, it must emit dismissed once and delete itself, which the tests
 * watch through QPointer.
 */
#include "NuvTest.h"

#include "platform/ui/PhotoViewer.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

using platform::PhotoViewer;

namespace {

QList<QImage> photos(int n)
{
    QList<QImage> out;
    for (int i = 0; i < n; ++i) {
        QImage image(60, 40, QImage::Format_RGB32);
        // Hue steps of 50 give each photo its own colour, and rebuilding the list yields equal
        // images, so photos(3).at(1) can be compared with the shown one.
        image.fill(QColor::fromHsv(i * 50, 200, 200));
        out << image;
    }
    return out;
}

struct Screen
{
    // Destroyed at the end of each test together with its child button.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPushButton *below = new QPushButton(QStringLiteral("Fotos"), window.get());

    Screen()
    {
        window->resize(390, 844);
        window->show();
    }
};

QToolButton *button(PhotoViewer *viewer, const QString &name)
{
    return viewer->findChild<QToolButton *>(name);
}

QString shownIndex(PhotoViewer *viewer)
{
    // Text such as "2 de 5": one-based position, then the total.
    return viewer->findChild<QLabel *>(QStringLiteral("indexLabel"))->text();
}

} // namespace

class TestPhotoViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The start index is clamped: 9 with five photos shows the last, -3 shows the first.
    void opens_coveringTheWindowAtTheStartIndex_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("label");
        QTest::newRow("first") << 0 << QStringLiteral("1 de 5");
        QTest::newRow("second") << 1 << QStringLiteral("2 de 5");
        QTest::newRow("past the end is the last") << 9 << QStringLiteral("5 de 5");
        QTest::newRow("negative is the first") << -3 << QStringLiteral("1 de 5");
    }
    void opens_coveringTheWindowAtTheStartIndex()
    {
        QFETCH(int, start);
        QFETCH(QString, label);
        Screen s;
        // QPointer lets later checks see whether the viewer has deleted itself.
        QPointer<PhotoViewer> viewer = PhotoViewer::present(photos(5), start, s.below, false);
        QVERIFY(viewer);
        QVERIFY(viewer->isShown());
        QCOMPARE(PhotoViewer::visible(s.window.get()), viewer.data());
        // The viewer fills the window, here 390x844.
        QCOMPARE(viewer->geometry(), s.window->rect());
        QCOMPARE(shownIndex(viewer), label);

        QSignalSpy clicked(s.below, &QPushButton::clicked);
        QTest::mouseClick(s.below, Qt::LeftButton);
        // The viewer covers the button, so the click never reaches it.
        QCOMPARE(clicked.count(), 0);
        viewer->dismiss(false);
    }

    void nothingToShow_presentsNothing()
    {
        Screen s;
        // An empty list, a list holding only a null image and a missing presenter each yield null,
        // and nothing becomes visible.
        QVERIFY(!PhotoViewer::present({}, 0, s.below, false));
        QVERIFY(!PhotoViewer::present({ QImage() }, 0, s.below, false));
        QVERIFY(!PhotoViewer::present(photos(2), 0, nullptr, false));
        QVERIFY(!PhotoViewer::visible());
    }

    void pages_byButtonsKeysAndSwipes()
    {
        Screen s;
        QPointer<PhotoViewer> viewer = PhotoViewer::present(photos(3), 0, s.below, false);
        // Five changes are expected: next button, Right key, rightward drag, leftward drag, Left
        // key; the refused moves at the last photo and the rejected drags add none.
        QSignalSpy paged(viewer.data(), &PhotoViewer::currentIndexChanged);
        auto *previous = button(viewer, QStringLiteral("previousButton"));
        auto *next = button(viewer, QStringLiteral("nextButton"));
        QVERIFY(!previous->isEnabled());

        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(shownIndex(viewer), QStringLiteral("2 de 3"));
        QCOMPARE(viewer->currentImage(), photos(3).at(1));
        QVERIFY(previous->isEnabled());

        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->currentIndex(), 2);
        QVERIFY(!next->isEnabled());
        // At the last photo showNext() returns false and the index stays 2.
        QVERIFY(!viewer->showNext());
        QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(viewer->currentIndex(), 2);

        // A drag to the right brings back the previous photo; a short or mostly vertical one does not.
        const QPoint mid = viewer->rect().center();
        QTest::mousePress(viewer, Qt::LeftButton, {}, mid);
        // +120 px across and 10 down: long and mostly horizontal, so back to index 1.
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, mid + QPoint(120, 10));
        QCOMPARE(viewer->currentIndex(), 1);
        QTest::mousePress(viewer, Qt::LeftButton, {}, mid);
        // Only 20 px across: too short to page.
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, mid + QPoint(-20, 0));
        QCOMPARE(viewer->currentIndex(), 1);
        QTest::mousePress(viewer, Qt::LeftButton, {}, mid);
        // 200 px down against 70 across: mostly vertical, ignored.
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, mid + QPoint(-70, 200));
        QCOMPARE(viewer->currentIndex(), 1);
        QTest::mousePress(viewer, Qt::LeftButton, {}, mid);
        QTest::mouseRelease(viewer, Qt::LeftButton, {}, mid + QPoint(-120, 0));
        QCOMPARE(viewer->currentIndex(), 2);

        QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(shownIndex(viewer), QStringLiteral("2 de 3"));
        QCOMPARE(paged.count(), 5);
        viewer->dismiss(false);
    }

    void singlePhoto_hasNoPaging()
    {
        Screen s;
        QPointer<PhotoViewer> viewer = PhotoViewer::present(photos(1), 0, s.below, false);
        QCOMPARE(shownIndex(viewer), QStringLiteral("1 de 1"));
        // With one photo both paging buttons are hidden, not just disabled.
        QVERIFY(!button(viewer, QStringLiteral("nextButton"))->isVisible());
        QVERIFY(!button(viewer, QStringLiteral("previousButton"))->isVisible());
        viewer->dismiss(false);
    }

    void closes_byButtonOrEscape_andGoesAway_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("close button") << false;
        QTest::newRow("escape key") << true;
    }
    void closes_byButtonOrEscape_andGoesAway()
    {
        QFETCH(bool, byEscape);
        Screen s;
        QPointer<PhotoViewer> viewer = PhotoViewer::present(photos(2), 1, s.below, true);
        QSignalSpy dismissed(viewer.data(), &PhotoViewer::dismissed);
        if (byEscape)
            QTest::keyClick(viewer, Qt::Key_Escape);
        else
            QTest::mouseClick(button(viewer, QStringLiteral("closeButton")), Qt::LeftButton);
        // One dismissed signal, no longer reported as visible, deleted on a later turn, and the
        // button below takes clicks again.
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!PhotoViewer::visible(s.window.get()));
        QTRY_VERIFY(!viewer);

        QSignalSpy clicked(s.below, &QPushButton::clicked);
        QTest::mouseClick(s.below, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void presenterDestroyed_closesTheViewer()
    {
        Screen s;
        QPointer<PhotoViewer> viewer = PhotoViewer::present(photos(2), 0, s.below, false);
        QSignalSpy dismissed(viewer.data(), &PhotoViewer::dismissed);
        // Deleting the presenting button dismisses the viewer at once.
        delete s.below;
        QCOMPARE(dismissed.count(), 1);
        QTRY_VERIFY(!viewer);
    }
};

NUV_TEST_MAIN(TestPhotoViewer)
#include "tst_photoviewer.moc"
