/*
 * Tests two popover contents: CustomPopOverView, a bold centred title above a text editor, and
 * CustomPopOverViewBtn, a short hint with a title and an icon. init gives each test a fresh, shown
 * 390 by 844 window to parent fields, buttons and content. cleanup dismisses any popover, drops
 * the window and flushes deferred deletions, so nothing reaches the next test. The layout tests
 * build the views directly. The showing tests go through Popover::show with an anchor widget and
 * check arrow direction, size and placement against the anchor.
 */
#include "NuvTest.h"

#include <QFontMetrics>

#include "common/CustomPopOverView.h"
#include "common/CustomPopOverViewBtn.h"
#include "platform/ui/Popover.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include <memory>

using platform::Popover;
using Dir = platform::PopoverContent::ArrowDirection;

class TestCustomPopOverViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(390, 844);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        Popover::dismiss(false);
        window_.reset();
        // Widgets scheduled with deleteLater are only destroyed when DeferredDelete events are
        // sent, so flushing them here ends this test's objects before the next init.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void textViewTakesAllHeightBelowTheTitle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("textHeight");
        // The text view starts 40 pixels down, under the title, and takes the rest of the height:
        // 400 - 40 = 360 and 200 - 40 = 160. A 30-pixel view leaves nothing below the title, so
        // the height is 0. The width comes out 300 even when 150 is asked for.
        QTest::newRow("presenter's size") << QSize(300, 400) << 360;
        QTest::newRow("as the form creates it") << QSize(150, 200) << 160;
        QTest::newRow("shorter than the title") << QSize(300, 30) << 0;
    }
    void textViewTakesAllHeightBelowTheTitle()
    {
        QFETCH(QSize, size);
        QFETCH(int, textHeight);
        CustomPopOverView view(QRect(QPoint(0, 0), size));
        auto *text = view.findChild<QTextEdit *>("MyTxview");
        auto *title = view.findChild<QLabel *>("Title");
        QCOMPARE(text, view.MyTxview);
        QCOMPARE(title, view.Title);
        QCOMPARE(text->geometry(), QRect(0, 40, 300, textHeight));
        QCOMPARE(title->geometry(), QRect(0, 0, 300, 40));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pixelSize(), 15);
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void editorShowsAboveItsFieldAtFullSize()
    {
        auto *field = new QPushButton("Inspección", window_.get());
        field->setGeometry(20, 700, 350, 40);
        field->show();
        auto *editor = new CustomPopOverView(QRect(0, 0, 150, 200), window_.get());
        editor->Title->setText("Inspección");
        bool focused = false;
        // The callback given to show puts focus on the text view and records whether it really
        // took it; QTRY_VERIFY below waits for that to become true.
        Popover *popover = Popover::show(editor, field, std::nullopt, true, [&] {
            editor->MyTxview->setFocus();
            focused = editor->MyTxview->hasFocus();
        });
        QVERIFY(popover);
        QCOMPARE(popover->arrowDirection(), Dir::Down);
        QCOMPARE(popover->background(), QColor(Qt::white));
        // Once presented, the editor made at 150 by 200 has the full 300 by 400 size, with the
        // 360-pixel text area from the layout test.
        QCOMPARE(editor->size(), QSize(300, 400));
        QCOMPARE(editor->MyTxview->height(), 360);
        // The field sits near the bottom (y 700 of 844), leaving no room beneath it, so the arrow
        // points down and the whole bubble must lie above the field.
        QVERIFY(popover->bubbleRect().bottom() < field->y());
        QTRY_VERIFY(focused);
        QTest::keyClicks(editor->MyTxview, "Sin fugas");
        QCOMPARE(editor->MyTxview->toPlainText(), QString("Sin fugas"));
        QCOMPARE(editor->MyTxview->accessibleName(), QString("Inspección"));
    }

    void hintLayout()
    {
        CustomPopOverViewBtn hint(QRect(0, 0, 150, 60));
        QCOMPARE(hint.contentSize(), QSize(300, 60));
        QCOMPARE(hint.arrowDirection(), Dir::Up);
        QCOMPARE(hint.popoverBackground(), QColor(Qt::white));
        auto *title = hint.findChild<QLabel *>("Title");
        QCOMPARE(title, hint.Title);
        QCOMPARE(title->geometry(), QRect(25, 10, 200, 40));
        QCOMPARE(title->alignment(), Qt::AlignCenter);
        QVERIFY(title->font().bold());
        QCOMPARE(title->font().pixelSize(), 13);
        auto *icon = hint.findChild<QLabel *>("customerServiceIcon");
        QVERIFY(icon);
        QCOMPARE(icon->geometry(), QRect(250, 17, 30, 30));
        QVERIFY(!icon->pixmap().isNull());

        // Laying out again and again keeps exactly one icon.
        for (int h : { 40, 80, 40 })
            hint.resize(300, h);
        QCOMPARE(hint.findChildren<QLabel *>().size(), 2);
    }

    void hintShowsBelowItsButton()
    {
        auto *button = new QPushButton("Actualizar", window_.get());
        button->setGeometry(300, 60, 60, 30);
        button->show();
        auto *hint = new CustomPopOverViewBtn(QRect(0, 0, 150, 60), window_.get());
        hint->Title->setText("Encontramos un nombre similar en nuestra base de datos");
        hint->Title->setWordWrap(true);
        Popover *popover = Popover::show(hint, button);
        QCOMPARE(popover->arrowDirection(), Dir::Up);
        QCOMPARE(hint->size(), QSize(300, 60));
        // The whole title fits its two lines, the icon fits the bubble.
        const QRect needed = QFontMetrics(hint->Title->font())
                                 .boundingRect(QRect(0, 0, 200, 1000), Qt::AlignCenter | Qt::TextWordWrap,
                                     hint->Title->text());
        QVERIFY(needed.height() <= hint->Title->height());
        QVERIFY(hint->rect().contains(hint->findChild<QLabel *>("customerServiceIcon")->geometry()));
        // The button near the top (y 60) leaves room below, so the arrow points up, the bubble
        // starts under the button and stays inside the window.
        QVERIFY(popover->bubbleRect().top() > button->geometry().bottom());
        QVERIFY(window_->rect().contains(popover->bubbleRect()));
        QCOMPARE(hint->accessibleName(), QString("Encontramos un nombre similar en nuestra base de datos"));
    }

private:
    // Made anew in init and reset in cleanup.
    std::unique_ptr<QWidget> window_;
};

NUV_TEST_MAIN(TestCustomPopOverViews)
#include "tst_custompopoverviews.moc"
