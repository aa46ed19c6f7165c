#include "NuvTest.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "common/PinToContainerEdges.h"
#include "platform/ui/Theme.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTableView>

#include <memory>

namespace {

const QString pendingMessage = QStringLiteral("No existen envíos pendientes");

template<typename View> std::unique_ptr<View> shownList()
{
    auto view = std::make_unique<View>();
    view->resize(390, 600);
    view->show();
    return view;
}

// The colour its letters are drawn in: the darkest pixel of its picture, where a stroke covers it.
QColor inkOf(QWidget *label)
{
    const QImage picture = label->grab().toImage();
    QColor ink = Qt::white;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).lightness() < ink.lightness())
                ink = picture.pixelColor(x, y);
    return ink;
}

// A list inside a window with a style sheet of its own, as the phone window has.
struct StyledWindow
{
    QWidget window;
    CardListView *list = new CardListView(&window);

    StyledWindow()
    {
        window.setObjectName(QStringLiteral("phoneWindow"));
        window.setStyleSheet(QStringLiteral("#phoneWindow { background: white; }"));
        window.resize(390, 600);
        list->resize(window.size());
        window.show();
    }
};

} // namespace

// The message of an empty list over the whole list, the separators that follow it, and the pinning
// of a child view to its container's edges.
class TestEmptyListMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageCoversTheList_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("table view") << "table";
        QTest::newRow("list view") << "list";
        QTest::newRow("the screens' card list in a styled window") << "cards";
    }
    void messageCoversTheList()
    {
        QFETCH(QString, kind);
        const bool table = kind == QLatin1String("table");
        std::unique_ptr<QAbstractItemView> shown;
        std::unique_ptr<StyledWindow> styled;
        if (table) {
            shown = shownList<QTableView>();
        } else if (kind == QLatin1String("list")) {
            shown = shownList<QListView>();
        } else {
            styled = std::make_unique<StyledWindow>();
        }
        QAbstractItemView *view = shown ? shown.get() : styled->list;

        QCOMPARE(emptyListRowCount(view, 0, pendingMessage), 0);
        QLabel *label = emptyListMessage(view);
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), pendingMessage);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QVERIFY(label->wordWrap());
        // The application's letters and grey, not a font of its own in black.
        QCOMPARE(label->font().family(), QApplication::font().family());
        QCOMPARE(label->font().pixelSize(), 15);
        QCOMPARE(inkOf(label), platform::Theme::secondaryText());
        QCOMPARE(label->geometry(), view->viewport()->rect());
        QCOMPARE(listSeparatorStyle(view), ListSeparatorStyle::None);
        if (table)
            QVERIFY(!static_cast<QTableView *>(view)->showGrid());

        // It follows the list's size.
        view->resize(300, 400);
        QCOMPARE(label->geometry(), view->viewport()->rect());

        // A row: the message goes and single-line separators come back.
        QCOMPARE(emptyListRowCount(view, 3, pendingMessage), 3);
        QVERIFY(!emptyListMessage(view));
        QCOMPARE(listSeparatorStyle(view), ListSeparatorStyle::SingleLine);
        if (table)
            QVERIFY(static_cast<QTableView *>(view)->showGrid());
        QTRY_VERIFY(view->viewport()->findChildren<QLabel *>().isEmpty());
    }

    // Showing the message again replaces it: one label, the latest text.
    void messageShownTwiceIsOneLabel()
    {
        auto view = shownList<QTableView>();
        showEmptyListMessage(view.get(), QStringLiteral("Seleccione una empresa para desplegar sus equipos"));
        showEmptyListMessage(view.get(), QStringLiteral("Seleccione un equipo para desplegar sus servicios"));
        QTRY_COMPARE(view->viewport()->findChildren<QLabel *>().size(), 1);
        QCOMPARE(emptyListMessage(view.get())->text(),
            QStringLiteral("Seleccione un equipo para desplegar sus servicios"));
    }

    // A long message wraps over as many lines as it needs, inside the list's width.
    void longMessageWraps()
    {
        auto view = shownList<QListView>();
        view->resize(160, 400);
        const QString message = QStringLiteral("Seleccione una empresa para desplegar sus equipos");
        showEmptyListMessage(view.get(), message);
        QLabel *label = emptyListMessage(view.get());
        const int oneLine = label->fontMetrics().height();
        QVERIFY(label->fontMetrics().horizontalAdvance(message) > label->width());
        QVERIFY(label->heightForWidth(label->width()) >= 2 * oneLine);
    }

    // The message is a background: clicks reach the list's rows.
    void messageTakesNoClicks()
    {
        auto view = shownList<QListView>();
        QStringListModel model({ QStringLiteral("SN-001") });
        view->setModel(&model);
        showEmptyListMessage(view.get(), pendingMessage);
        QVERIFY(emptyListMessage(view.get())->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QRect row = view->visualRect(model.index(0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(view->currentIndex(), model.index(0));
    }

    void pinnedSubviewFollowsContainer()
    {
        QWidget container;
        container.resize(390, 700);
        container.show();
        auto *pager = new QWidget(&container);
        pager->setGeometry(10, 20, 30, 40);
        QVERIFY(pinToContainerEdges(&container, pager));
        QCOMPARE(pager->geometry(), container.rect());
        container.resize(844, 390);
        QCOMPARE(pager->geometry(), container.rect());
    }

    void pinningAStrangerChangesNothing()
    {
        QWidget container, elsewhere;
        container.show();
        auto *pager = new QWidget(&elsewhere);
        pager->setGeometry(10, 20, 30, 40);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a child of the container"));
        QVERIFY(!pinToContainerEdges(&container, pager));
        container.resize(500, 500);
        QCOMPARE(pager->geometry(), QRect(10, 20, 30, 40));
    }
};

NUV_TEST_MAIN(TestEmptyListMessage)
#include "tst_emptylistmessage.moc"
