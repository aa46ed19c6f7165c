/*
 * Drives the document history screen end to end against seeded database content. The screen has a
 * company picker and a paging controller holding an equipment page, a service page and a PDF
 * viewer. init resets the device and the file store and writes a fixed "/Servicio" tree. Each test
 * then builds a Screen, which instantiates the history controller from the registered storyboard
 * and shows it in a phone window. Companies are chosen by clicking their dropdown row and cards by
 * tapping their rectangles, so every step goes through mouse input. The tests check list contents,
 * empty-list messages and that superseded choices never leak into what is shown.
 */
#include "ShellScreens.h"

#include "common/CardListView.h"
#include "common/EmptyListMessage.h"
#include "common/dropdown/DropDownScroll.h"
#include "documents/DocumentFixture.h"
#include "documents/DocumentScreens.h"
#include "documents/history/FileSearchViewController.h"
#include "documents/history/Historial2Controller.h"
#include "documents/history/SlideSearchViewController.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/PhoneWindow.h"
#include "platform/web/PdfView.h"

#include <QLabel>

#include <memory>

using docfixture::equipment;
using docfixture::service;

namespace {

// Acme S.A. with a complete equipment and one written elsewhere without its texts, Beta with one,
// a company whose name has a colon, and one without equipment.
bool seedTree()
{
    // SN2 holds only a service with an ID: no date, time, brand or equipment name. The tests
    // expect it listed with empty texts under the title "—", and its folio to open no document.
    const QVariantMap acme { { "Equipos",
        QVariantMap { { "SN1",
                          equipment("Frío Max", "Refrigerador", "FM-2",
                              { { "AB0001", service("5:3:2020", "9:7") },
                                  { "AB0002", service("6:3:2020", "14:30") } }) },
            { "SN2",
                QVariantMap {
                    { "Servicios", QVariantMap { { "AB0003", QVariantMap { { "ID", "x" } } } } } } } } } };
    const QVariantMap beta { { "Equipos",
        QVariantMap { { "B1",
            equipment("Polar", "Congelador", "P-9", { { "AB0100", service("1:2:2021", "8:0") } }) } } } };
    const QVariantMap taller { { "Equipos",
        QVariantMap { { "T1",
            equipment("Tornado", "Compresor", "T-1", { { "AB0200", service("2:2:2021", "16:45") } }) } } } };
    // "Vacia" has company information but no "Equipos" node, so choosing it must leave the
    // equipment list empty and showing its message.
    const QVariantMap vacia { { "Informacion", QVariantMap { { "Ciudad", "Guadalajara" } } } };
    // Keys are written with colons where the listed names have dots: "Acme S:A:" is listed as
    // "Acme S.A." and "Taller 3:15" as "Taller 3.15". The whole tree is replaced in one write, so
    // each test starts from these four companies.
    return docfixture::setNode("/Servicio",
        QVariantMap {
            { "Acme S:A:", acme }, { "Beta", beta }, { "Taller 3:15", taller }, { "Vacia", vacia } });
}

struct Screen
{
    platform::Storyboard board;
    std::unique_ptr<platform::PhoneWindow> window = std::make_unique<platform::PhoneWindow>();
    Historial2Controller *history = nullptr;

    Screen()
    {
        // The document screens must be registered on the board before the history controller can
        // be instantiated by its identifier.
        registerDocumentScreens(board);
        history = qobject_cast<Historial2Controller *>(
            board.instantiateViewController(QLatin1String(documentscreens::historial)));
        window->setRootViewController(history);
        window->show();
        (void)QTest::qWaitForWindowExposed(window.get());
    }

    // The pager keeps its pages in a fixed order: equipment at 0, services at 1, viewer at 2. The
    // accessors below cast by that index, and a wrong order would give null pointers.
    platform::PagingController *pager() const { return history->pagingViewController; }
    SlideSearchViewController *equipmentPage() const
    {
        return qobject_cast<SlideSearchViewController *>(pager()->viewControllers().at(0));
    }
    FileSearchViewController *servicePage() const
    {
        return qobject_cast<FileSearchViewController *>(pager()->viewControllers().at(1));
    }
    HistorialViewerViewController *viewer() const
    {
        return qobject_cast<HistorialViewerViewController *>(pager()->viewControllers().at(2));
    }

    // Opens the dropdown and clicks the row at the index of the name in optionArray, which holds
    // the displayed names with dots, not the database keys. A failed QVERIFY here records the
    // failure and returns only from this helper.
    void chooseCompany(const QString &name) const
    {
        DropDownScroll *picker = history->BuscarEmpresa;
        picker->presentOptionList();
        QListView *list = picker->table();
        QVERIFY(list);
        const int row = picker->optionArray().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    static void tap(CardListView *table, int row)
    {
        // Tapping past the last row would click empty space, so the helper fails first.
        QVERIFY(row < table->rowCount());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->rowRect(row).center());
    }
    static QStringList titles(CardListView *table)
    {
        QStringList out;
        for (const CardRow &row : table->rows())
            out << row.title;
        return out;
    }
    // An empty string means no empty-list message is shown over the table.
    static QString message(CardListView *table)
    {
        QLabel *label = emptyListMessage(table);
        return label ? label->text() : QString();
    }
};

QString shownText(HistorialViewerViewController *viewer)
{
    // Empty unless the PDF view is visible inside the viewer and holds a document. Otherwise it
    // returns the whitespace-simplified text of page 0, the text docfixture::writePdf drew.
    return viewer->PDFviewer->isVisibleTo(viewer) && viewer->PDFviewer->hasDocument()
        ? viewer->PDFviewer->pageText(0).simplified()
        : QString();
}

} // namespace

// The history browser: companies, then equipment, then a document, each list showing exactly the
// latest choice.
class TestHistorial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        shelltest::freshDevice();
        platform::cloud::Storage::resetForTests();
        QVERIFY(seedTree());
    }

    void walksFromCompanyToDocument()
    {
        // The stored path uses the dotted company name, the serial, and a file name built from the
        // service's date "5:3:2020" and time "9:7" with colons turned into dashes.
        QVERIFY(docfixture::storePdf("Acme S.A./SN1/NUV_5-3-2020_9-7", "Hoja AB0001"));
        Screen s;
        // The picker lists names sorted, with dots, and includes "Vacia" even though it has no
        // equipment.
        QTRY_COMPARE(s.history->BuscarEmpresa->optionArray(),
            (QStringList { "Acme S.A.", "Beta", "Taller 3.15", "Vacia" }));
        QVERIFY(s.history->BuscarEmpresa->isEnabled());
        QCOMPARE(s.pager()->currentIndex(), 0);
        QCOMPARE(Screen::message(s.equipmentPage()->tableView), SlideSearchViewController::emptyText);
        QCOMPARE(Screen::message(s.servicePage()->tableView), FileSearchViewController::emptyText);

        s.chooseCompany("Acme S.A.");
        // SN2 has no equipment name, so its card is titled "—".
        QTRY_COMPARE(Screen::titles(s.equipmentPage()->tableView), (QStringList { "Refrigerador", "—" }));
        // The record written without its texts is listed, its texts empty.
        QCOMPARE(s.equipmentPage()->SerialNum, (QStringList { "SN1", "SN2" }));
        QCOMPARE(s.equipmentPage()->Marca, (QStringList { "Frío Max", "" }));
        QCOMPARE(Screen::message(s.equipmentPage()->tableView), QString());

        Screen::tap(s.equipmentPage()->tableView, 0);
        QTRY_COMPARE(s.pager()->currentIndex(), 1);
        QTRY_COMPARE(
            Screen::titles(s.servicePage()->tableView), (QStringList { "Folio AB0001", "Folio AB0002" }));
        const QList<CardRow> rows = s.servicePage()->tableView->rows();
        // The date "5:3:2020" is shown as "5/3/2020" and the time "9:7" as "9:07", with the
        // minutes padded to two digits.
        QCOMPARE(rows.at(0).lines, QStringList { "5/3/2020" });
        QCOMPARE(rows.at(0).trailing, QString("9:07"));

        Screen::tap(s.servicePage()->tableView, 0);
        QTRY_COMPARE(s.pager()->currentIndex(), 2);
        QTRY_COMPARE(shownText(s.viewer()), QString("Hoja AB0001"));
        QCOMPARE(s.viewer()->pathPDF, QString("Acme S.A./SN1/NUV_5-3-2020_9-7"));

        // A service missing its date and time opens nothing stale.
        s.pager()->select(0, false);
        Screen::tap(s.equipmentPage()->tableView, 1);
        QTRY_COMPARE(Screen::titles(s.servicePage()->tableView), QStringList { "Folio AB0003" });
        Screen::tap(s.servicePage()->tableView, 0);
        // AB0003 has no date or time, so no file name can be built. The viewer must report
        // notFoundText and show no PDF, not the sheet opened just before.
        QTRY_COMPARE(s.viewer()->statusText(), HistorialViewerViewController::notFoundText);
        QCOMPARE(shownText(s.viewer()), QString());
    }

    void companyWithAColonOpensItsDocument()
    {
        // Here the stored path keeps the key's colon, "Taller 3:15", while the picker shows
        // "Taller 3.15"; the document must still be found and shown.
        QVERIFY(docfixture::storePdf("Taller 3:15/T1/NUV_2-2-2021_16-45", "Hoja del taller"));
        Screen s;
        QTRY_VERIFY(s.history->BuscarEmpresa->optionArray().contains("Taller 3.15"));
        s.chooseCompany("Taller 3.15");
        QTRY_COMPARE(s.equipmentPage()->SerialNum, QStringList { "T1" });
        Screen::tap(s.equipmentPage()->tableView, 0);
        QTRY_COMPARE(s.servicePage()->Folio, QStringList { "AB0200" });
        Screen::tap(s.servicePage()->tableView, 0);
        QTRY_COMPARE(shownText(s.viewer()), QString("Hoja del taller"));
    }

    void emptyListsSayWhy()
    {
        // B2 is written with an empty services map, which equipment() leaves out, so tapping it
        // must give an empty service list with its message.
        QVERIFY(docfixture::setNode("/Servicio/Beta/Equipos/B2", equipment("Polar", "Vitrina", "V-1", {})));
        Screen s;
        QTRY_VERIFY(s.history->BuscarEmpresa->isEnabled());
        s.chooseCompany("Vacia");
        // Waiting for the read to end makes the zero rows an answer rather than a list still
        // loading.
        QTRY_VERIFY(!s.equipmentPage()->isReading());
        QCOMPARE(s.equipmentPage()->tableView->rowCount(), 0);
        QCOMPARE(Screen::message(s.equipmentPage()->tableView), SlideSearchViewController::emptyText);

        s.chooseCompany("Beta");
        QTRY_COMPARE(s.equipmentPage()->SerialNum, (QStringList { "B1", "B2" }));
        Screen::tap(s.equipmentPage()->tableView, 1);
        QTRY_COMPARE(s.pager()->currentIndex(), 1);
        QCOMPARE(s.servicePage()->tableView->rowCount(), 0);
        QCOMPARE(Screen::message(s.servicePage()->tableView), FileSearchViewController::emptyText);
    }

    void quickChoicesNeverMix()
    {
        Screen s;
        QTRY_VERIFY(s.history->BuscarEmpresa->isEnabled());
        // Two choices are made back to back without waiting. Only Beta's equipment may end up
        // listed, even if Acme's read answers later.
        s.chooseCompany("Acme S.A.");
        s.chooseCompany("Beta");
        QTRY_VERIFY(!s.equipmentPage()->isReading());
        QCOMPARE(s.equipmentPage()->SerialNum, QStringList { "B1" });
        QCOMPARE(Screen::titles(s.equipmentPage()->tableView), QStringList { "Congelador" });
    }

    void onlyTheLatestEquipmentDrivesTheServices()
    {
        Screen s;
        QTRY_VERIFY(s.history->BuscarEmpresa->isEnabled());
        s.chooseCompany("Acme S.A.");
        QTRY_COMPARE(s.equipmentPage()->SerialNum.size(), 2);
        Screen::tap(s.equipmentPage()->tableView, 0);
        QTRY_COMPARE(s.servicePage()->Folio, (QStringList { "AB0001", "AB0002" }));

        // A service added to the shown equipment appears once.
        QVERIFY(docfixture::setNode(
            "/Servicio/Acme S:A:/Equipos/SN1/Servicios/AB0004", service("7:3:2020", "10:0")));
        QTRY_COMPARE(s.servicePage()->Folio, (QStringList { "AB0001", "AB0002", "AB0004" }));

        // After another equipment is chosen, changes under the first one leave the list alone.
        s.pager()->select(0, false);
        Screen::tap(s.equipmentPage()->tableView, 1);
        QTRY_COMPARE(s.servicePage()->Folio, QStringList { "AB0003" });
        // A separate observer of the same path; once it has seen AB0005, the write has been
        // delivered. After processEvents, an unchanged service list shows the page no longer
        // follows SN1.
        QObject witness;
        bool delivered = false;
        platform::cloud::Database::database()
            .reference("/Servicio/Acme S:A:/Equipos/SN1/Servicios")
            .observe(&witness, [&](const platform::cloud::DataSnapshot &snap) {
                delivered = delivered || snap.hasChild("AB0005");
            });
        QVERIFY(docfixture::setNode(
            "/Servicio/Acme S:A:/Equipos/SN1/Servicios/AB0005", service("8:3:2020", "10:0")));
        QTRY_VERIFY(delivered);
        QCoreApplication::processEvents();
        QCOMPARE(s.servicePage()->Folio, QStringList { "AB0003" });

        // Another company empties the services: nothing of the old company can be tapped.
        s.chooseCompany("Beta");
        QCOMPARE(s.servicePage()->tableView->rowCount(), 0);
        QCOMPARE(Screen::message(s.servicePage()->tableView), FileSearchViewController::emptyText);
    }

    void companiesFollowTheDatabase()
    {
        Screen s;
        QTRY_COMPARE(s.history->BuscarEmpresa->optionArray().size(), 4);
        // A company written after the screen opened appears in the picker sorted into place, with
        // the key "Delta Co:" listed as "Delta Co.".
        QVERIFY(docfixture::setNode("/Servicio/Delta Co:/Equipos/D1", equipment("Frío", "Vitrina", "V", {})));
        QTRY_COMPARE(s.history->BuscarEmpresa->optionArray(),
            (QStringList { "Acme S.A.", "Beta", "Delta Co.", "Taller 3.15", "Vacia" }));
    }
};

NUV_TEST_MAIN(TestHistorial)
#include "tst_historial.moc"
