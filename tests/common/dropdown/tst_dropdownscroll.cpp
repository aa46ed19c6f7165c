/*
 * Tests DropDownScroll, a text field that opens a filterable list of options in a host widget
 * chosen by the screen. Screen builds a 390×844 window with a full-size host and a container 40
 * points down that holds a first line edit and the field. Calls records the field's show, hide and
 * selection callbacks in the order they arrive. The tests open the list by tap, focus, typing or
 * touchAction, then check its geometry, its rows, the chosen index and id, the floating title's
 * place, and when each callback runs under the test clock. cleanup deletes any widgets left for
 * deferred deletion, so a test's discarded list or card is gone before the next test starts.
 */
#include "NuvTest.h"

#include "ShownWhole.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownOptionModel.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/FloatingLabelTextField.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/Theme.h"

#include <QAccessible>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <memory>

using platform::FloatingLabelTextField;
using platform::Theme;

namespace {

// Used by most tests. With 30-point rows, all three options give a 90-point list, and two of them
// ("Cable" and "ABC" both contain "a" and "b") give a 60-point list.
const QStringList threeOptions { "Cable", "ABC", "xyz" };

// A phone-sized screen whose content view hosts the list, with the field inside a nested container,
// as the form and the statistics pages lay theirs out.
struct Screen
{
    // fieldY is measured in the container, so the field's top in the host is fieldY + 40. With the
    // default of 100 it sits at 140.
    explicit Screen(int fieldY = 100, const QStringList &options = threeOptions)
    {
        window.resize(390, 844);
        host = new QWidget(&window);
        host->setObjectName("InnerScroll");
        host->setGeometry(0, 0, 390, 844);
        container = new QWidget(host);
        // The 40-point offset puts the field one level below the host, so the list's position has
        // to be mapped from the field up to the host rather than read from the field's own
        // geometry.
        container->setGeometry(0, 40, 390, 800);
        other = new QLineEdit(container); // takes the window's first focus, as a form's first field
        other->setGeometry(20, 0, 350, 40);
        field = new DropDownScroll(container);
        field->setObjectName("Empresa");
        field->setGeometry(20, fieldY, 350, 40);
        field->setTitulo("Empresa");
        field->setOptionArray(options);
        // The host given here is the widget the list and its shadow card are parented to when the
        // list opens.
        field->setParentController(host);
        window.show();
        window.activateWindow();
    }

    // Tests that check focus or typing must wait for this, because key events and focus changes go
    // nowhere until the window is active.
    bool ready() { return QTest::qWaitForWindowActive(&window); }

    QListView *list() const { return field->table(); }
    // Lists the texts the open list's model holds, in row order. Before any list has been built it
    // returns an empty list.
    QStringList rows() const
    {
        QStringList shown;
        if (!list())
            return shown;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            shown << list()->model()->index(r, 0).data().toString();
        return shown;
    }
    // Returns the first row whose model reports the check-mark role as true, or -1 when no list
    // exists or no row is ticked.
    int checkedRow() const
    {
        for (int r = 0; list() && r < list()->model()->rowCount(); ++r) {
            if (list()->model()->index(r, 0).data(DropDownOptionModel::CheckMarkRole).toBool())
                return r;
        }
        return -1;
    }
    // Clicks the centre of the row's visual rect in the list's viewport. This needs an open list
    // and a row index that is inside the model.
    void tapRow(int row)
    {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void tapField() { QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center()); }
    // Where the field stands in the host.
    QRect fieldInHost() const { return QRect(field->mapTo(host, QPoint(0, 0)), field->size()); }

    QWidget window;
    QWidget *host = nullptr;
    QWidget *container = nullptr;
    QLineEdit *other = nullptr;
    DropDownScroll *field = nullptr;
};

// Records, in order, every callback the field makes. A test can then compare the whole sequence,
// or count how many times an event appeared.
struct Calls
{
    explicit Calls(DropDownScroll *field)
    {
        field->onListWillShow([this] { log << "willShow"; });
        field->onListDidShow([this] { log << "didShow"; });
        field->onListWillHide([this] { log << "willHide"; });
        field->onListDidHide([this] { log << "didHide"; });
        // The selection entry has the form "select <text> <index> <id>", for example "select ABC 1
        // 8".
        field->onOptionSelected([this, field](const QString &text, int index, int id) {
            log << QString("select %1 %2 %3").arg(text).arg(index).arg(id);
            // Saves the field's text at the moment the callback runs. This lets a test tell
            // whether the text was already changed when the selection was reported.
            textAtSelection = field->text();
        });
    }
    // Counts entries that equal what exactly. "select" on its own never matches, because selection
    // entries carry their arguments.
    int count(const QString &what) const { return int(log.count(what)); }
    QStringList log;
    QString textAtSelection;
};

// Types text as a person would, one key at a time, accented letters included.
void type(QWidget *field, const QString &text)
{
    // Each character goes in as a press and a release with Key_unknown and the character as the
    // event text. This way "é" or "Ñ" reaches the field as text even though no key code exists for
    // it.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The floating title's baseline, from the field's top.
int titleBaseline(DropDownScroll *field)
{
    // Adds three things: the title's top in the field's parent, the title's top content margin,
    // and the font ascent. It then subtracts the field's y, so the result is measured from the
    // field's top and stays the same when the field moves.
    QLabel *title = field->titlelabel();
    return title->mapTo(field->parentWidget(), QPoint(0, 0)).y() + title->contentsRect().top()
        + title->fontMetrics().ascent() - field->y();
}

// The box around the pixels of one colour (give or take anti-aliasing) inside an area of a picture.
QRect inkOf(const QImage &shot, const QRect &area, const QColor &color)
{
    // Starts as a null rect. Uniting it with each inked pixel grows it to the bounding box, and if
    // no pixel qualifies it stays null.
    QRect ink;
    // The area's bottom and right are inclusive in QRect, so both loops use <=.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Text is drawn anti-aliased over white: its core pixels keep the colour's hue and
            // grow pale towards white at the edges.
            const bool inked = pixel.blue() - pixel.red() > 60 && qAbs(pixel.hue() - color.hue()) < 12;
            // As an example, for the title colour #1E6FD9 blue minus red is 187, which passes the
            // test. For the page colour #F2F4F7 it is 5, so the background is never counted as
            // ink.
            if (inked)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Posts the keyboard's will-show notification with its final frame at the bottom of an 844-high
// screen. A height of 350 puts the keyboard's top at 494.
void postKeyboardWillShow(int height)
{
    platform::NotificationCenter::defaultCenter().post(platform::keyboard::willShowNotification,
        { { platform::keyboard::frameEndKey, QRect(0, 844 - height, 390, height) } });
}

} // namespace

class TestDropDownScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Flushes deferred deletions after each test, so lists and cards the field released with
    // deleteLater do not survive into the next test.
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void startsClosedWithItsDefaults()
    {
        DropDownScroll field;
        QVERIFY(!field.isSelected());
        QVERIFY(!field.table());
        // With these defaults, a list of n options is 30·n points high, capped at 150, which is
        // five rows.
        QCOMPARE(field.rowHeight(), 30.0);
        QCOMPARE(field.listHeight(), 150.0);
        QCOMPARE(field.selectedRowColor(), QColor(0, 255, 255));
        QCOMPARE(field.tituloColor(), QColor(0, 255, 255));
        QCOMPARE(field.rowBackgroundColor(), QColor(Qt::white));
        QVERIFY(field.tableFontColor() != field.rowBackgroundColor()); // options must be readable
        QVERIFY(field.hideOptionsWhenSelect());
        QVERIFY(field.isSearchEnable());
        QVERIFY(field.checkMarkEnabled());
        QVERIFY(field.titlelabel());
        QCOMPARE(field.titleProgress(), 0.0);
        // Layouts set the attributes by name, as a designer file would.
        QVERIFY(field.setProperty("listHeight", 360.0));
        QCOMPARE(field.listHeight(), 360.0);
    }

    // Builds its own window instead of Screen, so that the field is the only widget able to take
    // focus and receives it as soon as the window is activated.
    void windowActivationDoesNotOpenTheList()
    {
        QWidget window;
        window.resize(390, 844);
        auto *field = new DropDownScroll(&window); // the window's only field gets its focus
        field->setGeometry(20, 100, 350, 40);
        field->setOptionArray(threeOptions);
        field->setParentController(&window);
        Calls calls(field);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(field->hasFocus());
        // Gives any queued work from gaining focus a chance to run before checking that the list
        // did not open.
        QCoreApplication::processEvents();
        QVERIFY(!field->isSelected());
        QVERIFY(calls.log.isEmpty());
        // The person's first tap is what begins the editing.
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QVERIFY(field->isSelected());
        QCOMPARE(field->dataArray(), threeOptions);
    }

    // Heights come from 30 points per row, capped at 150: 3 options give 90, 10 options give 300
    // capped to 150, and 0 options give 0.
    void listHeightFollowsTheOptions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("height");
        QTest::newRow("three options") << 3 << 90;
        QTest::newRow("ten options, capped") << 10 << 150;
        QTest::newRow("no options") << 0 << 0;
    }
    void listHeightFollowsTheOptions()
    {
        QFETCH(int, count);
        QFETCH(int, height);
        QStringList options;
        for (int i = 0; i < count; ++i)
            options << QString("Opción %1").arg(i + 1);
        Screen screen(100, options);
        QVERIFY(screen.ready());
        screen.field->touchAction();
        QVERIFY(screen.field->isSelected());
        // tableheightX is the height the field computed for the list. The list widget itself
        // reaches that height later, which is why the next check waits for it.
        QCOMPARE(screen.field->tableheightX(), qreal(height));
        QTRY_COMPARE(screen.list()->height(), height);
        QCOMPARE(screen.list()->parentWidget(), screen.host);
        // The shadow card covers exactly the list's geometry, so the card's drop shadow frames the
        // list.
        QCOMPARE(screen.field->shadow()->geometry(), screen.list()->geometry());
        QCOMPARE(screen.rows(), options);
        // Even a zero-height list counts as open, and a second touchAction closes it the same way
        // it closes any other list.
        if (count == 0) { // an empty list closes like any other
            screen.field->touchAction();
            QTRY_VERIFY(!screen.field->isSelected());
        }
    }

    void opensBelowOrAboveByRoom_data()
    {
        QTest::addColumn<int>("fieldY");
        QTest::addColumn<bool>("below");
        QTest::newRow("room below") << 100 << true;
        QTest::newRow("at the bottom of the host") << 740 << false;
        // The host is 844 high and the field's container starts 40 down: a 90-point list below a
        // 40-point field needs the field's top no lower than 844 - 90 - 5 - 40 - 40 = 669.
        QTest::newRow("just enough room below") << 669 << true;
        // At 670 the field's top in the host is 710 and its bottom 749, so a list below would end
        // at 755 + 90 = 845. That is one past the host's 844, so the list opens above, at 710 − 90
        // = 620.
        QTest::newRow("one point short below") << 670 << false;
    }
    void opensBelowOrAboveByRoom()
    {
        QFETCH(int, fieldY);
        QFETCH(bool, below);
        Screen screen(fieldY);
        QVERIFY(screen.ready());
        screen.field->touchAction();
        const QRect field = screen.fieldInHost();
        QCOMPARE(screen.field->pointToParent(), QPointF(field.topLeft()));
        // Below, the list starts 5 points under the field's last row. Above, its bottom meets the
        // field's top. In both cases it has the field's x and width and is 90 high.
        const QRect expected = below ? QRect(field.x(), field.bottom() + 1 + 5, field.width(), 90)
                                     : QRect(field.x(), field.y() - 90, field.width(), 90);
        QTRY_COMPARE(screen.list()->geometry(), expected);
        QCOMPARE(screen.field->shadow()->geometry(), expected);
        QVERIFY(qobject_cast<QGraphicsDropShadowEffect *>(screen.field->shadow()->graphicsEffect()));
        // The list stands on top of its card and of everything else in the host.
        const QList<QObject *> order = screen.host->children();
        // The list must be the host's last child and its card the second-to-last, so that both are
        // stacked above the host's other children.
        QCOMPARE(order.last(), screen.list());
        QCOMPARE(order.at(order.size() - 2), screen.field->shadow());
    }

    // The field sits at 400 in the container, which is 440 in the host, so the open list starts
    // below it at 485. After the keyboard is announced, that stored height only counts the next
    // time the list is sized.
    void keyboardHeightCountsAtTheNextResize()
    {
        Screen screen(400);
        QVERIFY(screen.ready());
        screen.tapField(); // beginning to edit opens the list
        QTRY_VERIFY(screen.field->hasFocus());
        QVERIFY(screen.field->isSelected());
        const QRect field = screen.fieldInHost();
        QTRY_COMPARE(screen.list()->y(), field.bottom() + 1 + 5);

        // A 350-point keyboard has its top at 494. A 60-point list below the field would run from
        // 485 to 545 and overlap it.
        postKeyboardWillShow(350);
        QCOMPARE(screen.field->keyboardHeight(), 350.0);
        QCOMPARE(screen.list()->y(), field.bottom() + 1 + 5); // an open list is not moved
        type(screen.field, "c"); // Cable, ABC: 60 high, above the keyboard's reach
        // Typing "c" refilters the list to two rows, and that resize places the list above the
        // field, at 440 − 60 = 380.
        QTRY_COMPARE(screen.list()->geometry(), QRect(field.x(), field.y() - 60, field.width(), 60));

        platform::NotificationCenter::defaultCenter().post(platform::keyboard::willHideNotification);
        // A keyboard that hides sets the stored height back to 0.
        QCOMPARE(screen.field->keyboardHeight(), 0.0);
    }

    // Only a field whose list is open stores the keyboard's height. A field that is closed leaves
    // it at 0, whichever field brought the keyboard up.
    void keyboardOfAnotherFieldIsIgnored()
    {
        Screen screen(400);
        QVERIFY(screen.ready());
        postKeyboardWillShow(350);
        QCOMPARE(screen.field->keyboardHeight(), 0.0);
        QVERIFY(!screen.field->isSelected());
    }

    void typingFilters_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("case ignored, order kept") << threeOptions << "ab" << QStringList { "Cable", "ABC" };
        QTest::newRow("upper case typed") << threeOptions << "XY" << QStringList { "xyz" };
        QTest::newRow("nothing matches") << threeOptions << "q" << QStringList {};
        const QStringList accented { "Café Norte", "Cafe Sur", "CAFÉ OESTE" };
        // "cafe" matches "Cafe Sur" only. "Café Norte" and "CAFÉ OESTE" hold É or é, which the
        // unaccented e does not match.
        QTest::newRow("accents are significant") << accented << "cafe" << QStringList { "Cafe Sur" };
        QTest::newRow("accented letters fold case")
            << accented << "café" << QStringList { "Café Norte", "CAFÉ OESTE" };
        // "ÑA" folds to "ña", so it matches "Peña" and not "Pena".
        QTest::newRow("eñe") << QStringList { "Peña", "Pena" } << "ÑA" << QStringList { "Peña" };
    }
    void typingFilters()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, typed);
        QFETCH(QStringList, listed);
        Screen screen(100, options);
        QVERIFY(screen.ready());
        screen.field->setFocus();
        QTRY_VERIFY(screen.field->isSelected());
        type(screen.field, typed);
        QCOMPARE(screen.field->searchText(), typed);
        QCOMPARE(screen.field->dataArray(), listed);
        QCOMPARE(screen.rows(), listed);
        QCOMPARE(screen.field->optionArray(), options); // the options themselves stay
        // The list's height follows the filtered rows at 30 points each. When nothing matches, the
        // height is 0.
        QTRY_COMPARE(screen.list()->height(), 30 * int(listed.size()));
    }

    // The second willShow counted here comes from typing, because typing reopens a list that was
    // dismissed while the field kept its focus.
    void typingOpensAClosedList()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->setFocus();
        QTRY_VERIFY(screen.field->isSelected());
        screen.field->dismissOptionList();
        QTRY_VERIFY(!screen.field->isSelected());
        type(screen.field, "x");
        QVERIFY(screen.field->isSelected());
        QCOMPARE(screen.rows(), QStringList { "xyz" });
        QCOMPARE(calls.count("willShow"), 2);
    }

    void filterIsTheTextTheFieldShows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // "ab" followed by Backspace leaves "a". Both "Cable" and "ABC" contain it, and "xyz" does
        // not.
        QTest::newRow("backspace at the end") << "a" << QStringList { "Cable", "ABC" };
        QTest::newRow("insertion at the start") << "cab" << QStringList { "Cable" };
        QTest::newRow("typing over a selection") << "z" << QStringList { "xyz" };
    }
    // The filter must follow the field's whole text after each edit, not just the last key typed,
    // so cursor moves and replaced selections have to filter correctly too.
    void filterIsTheTextTheFieldShows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setFocus();
        type(screen.field, "ab");
        // The data tag decides which edit to make. Each branch has to produce the text in that
        // row's filter column.
        const QString row = QTest::currentDataTag();
        if (row == "backspace at the end") {
            QTest::keyClick(screen.field, Qt::Key_Backspace);
        } else if (row == "insertion at the start") {
            QTest::keyClick(screen.field, Qt::Key_Home);
            QTest::keyClick(screen.field, Qt::Key_C);
        } else {
            screen.field->selectAll();
            QTest::keyClick(screen.field, Qt::Key_Z);
        }
        QCOMPARE(screen.field->text(), filter);
        QCOMPARE(screen.field->searchText(), filter);
        QCOMPARE(screen.rows(), listed);
    }

    void floatingTitleShowsWhileTheFieldHoldsText()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setTituloColor(QColor("#1E6FD9"));
        QLabel *title = screen.field->titlelabel();
        // The title stays hidden while the field is empty and only the placeholder shows.
        QVERIFY(!title->isVisible());

        screen.field->setFocus();
        type(screen.field, "ca");
        // Progress jumps straight to 1 as soon as the field holds text. Animations are not enabled
        // in this test.
        QCOMPARE(screen.field->titleProgress(), 1.0);
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QString("EMPRESA"));
        QCOMPARE(title->palette().color(QPalette::WindowText), QColor("#1E6FD9"));
        // It stands above the text, beside the field rather than clipped inside it.
        QCOMPARE(title->parentWidget(), screen.container);
        QCOMPARE(
            titleBaseline(screen.field), screen.field->height() / 2 - FloatingLabelTextField::titleAboveText);
        QCOMPARE(title->x(), screen.field->x());
        const int textHeight = screen.field->fontMetrics().height();
        const QRect textLine(screen.field->x(), screen.field->geometry().center().y() - textHeight / 2,
            screen.field->width(), textHeight);
        // textLine is the band, one font height tall, centred on the field, where its text is
        // drawn. The title must not overlap it.
        QVERIFY(!title->geometry().intersects(textLine)); // never over the text itself

        // Moving the field takes the title along.
        screen.field->move(30, 200);
        QCOMPARE(
            titleBaseline(screen.field), screen.field->height() / 2 - FloatingLabelTextField::titleAboveText);
        QCOMPARE(title->x(), screen.field->x());

        // After the first Backspace "c" is still in the field, so the title stays. After the
        // second the field is empty, and only then does the title go.
        QTest::keyClick(screen.field, Qt::Key_Backspace);
        QCOMPARE(screen.field->titleProgress(), 1.0);
        QTest::keyClick(screen.field, Qt::Key_Backspace);
        QCOMPARE(screen.field->titleProgress(), 0.0);
        QVERIFY(!title->isVisible());
        QCOMPARE(screen.field->placeholderText(), QString("Empresa"));
        QCOMPARE(screen.field->dataArray(), threeOptions); // emptied: every option again
        QCOMPARE(screen.rows(), threeOptions);
    }

    // In a card laid out as the service sheet lays its fields out: a drop-down field in a row with
    // its required mark, a floating-label field below it, the card shadowed on a page. Whatever put
    // the text there, the drop-down's title stands over it where the text field's title stands over
    // its own text, and the window shows it there.
    void floatingTitleLinesUpWithTheTextFieldsTitles_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("restored by the screen") << "set";
        QTest::newRow("typed in a field the screen edits, then left") << "typed";
        QTest::newRow("typed in a searching field") << "searched";
    }
    // Builds the service-sheet card by hand: a section title, a row with the drop-down and a "*"
    // label, a FloatingLabelTextField, and a plain line edit that takes the focus when the field
    // is left.
    void floatingTitleLinesUpWithTheTextFieldsTitles()
    {
        QFETCH(QString, how);
        const QColor blue("#1E6FD9");
        QWidget window;
        window.resize(390, 844);
        window.setStyleSheet("background: #F2F4F7;");
        auto *page = new QVBoxLayout(&window);
        page->setContentsMargins(20, 40, 20, 20);
        QFrame *card = screenstyle::makeCard(&window, "clientCard");
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(16, 14, 16, 16);
        column->setSpacing(6);
        column->addWidget(screenstyle::makeSectionTitle("CLIENTE", card));
        auto *row = new QHBoxLayout;
        auto *field = new DropDownScroll(card);
        field->setObjectName("Empresa");
        field->setMinimumHeight(Theme::fieldHeight);
        // The 20-point top margin pushes the field's text down, leaving room above it for the
        // floating title.
        field->setTextMargins(0, 20, 0, 8);
        field->setTitulo("Empresa");
        field->setTituloColor(blue);
        field->setOptionArray(threeOptions);
        field->setParentController(&window);
        row->addWidget(field, 1);
        row->addWidget(new QLabel("*", card));
        column->addLayout(row);
        auto *below = new FloatingLabelTextField(card);
        below->setPlaceholderText("Dirección");
        below->setTitleColor(blue);
        below->setSelectedTitleColor(blue);
        column->addWidget(below);
        auto *other = new QLineEdit(card);
        column->addWidget(other);
        page->addWidget(card);
        page->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(field->titleProgress(), 0.0);

        below->setText("Calle 5");
        if (how == "set") {
            field->setText("Cable");
        } else {
            if (how == "typed") {
                // Only the "typed" row does this. It turns off the field's own text handling and
                // its search, so the text is entered as the screen would enter it rather than
                // through the field's filtering.
                field->setOwnTextDelegate(false);
                field->setIsSearchEnable(false);
            }
            field->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(field->hasFocus());
            type(field, "Cab");
            other->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(!field->hasFocus());
            // Moves the test clock past the list's closing steps, so a list that opened while
            // "Cab" was being typed has finished closing before the title is checked.
            platform::Clock::advance(2000); // a list that opened has closed
            QTRY_VERIFY(!field->isSelected());
        }
        QCOMPARE(field->titleProgress(), 1.0);
        QLabel *title = field->titlelabel();
        QCOMPARE(title->parentWidget(), field->parentWidget());
        QVERIFY(title->isVisible());
        QCOMPARE(title->text(), QString("EMPRESA"));
        // Left edges: the title's text starts where the field's text starts.
        QCOMPARE(title->mapTo(card, title->contentsRect().topLeft()).x(),
            field->x() + field->textMargins().left() + FloatingLabelTextField::titleInset);
        // Above the text, on the baseline a floating-label field of that height gives its title.
        QCOMPARE(titleBaseline(field), FloatingLabelTextField::titleBaseline);

        // And that is where the window shows it: the title's letters in the same place, relative
        // to their field, as the text field's title letters, and none of them anywhere else.
        QTRY_VERIFY(!inkOf(window.screen()->grabWindow(window.winId()).toImage(),
            QRect(field->mapTo(&window, QPoint(0, 0)), field->size()), blue)
                         .isEmpty());
        // Grabbed only after the wait above has seen blue ink in the field, so this picture
        // already shows the title.
        const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
        const QRect fieldArea(field->mapTo(&window, QPoint(0, 0)), field->size());
        const QRect belowArea(below->mapTo(&window, QPoint(0, 0)), QSize(below->width(), 20));
        // The area is extended 20 points above the field, so title ink is still found if the title
        // stands above the field's top.
        const QRect ours = inkOf(shot, fieldArea.adjusted(0, -20, 0, 0), blue);
        // Only the top 20 rows of the text field are searched. That is where its own floating
        // title is drawn.
        const QRect theirs = inkOf(shot, belowArea, blue);
        QVERIFY(!theirs.isEmpty());
        // Compares each title's bottom ink row, measured from its own field's top. The two may
        // differ by at most one pixel of anti-aliasing.
        QVERIFY2(qAbs((ours.bottom() - fieldArea.top()) - (theirs.bottom() - belowArea.top())) <= 1,
            qPrintable(QString("title ink %1..%2 in its field, the text field's %3..%4")
                           .arg(ours.top() - fieldArea.top())
                           .arg(ours.bottom() - fieldArea.top())
                           .arg(theirs.top() - belowArea.top())
                           .arg(theirs.bottom() - belowArea.top())));
        QVERIFY(qAbs((ours.left() - fieldArea.left()) - (theirs.left() - belowArea.left())) <= 1);
        // Below the field's top 20 rows, and 40 points further right to take in the required mark,
        // no blue ink may appear. This means the title is drawn nowhere else.
        QCOMPARE(inkOf(shot,
                     QRect(fieldArea.left(), fieldArea.top() + 20, fieldArea.width() + 40,
                         fieldArea.height() - 20),
                     blue),
            QRect());
    }

    void selectionReportsTheChosenOption_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("reported");
        const QList<int> noIds;
        QTest::newRow("no ids") << threeOptions << noIds << "" << 1 << "select ABC 1 0";
        QTest::newRow("with ids") << threeOptions << QList<int> { 7, 8, 9 } << "" << 2 << "select xyz 2 9";
        // "b" leaves "Cable" and "ABC". Row 1 of the filtered list is "ABC", which is reported
        // with its index among all options, 1, and its id, 8.
        QTest::newRow("index among all options after filtering")
            << threeOptions << QList<int> { 7, 8, 9 } << "b" << 1 << "select ABC 1 8";
        // "y" leaves only "xyz". Row 0 of the filtered list is reported as index 2 with id 9.
        QTest::newRow("first row of a filtered list")
            << threeOptions << QList<int> { 7, 8, 9 } << "y" << 0 << "select xyz 2 9";
        // Tapping the second "Norte" at row 2 reports index 0 and id 1, because the chosen text is
        // looked up among the options and the first match wins.
        QTest::newRow("first of duplicates") << QStringList { "Norte", "Sur", "Norte" }
                                             << QList<int> { 1, 2, 3 } << "" << 2 << "select Norte 0 1";
        // Only index 0 has an id. Index 2 is past the end of the id list and is reported with id
        // 0, the same as when no ids are set.
        QTest::newRow("fewer ids than options")
            << threeOptions << QList<int> { 7 } << "" << 2 << "select xyz 2 0";
    }
    void selectionReportsTheChosenOption()
    {
        QFETCH(QStringList, options);
        QFETCH(QList<int>, ids);
        QFETCH(QString, typed);
        QFETCH(int, row);
        QFETCH(QString, reported);
        Screen screen(100, options);
        QVERIFY(screen.ready());
        if (!ids.isEmpty())
            screen.field->setOptionIds(ids);
        Calls calls(screen.field);
        // The didSelect signal must fire exactly once per tap, alongside the callback.
        QSignalSpy signal(screen.field, &DropDownScroll::didSelect);
        screen.tapField();
        QTRY_VERIFY(screen.field->hasFocus());
        type(screen.field, typed);

        screen.tapRow(row);
        QCOMPARE(calls.log.filter("select"), QStringList { reported });
        QCOMPARE(signal.count(), 1);
        // The callback sees the text that was typed, and the chosen option replaces it only later.
        QCOMPARE(calls.textAtSelection, typed); // the callback comes before the text changes
        QCOMPARE(screen.field->text(), typed);
        QCOMPARE(screen.field->selectedIndex(), std::optional<int>(row));
        QCOMPARE(screen.field->titleProgress(), 1.0);

        // The second word of the reported entry is the option's text, for example "ABC" from
        // "select ABC 1 8".
        const QString chosen = reported.section(' ', 1, 1);
        QTRY_COMPARE(screen.field->text(), chosen);
        QTRY_VERIFY(!screen.field->isSelected());
        QVERIFY(!screen.field->hasFocus());
        QVERIFY(!screen.list()->parentWidget()); // removed from the host, kept by the field
        QVERIFY(!screen.field->shadow()->parentWidget());

        // Opened again, the list shows every option and its check stands on the option chosen.
        screen.tapField();
        QTRY_VERIFY(screen.field->isSelected());
        // When the list is reopened without a filter, the check stands on the option's index among
        // all options. For the "b" row this is 1, and for the "y" row it is 2 rather than the
        // filtered row 0.
        QCOMPARE(screen.field->selectedIndex(),
            std::optional<int>(typed.isEmpty() ? row : reported.section(' ', 2, 2).toInt()));
    }

    // A chosen option longer than the field reads from its start once the list has closed, in a
    // field that is typed in and in one that is only tapped; so does a text a screen puts in.
    void showsTheStartOfItsText_data()
    {
        QTest::addColumn<bool>("tapOnly");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen in a searchable field") << false << true;
        QTest::newRow("chosen in a tap-only field") << true << true;
        QTest::newRow("put in by the screen") << false << false;
    }
    void showsTheStartOfItsText()
    {
        QFETCH(bool, tapOnly);
        QFETCH(bool, chosen);
        const QString company = "Corporación Industrial del Norte S.A. de C.V.";
        Screen screen(100, { "Beta", company });
        // Narrows the field to 200 points, so the 45-character company name cannot fit and would
        // scroll to its end if the cursor were left there.
        screen.field->setGeometry(20, 100, 200, 40);
        screen.field->setIsSearchEnable(!tapOnly);
        QVERIFY(screen.ready());
        if (chosen) {
            screen.tapField();
            QTRY_VERIFY(screen.field->isSelected());
            screen.tapRow(1);
            QTRY_COMPARE(screen.field->text(), company);
            QTRY_VERIFY(!screen.field->isSelected());
        } else {
            screen.field->setText(company);
        }
        QVERIFY(!screen.field->hasFocus());
        // firstShownCharacter reports which character of the text appears first at the field's
        // left edge. 0 means the text reads from its start.
        QCOMPARE(nuvtest::firstShownCharacter(screen.field), 0);
    }

    void selectionWhileEditingClosesTwice()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.tapField();
        QTRY_COMPARE(calls.log, (QStringList { "willShow", "didShow" }));
        screen.tapRow(0);
        QTRY_COMPARE(calls.count("didHide"), 2);
        // The selection runs the closing steps twice: once when the list closes after the choice,
        // and once when the editing ends. This gives two willHide and two didHide after the single
        // select entry.
        QCOMPARE(calls.log,
            (QStringList {
                "willShow", "didShow", "select Cable 0 0", "willHide", "willHide", "didHide", "didHide" }));
        QVERIFY(!screen.field->isSelected());
    }

    void keepsTheListOpenWhenAsked()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setHideOptionsWhenSelect(false);
        Calls calls(screen.field);
        screen.tapField();
        QTRY_VERIFY(screen.field->isSelected());
        screen.tapRow(2);
        QTRY_COMPARE(screen.field->text(), QString("xyz"));
        // With hideOptionsWhenSelect off, each tap moves the check to the row just chosen while
        // the list stays open and parented to the host.
        QCOMPARE(screen.checkedRow(), 2);
        screen.tapRow(0);
        QTRY_COMPARE(screen.field->text(), QString("Cable"));
        QCOMPARE(screen.checkedRow(), 0);
        QVERIFY(screen.field->isSelected());
        QVERIFY(screen.field->hasFocus());
        QCOMPARE(calls.count("willHide"), 0);
        QCOMPARE(screen.list()->parentWidget(), screen.host);

        // The chosen row wears the selected colour; without the checkmark setting no row is ticked.
        const QModelIndex chosen = screen.list()->model()->index(0, 0);
        // (0, 255, 255) is the field's default selectedRowColor, which the model returns as the
        // chosen row's background brush.
        QCOMPARE(chosen.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 255));
        QCOMPARE(chosen.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        screen.field->setCheckMarkEnabled(false);
        screen.tapRow(1);
        QTRY_COMPARE(screen.field->text(), QString("ABC"));
        QCOMPARE(screen.checkedRow(), -1);

        // Typing forgets the selection: no row is ticked until the next one.
        screen.field->setCheckMarkEnabled(true);
        screen.tapRow(1);
        QTRY_COMPARE(screen.checkedRow(), 1);
        QTest::keyClick(screen.field, Qt::Key_Backspace);
        // Any edit clears the stored selection, so the check vanishes from every row until another
        // option is tapped.
        QCOMPARE(screen.field->selectedIndex(), std::nullopt);
        QCOMPARE(screen.checkedRow(), -1);
    }

    // Turns animations on, and a scope guard turns them off again even if a check fails. Every
    // step below is timed with platform::Clock, so each boundary is tested one millisecond before
    // it and then at it.
    void timingFollowsTheClock()
    {
        platform::Animation::setEnabled(true);
        auto animationsOff = qScopeGuard([] { platform::Animation::setEnabled(false); });
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setIsSearchEnable(false);
        Calls calls(screen.field);

        screen.tapField();
        QVERIFY(screen.field->isSelected());
        // didShow comes 900 ms after the tap. At 899 ms only willShow has been recorded.
        platform::Clock::advance(899);
        QCoreApplication::processEvents();
        QCOMPARE(calls.log, QStringList { "willShow" });
        platform::Clock::advance(1);
        QTRY_COMPARE(calls.log, (QStringList { "willShow", "didShow" }));

        screen.tapRow(2);
        QCOMPARE(calls.log.last(), QString("select xyz 2 0"));
        // The chosen text reaches the field 500 ms after the selection callback, and willHide
        // comes with it.
        platform::Clock::advance(499);
        QCoreApplication::processEvents();
        QCOMPARE(screen.field->text(), QString()); // half a second after the callback
        platform::Clock::advance(1);
        QTRY_COMPARE(screen.field->text(), QString("xyz"));
        QCOMPARE(calls.log.last(), QString("willHide"));
        QVERIFY(screen.field->isSelected()); // open until the closing has run its course
        // The closing takes another 1400 ms. The field counts as selected until it ends, and
        // didHide is recorded when it does.
        platform::Clock::advance(1399);
        QCoreApplication::processEvents();
        QVERIFY(screen.field->isSelected());
        platform::Clock::advance(1);
        QTRY_VERIFY(!screen.field->isSelected());
        QCOMPARE(calls.log.last(), QString("didHide"));
    }

    void tapOnlyFieldTogglesItsList()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setIsSearchEnable(false);
        screen.field->setIsSearchEnable(false); // set twice, as a layout and a screen may
        screen.field->setCheckMarkEnabled(false);
        Calls calls(screen.field);

        screen.tapField();
        QVERIFY(screen.field->isSelected());
        QTRY_COMPARE(calls.count("didShow"), 1);
        // A tap-only field opens its list without taking focus, so typed keys are ignored and its
        // text stays empty.
        QVERIFY(!screen.field->hasFocus()); // no keyboard, ever
        type(screen.field, "zz");
        QCOMPARE(screen.field->text(), QString());
        screen.tapField();
        QTRY_VERIFY(!screen.field->isSelected());
        QCOMPARE(calls.log, (QStringList { "willShow", "didShow", "willHide", "didHide" }));

        screen.tapField();
        QTRY_VERIFY(screen.field->isSelected());
        screen.tapRow(1);
        QTRY_VERIFY(!screen.field->isSelected());
        QCOMPARE(screen.field->text(), QString("ABC"));
        QCOMPARE(calls.count("willHide"), 2); // once for this closing: the field was not being edited
    }

    // The list still shows the three old rows, but the field's options are now only "Otra".
    // Tapping "xyz" puts its text in the field, yet no select entry appears because that text is
    // not among the current options.
    void chosenTextMissingFromTheOptionsReportsNothing()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->touchAction();
        // The screen replaces its options while the list still shows the old ones.
        screen.field->setOptionArray({ "Otra" });
        screen.tapRow(2);
        QTRY_COMPARE(screen.field->text(), QString("xyz"));
        QCOMPARE(calls.log.filter("select"), QStringList {});
    }

    void replacedOptionsShowAtTheNextOpening()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->touchAction();
        screen.field->setOptionArray({ "Nueva" });
        // An open list keeps the rows it was built with. Only the next opening builds rows from
        // the replaced options.
        QCOMPARE(screen.rows(), threeOptions);
        screen.field->touchAction();
        QTRY_VERIFY(!screen.field->isSelected());
        screen.field->touchAction();
        QCOMPARE(screen.rows(), QStringList { "Nueva" });
    }

    // Dismissing or resizing before any list was ever built makes no callbacks and creates no
    // list.
    void closingBeforeAnyListChangesNothing()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->dismissOptionList(); // the form's swipe closes both of its fields
        screen.field->resizeOptionList();
        QCoreApplication::processEvents();
        QVERIFY(calls.log.isEmpty());
        QVERIFY(!screen.field->isSelected());
        QVERIFY(!screen.field->table());
    }

    void closingAClosedListRunsItsStepsAgain()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->touchAction();
        screen.field->dismissOptionList();
        QTRY_VERIFY(!screen.field->isSelected());
        screen.field->dismissOptionList();
        // Each dismiss runs willHide and didHide, even when the list is already closed, so two
        // dismisses give two of each.
        QTRY_COMPARE(calls.count("didHide"), 2);
        QCOMPARE(calls.count("willHide"), 2);
    }

    // Calling presentOptionList before the closing ends still lets one didHide arrive. The new
    // list then stays open, visible and parented to the host.
    void reopeningWhileClosingKeepsTheNewList()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->touchAction();
        screen.field->dismissOptionList();
        screen.field->presentOptionList(); // before the closing has finished
        QTRY_COMPARE(calls.count("didHide"), 1);
        QCoreApplication::processEvents();
        QVERIFY(screen.field->isSelected());
        QVERIFY(screen.list());
        QCOMPARE(screen.list()->parentWidget(), screen.host);
        QVERIFY(screen.list()->isVisible());
        screen.field->touchAction();
        QTRY_VERIFY(!screen.field->isSelected());
    }

    void willShowRunsBeforeTheListIsBuilt()
    {
        Screen screen;
        QVERIFY(screen.ready());
        QList<QListView *> seen;
        screen.field->onListWillShow([&] { seen << screen.field->table(); });
        screen.field->touchAction();
        // The first willShow runs before any list exists, so table() returns nullptr there.
        QCOMPARE(seen, QList<QListView *> { nullptr });
        QListView *first = screen.list();
        screen.field->touchAction();
        QTRY_VERIFY(!screen.field->isSelected());
        screen.field->touchAction();
        // At the next opening willShow still sees the previous list, which the field kept after
        // closing. A new list replaces it afterwards.
        QCOMPARE(seen.last(), first);
        QVERIFY(screen.list() != first); // a new list at every opening
    }

    void withoutAHostTheListStaysClosed()
    {
        Screen screen;
        QVERIFY(screen.ready());
        // With no host set, touchAction neither builds a list nor marks the field selected.
        screen.field->setParentController(nullptr);
        Calls calls(screen.field);
        screen.field->touchAction();
        QVERIFY(!screen.field->isSelected());
        QVERIFY(!screen.field->table());
        QVERIFY(calls.log.isEmpty());
    }

    // The overlay is a sibling of the host, not an ancestor of the field. pointToParent has to map
    // the field's position through global coordinates into the overlay.
    void hostOutsideTheFieldsAncestors()
    {
        Screen screen;
        QVERIFY(screen.ready());
        auto *overlay = new QWidget(&screen.window);
        overlay->setGeometry(0, 100, 390, 744);
        overlay->show();
        screen.field->setParentController(overlay);
        screen.field->touchAction();
        const QPoint fieldOnScreen = screen.field->mapToGlobal(QPoint(0, 0));
        QCOMPARE(screen.field->pointToParent(), QPointF(overlay->mapFromGlobal(fieldOnScreen)));
        QCOMPARE(screen.list()->parentWidget(), overlay);
    }

    // Return takes the focus away from the field, and that closes the list once.
    void returnEndsTheEditingOfTheContainer()
    {
        Screen screen;
        QVERIFY(screen.ready());
        Calls calls(screen.field);
        screen.field->setFocus();
        QTRY_VERIFY(screen.field->isSelected());
        QTest::keyClick(screen.field, Qt::Key_Return);
        QVERIFY(!screen.field->hasFocus());
        QTRY_VERIFY(!screen.field->isSelected());
        QCOMPARE(calls.count("didHide"), 1);
    }

    // With setOwnTextDelegate(false), the field still emits editingBegan and returnPressed, but it
    // neither opens its list nor filters when typed in, so searchText stays empty.
    void screenMayTakeTheTextHandling()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setOwnTextDelegate(false);
        Calls calls(screen.field);
        QSignalSpy began(screen.field, &DropDownScroll::editingBegan);
        QSignalSpy ended(screen.field, &DropDownScroll::editingEnded);
        QSignalSpy returned(screen.field, &QLineEdit::returnPressed);
        screen.tapField();
        QTRY_VERIFY(screen.field->hasFocus());
        type(screen.field, "ab");
        QTest::keyClick(screen.field, Qt::Key_Return);
        QCOMPARE(began.count(), 1);
        QCOMPARE(returned.count(), 1);
        // The Return press here does not end the editing. editingEnded fires only once, after the
        // selection that follows.
        QVERIFY(calls.log.isEmpty()); // neither opened nor filtered by the field itself
        QCOMPARE(screen.field->searchText(), QString());

        screen.field->touchAction(); // the screen opens it
        QCOMPARE(screen.rows(), threeOptions);
        screen.tapRow(0);
        QTRY_VERIFY(!screen.field->isSelected());
        QCOMPARE(screen.field->text(), QString("Cable"));
        QCOMPARE(ended.count(), 1);
        QCOMPARE(calls.count("didHide"), 1); // the field's end of editing is the screen's
    }

    // With adjustsFontSizeToFitWidth on, the font shrinks until the text's advance fits the
    // field's width, but never below the minimum. A short text gets the full size back.
    void longTextShrinksToFitWhenAsked()
    {
        Screen screen;
        QVERIFY(screen.ready());
        const int full = screen.field->font().pixelSize();
        screen.field->setAdjustsFontSizeToFitWidth(true);
        screen.field->setMinimumFontSize(4);
        screen.field->setText("Servicios Integrales de Mantenimiento Hospitalario del Noroeste");
        const int shrunk = screen.field->font().pixelSize();
        QVERIFY(shrunk < full);
        QVERIFY(shrunk >= 4);
        QVERIFY(QFontMetrics(screen.field->font()).horizontalAdvance(screen.field->text())
            <= screen.field->width());
        screen.field->setText("Norte");
        QCOMPARE(screen.field->font().pixelSize(), full);
        screen.field->setMinimumFontSize(15); // never below the minimum, even if the text overflows
        screen.field->setText(QString(80, 'W'));
        // 80 W's cannot fit even at 15, so the size stops at the minimum and the text overflows.
        QCOMPARE(screen.field->font().pixelSize(), 15);
    }

    // Images are matched to rows by index. "hospital" gives row 0 an icon, an unknown name gives
    // row 1 none, and row 2 has no entry in the array at all.
    void rowImagesGoByRowNumber()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->setOptionImageArray({ "hospital", "no-such-image" });
        screen.field->touchAction();
        QAbstractItemModel *model = screen.list()->model();
        QVERIFY(!model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(model->index(1, 0).data(Qt::DecorationRole).isNull());
        QVERIFY(model->index(2, 0).data(Qt::DecorationRole).isNull());
        QVERIFY(!screen.window.grab().isNull()); // paints with images
    }

    // Deleting the field while its list is open hides the list at once. The list, its card and its
    // title are then gone after the deferred deletions run.
    void fieldGoingAwayTakesItsListAlong()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->touchAction();
        QPointer<QListView> list = screen.list();
        QPointer<QWidget> card = screen.field->shadow();
        QPointer<QLabel> title = screen.field->titlelabel();
        delete screen.field;
        QVERIFY(!list || !list->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The QPointers become null only once the deletions are delivered, which shows the three
        // widgets were deleted rather than just hidden.
        QVERIFY(!list);
        QVERIFY(!card);
        QVERIFY(!title);
        QCoreApplication::processEvents(); // pending completions die with the field
    }

    // The selection callback deletes the field from inside the tap's handling. The QPointer shows
    // the field is gone, and processing events afterwards runs whatever work was still queued
    // behind it.
    void screenClosingInsideTheSelectionCallback()
    {
        Screen screen;
        QVERIFY(screen.ready());
        QPointer<DropDownScroll> field = screen.field;
        screen.field->onOptionSelected([&](const QString &, int, int) { delete field.data(); });
        screen.field->touchAction();
        QListView *list = screen.list();
        const QRect rect = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QVERIFY(!field);
        QCoreApplication::processEvents();
    }

    // The field is reported as editable text named after its title. Its list is a List with the
    // same name and one child per option.
    void screenReadersFindTheFieldAndItsOptions()
    {
        Screen screen;
        QVERIFY(screen.ready());
        screen.field->touchAction();
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(screen.field);
        QVERIFY(field);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QCOMPARE(field->text(QAccessible::Name), QString("Empresa"));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(screen.list());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QCOMPARE(list->text(QAccessible::Name), QString("Empresa"));
        QCOMPARE(list->childCount(), 3);
        QCOMPARE(list->child(1)->text(QAccessible::Name), QString("ABC"));
    }

    void looksFinished_data()
    {
        QTest::addColumn<bool>("search");
        QTest::newRow("searching, below") << true;
        QTest::newRow("tap-only, above, bordered with images") << false;
    }
    void looksFinished()
    {
        QFETCH(bool, search);
        const QStringList options { "Hospital Central", "Clínica del Valle", "Laboratorio Norte",
            "Consultorio Sur" };
        // In the tap-only row the field's top in the host is 740 and four options need 120 points.
        // Below would end at 740 + 40 + 5 + 120 = 905, past 844, so the list opens above. At 120
        // it opens below.
        Screen screen(search ? 120 : 700, options);
        QVERIFY(screen.ready());
        screen.window.setStyleSheet("background: #F2F4F7;");
        screen.field->setTituloColor(QColor("#1E6FD9"));
        screen.field->setHideOptionsWhenSelect(false);
        if (search) {
            screen.tapField();
            type(screen.field, "l");
        } else {
            screen.field->setIsSearchEnable(false);
            screen.field->setBorderWidth(1);
            screen.field->setBorderColor(QColor("#C9D0D8"));
            screen.field->setCornerRadius(5);
            screen.field->setText("Hospital Central");
            screen.field->setOptionImageArray({ "hospital", "hospital", "research", "imac" });
            screen.tapField();
        }
        screen.tapRow(1);
        QTRY_COMPARE(screen.field->text(), QString("Clínica del Valle"));
        const QImage shot = screen.window.grab().toImage();
        const QString dir = qEnvironmentVariable("NUV_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            shot.save(QString("%1/dropdownscroll-%2.png").arg(dir, search ? "search" : "taponly"));
        // The chosen row is painted in the selected colour, between its text and its checkmark.
        const QRect chosen = screen.list()->visualRect(screen.list()->model()->index(1, 0));
        // Samples a point 40 pixels in from the chosen row's right edge at its vertical centre.
        // The test expects this point to fall between the row's text and its checkmark, in the
        // selected colour.
        const QPoint probe = screen.list()->viewport()->mapTo(
            &screen.window, QPoint(chosen.right() - 40, chosen.center().y()));
        QCOMPARE(shot.pixelColor(probe), QColor(0, 255, 255));
    }
};

// NUV_TEST_MAIN supplies the test executable's entry point for this class, and the moc file
// supplies the slots' meta-object code.
NUV_TEST_MAIN(TestDropDownScroll)
#include "tst_dropdownscroll.moc"
