#include "NuvTest.h"

#include "platform/ui/AlertButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/FocusMark.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/StyledButton.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform;

namespace {

// The mark's colour where it lies over `under`.
QRgb markOver(QRgb under)
{
    const QColor mark = FocusMark::colour();
    const qreal a = mark.alphaF();
    const auto mix = [a](int over, int below) { return qRound(over * a + below * (1 - a)); };
    return qRgb(
        mix(mark.red(), qRed(under)), mix(mark.green(), qGreen(under)), mix(mark.blue(), qBlue(under)));
}

bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 4 && qAbs(qGreen(a) - qGreen(b)) <= 4 && qAbs(qBlue(a) - qBlue(b)) <= 4;
}

// How many pixels of `image` show the mark over what `plain` shows there, or over the white screen
// where a control drew its body in from the mark.
int markPixels(const QImage &image, const QImage &plain)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const QRgb below = plain.pixel(x, y);
            count += p != below && (near(p, markOver(below)) || near(p, markOver(qRgb(255, 255, 255))));
        }
    }
    return count;
}

// One control of each kind, as the screens make them, in a window under a text field that holds
// the focus first; the screen is white so that the mark has one colour.
struct Stage
{
    PhoneWindow window;
    ViewController *root = new ViewController;
    QLineEdit *field = new QLineEdit(root);
    QWidget *control = nullptr;
    // Where a click on the control lands, in its own coordinates.
    QPoint clickAt;

    explicit Stage(const QString &kind)
    {
        QPalette white = root->palette();
        white.setColor(QPalette::Window, Qt::white);
        root->setPalette(white);
        auto *column = new QVBoxLayout(root);
        column->addWidget(field);
        if (kind == "link-like button") {
            auto *b = new QPushButton(QStringLiteral("¿Olvidaste tu contraseña?"), root);
            b->setFlat(true);
            b->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px;"
                                            " background: transparent; }")
                                 .arg(Theme::accent().name()));
            control = b;
        } else if (kind == "tab of a pager") {
            QList<ViewController *> pages;
            for (const char *title : { "Mensual", "Anual", "Empresas" }) {
                pages << new ViewController;
                pages.last()->setTitle(QLatin1String(title));
            }
            auto *pager = new PagingController(pages, root);
            pager->setMenuItemSize(QSize(80, 40));
            pager->setFixedHeight(120);
            column->addWidget(pager);
            control = pager->menuItems().at(0);
        } else if (kind == "tool button") {
            auto *b = new QToolButton(root);
            b->setText(QStringLiteral("Menú"));
            b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 8px; }"));
            control = b;
        } else if (kind == "filled button") {
            control = new StyledButton(QStringLiteral("Iniciar sesión"), root);
        } else if (kind == "alert button") {
            control = new AlertButton(QStringLiteral("Entendido"), 1, root);
        } else if (kind == "check box") {
            control = new CheckBox(QStringLiteral("Preventivo"), root);
        } else if (kind == "plain check box") {
            control = new QCheckBox(QStringLiteral("Otro"), root);
        } else if (kind == "list") {
            auto *list = new QListWidget(root);
            list->addItems(
                { QStringLiteral("Documentos"), QStringLiteral("Imágenes"), QStringLiteral("Inicio") });
            list->setFixedHeight(120);
            control = list;
        }
        if (control->parentWidget() == root)
            column->addWidget(control);
        column->addStretch(1);
        window.setRootViewController(root);
        window.show();
        clickAt = control->rect().center();
        if (auto *list = qobject_cast<QListWidget *>(control))
            clickAt = list->visualItemRect(list->item(1)).center();
    }

    // What the window shows over the control.
    QImage shown()
    {
        return window.grab(QRect(control->mapTo(&window, QPoint()), control->size()))
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QWidget *clickTarget() const
    {
        auto *list = qobject_cast<QListWidget *>(control);
        return list ? list->viewport() : control;
    }
};

} // namespace

class TestFocusMark : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { nuvtest::freshDataDir(); }

    // Tab brings the focus with the application's mark; a click or a tap leaves no frame, also on
    // a window where the keyboard moved the focus before, and also where the click keeps the focus
    // on the control; the next Tab marks again.
    void onlyTheKeyboardsFocusIsMarked_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "link-like button", "tab of a pager", "tool button", "filled button",
                 "alert button", "check box", "plain check box", "list" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }

    void onlyTheKeyboardsFocusIsMarked()
    {
        QFETCH(QString, kind);
        Stage stage(kind);
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QTest::mouseClick(stage.field, Qt::LeftButton);
        QTRY_VERIFY(stage.field->hasFocus());
        const QImage unfocused = stage.shown();

        nuvtest::pressAtFocus(&stage.window, Qt::Key_Tab);
        QTRY_VERIFY(stage.control->hasFocus());
        QTRY_VERIFY2(markPixels(stage.shown(), unfocused) >= 60,
            qPrintable(QString::number(markPixels(stage.shown(), unfocused))));

        QTest::mouseClick(stage.clickTarget(), Qt::LeftButton, {}, stage.clickAt);
        QCoreApplication::processEvents();
        const QImage clicked = stage.shown();
        // No frame: the control looks as it does without the focus, whether the click kept the
        // focus there or not.
        stage.control->clearFocus();
        QTRY_VERIFY(!stage.control->hasFocus());
        const QImage clickedUnfocused = stage.shown();
        QCOMPARE(clicked, clickedUnfocused);

        stage.field->setFocus(Qt::MouseFocusReason);
        nuvtest::pressAtFocus(&stage.window, Qt::Key_Tab);
        QTRY_VERIFY(stage.control->hasFocus());
        QTRY_VERIFY(markPixels(stage.shown(), clickedUnfocused) >= 60);
    }

    // On a list the mark lies on the current row, whatever the list's style sheet says of
    // outlines (the file picker's list turns them off), and moves with the arrow keys.
    void theMarkFollowsTheListsCurrentRow()
    {
        Stage stage(QStringLiteral("list"));
        auto *list = qobject_cast<QListWidget *>(stage.control);
        list->setStyleSheet(QStringLiteral("QListWidget { border: none; outline: none; }"));
        list->setSelectionMode(QAbstractItemView::NoSelection);
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QTest::mouseClick(stage.field, Qt::LeftButton);
        const QImage unfocused = stage.shown();
        const auto rowMarks = [&](int row) {
            const QRect r = list->visualRect(list->model()->index(row, 0))
                                .translated(list->viewport()->mapTo(list, QPoint()));
            return markPixels(stage.shown().copy(r), unfocused.copy(r));
        };

        nuvtest::pressAtFocus(&stage.window, Qt::Key_Tab);
        QTRY_VERIFY(rowMarks(0) >= 60);
        QCOMPARE(rowMarks(1), 0);
        nuvtest::pressAtFocus(&stage.window, Qt::Key_Down);
        QTRY_VERIFY(rowMarks(1) >= 60);
        QCOMPARE(rowMarks(0), 0);
    }
};

NUV_TEST_MAIN(TestFocusMark)
#include "tst_focusmark.moc"
