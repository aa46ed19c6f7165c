/*
 * UI tests of the pending list shown in a phone window. `Screen` builds the document screens,
 * instantiates the pending controller as the window's root and drives its card table with taps and
 * long presses. The tests cover the rows listed from the stored queue, the empty message, opening
 * the viewer on a tapped sheet, and deletion after the confirm alert. A delete must remove the
 * sheet the row shows even when the stored list changed since the rows were drawn. `init` resets
 * the device and cloud storage; `cleanup` dismisses alerts a test leaves open.
 */
#include "ShellScreens.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "documents/DocumentFixture.h"
#include "documents/DocumentScreens.h"
#include "documents/pending/PendientesViewController.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/store/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/ui/StyledButton.h"
#include "servicesheet/model/PendingQueue.h"

#include <QLabel>

#include <memory>

using docfixture::pending;

namespace {

// Three records with distinct companies, so rows and stored records can be matched by company
// name.
QList<Folio_S> threeRecords()
{
    return { pending("Acme S.A.", "X1", "7:3:2019", "9:5"), pending("Beta", "SN2", "8:3:2019", "10:30"),
        pending("Gamma", "SN3", "9:3:2019", "11:0") };
}

// Company names of the stored queue as it is now, read again on each call.
QStringList storedCompanies()
{
    QStringList out;
    for (const Folio_S &r : PendingQueue::records())
        out << r.Empresa_S;
    return out;
}

// The pending list as the services home shows it: in a phone window, with the document screens.
struct Screen
{
    platform::Storyboard board;
    std::unique_ptr<platform::PhoneWindow> window = std::make_unique<platform::PhoneWindow>();
    PendientesViewController *list = nullptr;

    Screen()
    {
        registerDocumentScreens(board);
        list = qobject_cast<PendientesViewController *>(
            board.instantiateViewController(QLatin1String(documentscreens::pendientes)));
        window->setRootViewController(list);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    CardListView *table() const { return list->tableView; }
    // Row titles are the companies, in table order.
    QStringList titles() const
    {
        QStringList out;
        for (const CardRow &row : table()->rows())
            out << row.title;
        return out;
    }
    void tap(int row) const
    {
        // Clicks the centre of the row's rectangle, given in viewport coordinates.
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, table()->rowRect(row).center());
    }
    void longPress(int row) const
    {
        const QPoint at = table()->rowRect(row).center();
        QTest::mousePress(table()->viewport(), Qt::LeftButton, {}, at);
        // Moves the clock past the long-press time instead of waiting; the delete alert must be up
        // before the button is released.
        platform::Clock::advance(CardListView::longPressMs);
        QTRY_VERIFY(platform::AlertView::visible());
        QTest::mouseRelease(table()->viewport(), Qt::LeftButton, {}, at);
    }
    HistorialViewerViewController *viewer() const
    {
        // Whatever the list has presented, cast to the viewer; null until a tap has opened one.
        return qobject_cast<HistorialViewerViewController *>(list->presentedViewController());
    }
};

} // namespace

// The pending list: what it lists, how it opens a sheet, and that a delete takes off the stored
// list exactly the sheet its row shows.
class TestPendientes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fresh device and fresh storage, so stored lists and PDFs do not carry over between
        // tests.
        shelltest::freshDevice();
        platform::cloud::Storage::resetForTests();
    }

    void cleanup()
    {
        // Dismisses every visible alert, one at a time, so a test that stopped midway does not
        // leave one for the next.
        while (auto *alert = platform::AlertView::visible())
            alert->dismiss(false);
    }

    void listsTheStoredSheets()
    {
        PendingQueue::store(threeRecords());
        Screen s;
        QCOMPARE(s.titles(), (QStringList { "Acme S.A.", "Beta", "Gamma" }));
        // Dates are shown with slashes; times stay as stored, so "11:0" is not padded here.
        QCOMPARE(s.list->Pendientes_F, (QStringList { "7/3/2019", "8/3/2019", "9/3/2019" }));
        QCOMPARE(s.list->Pendientes_H, (QStringList { "9:5", "10:30", "11:0" }));
        QCOMPARE(s.list->numSerie, (QStringList { "X1", "SN2", "SN3" }));
        QVERIFY(!emptyListMessage(s.table()));
    }

    void listsTenThousandSheets()
    {
        QList<Folio_S> kept;
        for (int i = 0; i < 10000; ++i)
            kept << pending(QStringLiteral("Empresa %1").arg(i), "SN1", "7:3:2019", "9:5");
        PendingQueue::store(kept);
        Screen s;
        QCOMPARE(s.table()->rowCount(), 10000);
        QCOMPARE(s.titles().first(), QStringLiteral("Empresa 0"));
        QCOMPARE(s.titles().last(), QStringLiteral("Empresa 9999"));
        QVERIFY(!emptyListMessage(s.table()));
    }

    void emptyOrUnreadableShowsTheMessage_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("nothing stored") << QByteArray();
        // Bytes that are not a list must behave like nothing stored.
        QTest::newRow("unreadable") << QByteArray("no es una lista");
    }
    void emptyOrUnreadableShowsTheMessage()
    {
        QFETCH(QByteArray, stored);
        if (!stored.isEmpty())
            platform::UserDefaults::standard().setValue(PendingQueue::Key, stored);
        Screen s;
        QCOMPARE(s.table()->rowCount(), 0);
        QVERIFY(emptyListMessage(s.table()));
        QCOMPARE(emptyListMessage(s.table())->text(), QString("No existen envíos pendientes"));
    }

    void tapOpensTheViewerOnThatSheet()
    {
        PendingQueue::store(threeRecords());
        // Stores a PDF under the first row's path so the viewer has a sheet to open.
        QVERIFY(docfixture::storePdf("Acme S.A./X1/NUV_7-3-2019_9-5", "Hoja de Acme"));
        Screen s;
        s.tap(0);
        HistorialViewerViewController *viewer = nullptr;
        QTRY_VERIFY((viewer = s.viewer()) != nullptr);
        QCOMPARE(viewer->pathPDF, QString("Acme S.A./X1/NUV_7-3-2019_9-5"));
        QCOMPARE(viewer->filename, QString("NUV_7-3-2019_9-5"));
        // The viewer gets the tapped row's pending index.
        QCOMPARE(viewer->indexpend, qint64(0));
        QVERIFY(viewer->PDFSegue);
        QTRY_VERIFY(viewer->EnvBtnIB->isVisibleTo(viewer));
    }

    void deleteTakesOffTheSheetTheRowShows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("removedElsewhere"); // -1: none
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("second of three") << 1 << -1 << "Sí" << QStringList { "Acme S.A.", "Gamma" };
        QTest::newRow("no") << 1 << -1 << "No" << QStringList { "Acme S.A.", "Beta", "Gamma" };
        // Acme is gone from the store but row 1 still shows Beta, so Beta is deleted and only
        // Gamma is left.
        QTest::newRow("after the first was removed elsewhere") << 1 << 0 << "Sí" << QStringList { "Gamma" };
        // Row 2 shows Gamma, which is now at stored index 1; Gamma is the one deleted, leaving
        // Beta.
        QTest::newRow("last row, list shortened elsewhere") << 2 << 0 << "Sí" << QStringList { "Beta" };
        // Beta is already gone, so confirming removes nothing more and Acme and Gamma stay.
        QTest::newRow("a row already removed elsewhere")
            << 1 << 1 << "Sí" << QStringList { "Acme S.A.", "Gamma" };
    }
    void deleteTakesOffTheSheetTheRowShows()
    {
        QFETCH(int, row);
        QFETCH(int, removedElsewhere);
        QFETCH(QString, answer);
        QFETCH(QStringList, left);
        PendingQueue::store(threeRecords());
        Screen s;
        if (removedElsewhere >= 0)
            QVERIFY(PendingQueue::removeAt(removedElsewhere));

        s.longPress(row);
        platform::AlertView *alert = platform::AlertView::visible();
        QCOMPARE(alert->title(), QString("Eliminar"));
        QCOMPARE(
            alert->description(), "¿Desea eliminar el envío de " + threeRecords().at(row).Empresa_S + "?");
        QCOMPARE(alert->buttonTitles(), (QStringList { "Sí", "No" }));
        QVERIFY(alert->pressButton(answer));
        QTRY_VERIFY(!platform::AlertView::visible());
        // Waits until the stored list matches, then, on "Sí", checks that the rows were redrawn
        // from it.
        QTRY_COMPARE(storedCompanies(), left);
        if (answer == "Sí")
            QCOMPARE(s.titles(), left);
    }

    void sharedSheetLeavesTheListWhenItShowsAgain()
    {
        PendingQueue::store(threeRecords());
        Screen s;
        QVERIFY(PendingQueue::removeAt(1)); // what a completed share from the viewer does
        // `viewWillAppear` reads the store again, so the rows lose Beta.
        s.list->viewWillAppear(false);
        QCOMPARE(s.titles(), (QStringList { "Acme S.A.", "Gamma" }));
        // The rows and the stored list agree again: the second row opens Gamma's sheet.
        s.tap(1);
        QTRY_VERIFY(s.viewer());
        // The path is built from Gamma's record: company, serial, and date and time with dashes.
        QCOMPARE(s.viewer()->pathPDF, QString("Gamma/SN3/NUV_9-3-2019_11-0"));
    }
};

NUV_TEST_MAIN(TestPendientes)
#include "tst_pendientes.moc"
