#include "NuvTest.h"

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

} // namespace

// The message of an empty list over the whole list, the separators that follow it, and the pinning
// of a child view to its container's edges.
class TestEmptyListMessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageCoversTheList_data()
    {
        QTest::addColumn<bool>("table");
        QTest::newRow("table view") << true;
        QTest::newRow("list view") << false;
    }
    void messageCoversTheList()
    {
        QFETCH(bool, table);
        std::unique_ptr<QAbstractItemView> view;
        if (table)
            view = shownList<QTableView>();
        else
            view = shownList<QListView>();

        QCOMPARE(emptyListRowCount(view.get(), 0, pendingMessage), 0);
        QLabel *label = emptyListMessage(view.get());
        QVERIFY(label);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), pendingMessage);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
        QVERIFY(label->wordWrap());
        // The application's letters and grey, not a font of its own in black.
        QCOMPARE(label->font().family(), QApplication::font().family());
        QCOMPARE(label->font().pixelSize(), 15);
        QCOMPARE(label->palette().color(QPalette::WindowText), platform::Theme::secondaryText());
        QCOMPARE(label->geometry(), view->viewport()->rect());
        QCOMPARE(listSeparatorStyle(view.get()), ListSeparatorStyle::None);
        if (table)
            QVERIFY(!static_cast<QTableView *>(view.get())->showGrid());

        // It follows the list's size.
        view->resize(300, 400);
        QCOMPARE(label->geometry(), view->viewport()->rect());

        // A row: the message goes and single-line separators come back.
        QCOMPARE(emptyListRowCount(view.get(), 3, pendingMessage), 3);
        QVERIFY(!emptyListMessage(view.get()));
        QCOMPARE(listSeparatorStyle(view.get()), ListSeparatorStyle::SingleLine);
        if (table)
            QVERIFY(static_cast<QTableView *>(view.get())->showGrid());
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
