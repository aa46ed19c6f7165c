#include "AccountFixture.h"

#include "common/dropdown/DropDownScroll.h"
#include "platform/ui/PagingController.h"
#include "shell/home/MainViewController.h"
#include "shell/menu/MenuTableViewController.h"
#include "shell/menu/SideViewController.h"
#include "statistics/StatisticsScreens.h"
#include "statistics/model/MonthNames.h"
#include "statistics/pager/MainStatistics.h"
#include "statistics/pages/EmpresaStatisticsViewController.h"
#include "statistics/pages/MonthBarsView.h"
#include "statistics/pages/MonthViewController.h"
#include "statistics/pages/ServiceTypePieView.h"
#include "statistics/pages/yearViewController.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QtCharts/QAbstractAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

using namespace platform;
using namespace platform::cloud;
using accounttest::put;
using accounttest::settle;

namespace {

using Counts = QList<double>;

QVariantMap tipo(const QString &p, const QString &c, const QString &d, const QString &o)
{
    return { { "Preventivo", p }, { "Correctivo", c }, { "Diagnistico", d }, { "Otro", o } };
}

Counts pieCounts(ServiceTypePieView *pie)
{
    Counts counts;
    for (QPieSlice *slice : pie->series()->slices())
        counts << slice->value();
    return counts;
}

// The white numbers on the slices, for the slices that show one.
QStringList sliceNumbers(ServiceTypePieView *pie)
{
    QStringList numbers;
    for (QPieSlice *slice : pie->series()->slices()) {
        if (slice->isLabelVisible())
            numbers << slice->label();
    }
    return numbers;
}

Counts bars(MonthBarsView *chart)
{
    Counts heights;
    for (int i = 0; chart->barSet() && i < chart->barSet()->count(); ++i)
        heights << chart->barSet()->at(i);
    return heights;
}

QString text(QWidget *page, const char *name)
{
    auto *label = page->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label>");
}

// Opens the list of a field that toggles on a tap, and taps the row showing option.
bool pick(DropDownScroll *field, const QString &option)
{
    if (!field->isSelected())
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    if (!QTest::qWaitFor([&] { return field->isSelected() && field->table(); }))
        return false;
    QAbstractItemModel *rows = field->table()->model();
    for (int r = 0; r < rows->rowCount(); ++r) {
        if (rows->index(r, 0).data().toString() == option) {
            const QRect rect = field->table()->visualRect(rows->index(r, 0));
            QTest::mouseClick(field->table()->viewport(), Qt::LeftButton, {}, rect.center());
            return QTest::qWaitFor([&] { return field->text() == option && !field->isSelected(); });
        }
    }
    return false;
}

QStringList options(DropDownScroll *field)
{
    return field->optionArray();
}

} // namespace

// The statistics as a technician sees them: the pager in front of the side menu, the monthly,
// yearly and per-company pages reading counters written straight into the hosted database.
// The application started on 15 March 2023.
class TestStatisticsPages : public QObject
{
    Q_OBJECT

    std::unique_ptr<shelltest::App> app;
    QPointer<MainStatistics> screen;

    PagingController *pager() const { return screen->pagingViewController; }
    MonthViewController *month() const
    {
        return qobject_cast<MonthViewController *>(pager()->viewControllers().at(0));
    }
    yearViewController *year() const
    {
        return qobject_cast<yearViewController *>(pager()->viewControllers().at(1));
    }
    EmpresaStatisticsViewController *company() const
    {
        return qobject_cast<EmpresaStatisticsViewController *>(pager()->viewControllers().at(2));
    }

    // Opens the statistics from the side menu's row, as a person does, and waits out the moment
    // the pages are set up out of sight.
    bool open()
    {
        app = std::make_unique<shelltest::App>();
        auto *home = app->waitFor<MainViewController>();
        if (!home)
            return false;
        QTest::mouseClick(home->findChild<QAbstractButton *>(QStringLiteral("menuButton")), Qt::LeftButton);
        auto *rear = qobject_cast<NavigationController *>(app->reveal->rearViewController());
        auto *side = rear ? qobject_cast<SideViewController *>(rear->topViewController()) : nullptr;
        if (!side || !QTest::qWaitFor([&] {
                return side->appearanceState() == ViewController::AppearanceState::Appeared;
            }))
            return false;
        QListWidget *rows = side->tableViewController->tableView();
        const QRect row = rows->visualItemRect(rows->item(MenuTableViewController::StatisticsRow));
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
        screen = app->waitFor<MainStatistics>();
        if (!screen || !pager())
            return false;
        // Out of sight, the per-company page is the first to load; then the monthly page shows.
        if (screen->MainList->isVisible() || !company()->isViewLoaded())
            return false;
        Clock::advance(10);
        settle();
        Clock::advance(300);
        settle();
        return screen->MainList->isVisible() && pager()->currentIndex() == 0;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything takes the day: it is taken once per process.
        Clock::setFake(QDateTime(QDate(2023, 3, 15), QTime(10, 0)));
    }

    void init() { accounttest::freshDevice(); }

    void cleanup()
    {
        app.reset();
        settle();
        Auth::auth().signOut();
    }

    // Nothing counted yet: every figure reads 0, the charts have nothing to draw and no company
    // is listed.
    void freshSystem()
    {
        accounttest::signIn(QStringLiteral("ana@example.com"));
        QVERIFY(open());
        MonthViewController *m = month();
        QCOMPARE(m->MonthDrop->text(), QStringLiteral("Marzo"));
        QCOMPARE(m->YearDrop->text(), QStringLiteral("2023"));
        QCOMPARE(options(m->YearDrop), QStringList({ "2019", "2020", "2021", "2022", "2023" }));
        QCOMPARE(m->YearDrop->listHeight(), 150.0);
        QCOMPARE(options(m->MonthDrop), MonthNames);
        QTRY_VERIFY(!m->PieChart->isPieShown());
        QCOMPARE(text(m, "NuvCant"), QStringLiteral("0"));
        QCOMPARE(text(m, "PersonalCant"), QStringLiteral("0"));
        // A tap where the hidden chart would be is a tap on an empty card.
        QTest::mouseClick(
            m->PieChart->viewport(), Qt::LeftButton, {}, m->PieChart->viewport()->rect().center());
        QVERIFY(m->PieChart->viewport()->isVisible());

        pager()->select(1, false);
        yearViewController *y = year();
        QTRY_VERIFY(y->yearChart->barSet());
        QCOMPARE(bars(y->yearChart), Counts(12, 0));
        QCOMPARE(y->yearChart->categories(), MonthAbbreviations);
        QVERIFY(!y->pieChart->isPieShown());
        QCOMPARE(text(y, "Nuvcant"), QStringLiteral("0"));
        QCOMPARE(text(y, "PersonalesCant"), QStringLiteral("0"));

        settle();
        QCOMPARE(options(company()->EnterpriseDrop), QStringList());
        QCOMPARE(text(company(), "EmpresaCant"), QStringLiteral("0"));
    }

    // Counters written into the database show on the pages, and a change shows while they are open.
    void countersShowAndFollowTheDatabase()
    {
        const QString uid = accounttest::signIn(QStringLiteral("ana@example.com"));
        QVERIFY(!uid.isEmpty());
        QVERIFY(put("/Estadisticas/Anual/2023",
            QVariantMap { { "Total", "12" }, { "Tipo", tipo("6", "3", "2", "1") },
                { "Marzo", QVariantMap { { "Total", "7" }, { "Tipo", tipo("4", "0", "2.6", "0.4") } } },
                { "Mayo", QVariantMap { { "Total", "5" } } } }));
        QVERIFY(put("/Users/" + uid + "/NumServicios/Anual/2023",
            QVariantMap { { "Total", "5" }, { "Marzo", "2" }, { "Mayo", "3" } }));
        QVERIFY(open());

        MonthViewController *m = month();
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("7"));
        QTRY_COMPARE(text(m, "PersonalCant"), QStringLiteral("2"));
        QVERIFY(m->PieChart->isPieShown());
        QCOMPARE(pieCounts(m->PieChart), Counts({ 4, 0, 3, 0 }));
        QCOMPARE(sliceNumbers(m->PieChart), QStringList({ "4", "3" }));
        QCOMPARE(m->PieChart->centreText(), QStringLiteral("Total\n7"));

        pager()->select(1, false);
        yearViewController *y = year();
        QTRY_COMPARE(text(y, "Nuvcant"), QStringLiteral("12"));
        QTRY_COMPARE(text(y, "PersonalesCant"), QStringLiteral("5"));
        QTRY_COMPARE(bars(y->yearChart), Counts({ 0, 0, 7, 0, 5, 0, 0, 0, 0, 0, 0, 0 }));
        QCOMPARE(pieCounts(y->pieChart), Counts({ 6, 3, 2, 1 }));
        QCOMPARE(y->pieChart->centreText(), QStringLiteral("Total\n12"));

        QList<QPointer<QAbstractAxis>> oldAxes;
        for (QAbstractAxis *axis : y->yearChart->chart()->axes())
            oldAxes << axis;
        QCOMPARE(oldAxes.size(), 2);

        QVERIFY(put("/Estadisticas/Anual/2023/Marzo/Total", QStringLiteral("8")));
        QTRY_COMPARE(bars(y->yearChart), Counts({ 0, 0, 8, 0, 5, 0, 0, 0, 0, 0, 0, 0 }));
        // A redraw frees the axes it replaces.
        QCOMPARE(y->yearChart->chart()->axes().size(), 2);
        for (const QPointer<QAbstractAxis> &axis : std::as_const(oldAxes))
            QVERIFY(!axis);
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("8"));
        // A month node without its total empties the monthly figure; with no types the pie goes.
        QVERIFY(put("/Estadisticas/Anual/2023/Marzo", QVariantMap { { "Otro", "1" } }));
        QTRY_COMPARE(text(m, "NuvCant"), QString());
        QVERIFY(!m->PieChart->isPieShown());
    }

    // Odd counters count 0 in the charts and never make a slice or a bar of their own.
    void oddCountersChartAsZero()
    {
        QVERIFY(put("/Estadisticas/Anual/2023",
            QVariantMap { { "Total", "x" }, { "Tipo", tipo("nan", "-4", "inf", "2") },
                { "Enero", QVariantMap { { "Total", "-3" } } },
                { "Febrero", QVariantMap { { "Total", " 4" } } },
                { "Marzo", QVariantMap { { "Total", "1e999" } } },
                { "Abril", QVariantMap { { "Total", "3" } } } }));
        QVERIFY(open());
        pager()->select(1, false);
        yearViewController *y = year();
        QTRY_COMPARE(bars(y->yearChart), Counts({ 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0 }));
        QCOMPARE(pieCounts(y->pieChart), Counts({ 0, 0, 0, 2 }));
        QCOMPARE(y->pieChart->centreText(), QStringLiteral("Total\n2"));
        // Shown figures are the stored text, unparsed.
        QCOMPARE(text(y, "Nuvcant"), QStringLiteral("x"));
    }

    // Picking a month and a year reads that period; the period left behind no longer reaches the page.
    void monthAndYearChoice()
    {
        const QString uid = accounttest::signIn(QStringLiteral("ana@example.com"));
        QVERIFY(put("/Estadisticas/Anual",
            QVariantMap { { "2023",
                              QVariantMap { { "Marzo", QVariantMap { { "Total", "7" } } },
                                  { "Mayo", QVariantMap { { "Total", "5" } } } } },
                { "2021",
                    QVariantMap { { "Total", "40" },
                        { "Mayo",
                            QVariantMap { { "Total", "9" }, { "Tipo", tipo("9", "0", "0", "0") } } } } } }));
        QVERIFY(put("/Users/" + uid + "/NumServicios/Anual",
            QVariantMap { { "2023", QVariantMap { { "Mayo", "3" } } },
                { "2021", QVariantMap { { "Total", "11" }, { "Mayo", "4" } } } }));
        QVERIFY(open());
        MonthViewController *m = month();
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("7"));

        QVERIFY(pick(m->MonthDrop, QStringLiteral("Mayo")));
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("5"));
        QTRY_COMPARE(text(m, "PersonalCant"), QStringLiteral("3"));
        QVERIFY(pick(m->YearDrop, QStringLiteral("2021")));
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("9"));
        QTRY_COMPARE(text(m, "PersonalCant"), QStringLiteral("4"));
        QTRY_VERIFY(m->PieChart->isPieShown());
        QCOMPARE(pieCounts(m->PieChart), Counts({ 9, 0, 0, 0 }));

        // March 2023 changes: the page, now on May 2021, stays as it is.
        QVERIFY(put("/Estadisticas/Anual/2023/Marzo/Total", QStringLiteral("70")));
        QVERIFY(put("/Estadisticas/Anual/2021/Mayo/Total", QStringLiteral("10")));
        QTRY_COMPARE(text(m, "NuvCant"), QStringLiteral("10"));

        pager()->select(1, false);
        yearViewController *y = year();
        QTRY_COMPARE(bars(y->yearChart), Counts({ 0, 0, 70, 0, 5, 0, 0, 0, 0, 0, 0, 0 }));
        QVERIFY(pick(y->YearDrop, QStringLiteral("2021")));
        QTRY_COMPARE(bars(y->yearChart), Counts({ 0, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0 }));
        QTRY_COMPARE(text(y, "Nuvcant"), QStringLiteral("40"));
        QTRY_COMPARE(text(y, "PersonalesCant"), QStringLiteral("11"));
    }

    // With the month and the year list open, the page stays dimmed until both are closed; a tap
    // on the dimmed page closes them.
    void openListsDimThePage()
    {
        QVERIFY(open());
        MonthViewController *m = month();
        QTest::mouseClick(m->MonthDrop, Qt::LeftButton, {}, m->MonthDrop->rect().center());
        QTest::mouseClick(m->YearDrop, Qt::LeftButton, {}, m->YearDrop->rect().center());
        QTRY_VERIFY(m->listmonth && m->listyear);
        QCOMPARE(m->background->alpha(), 0.6);
        m->MonthDrop->dismissOptionList();
        QTRY_VERIFY(!m->listmonth);
        QCOMPARE(m->background->alpha(), 0.6);
        QTest::mouseClick(m->background, Qt::LeftButton);
        QTRY_VERIFY(!m->listyear);
        QTRY_COMPARE(m->background->alpha(), 0.0);
        QTRY_VERIFY(!m->YearDrop->isSelected());
    }

    // Nobody signed in: the personal figures read 0, never the node an empty identifier would
    // reach.
    void noTechnicianSignedIn()
    {
        QVERIFY(put("/Users/NumServicios/Anual/2023", QVariantMap { { "Total", "9" }, { "Marzo", "9" } }));
        QVERIFY(put("/Estadisticas/Anual/2023",
            QVariantMap { { "Total", "6" }, { "Marzo", QVariantMap { { "Total", "6" } } } }));
        QVERIFY(!Auth::auth().currentUser());
        QVERIFY(open());
        QTRY_COMPARE(text(month(), "NuvCant"), QStringLiteral("6"));
        settle();
        QCOMPARE(text(month(), "PersonalCant"), QStringLiteral("0"));
        pager()->select(1, false);
        QTRY_COMPARE(text(year(), "Nuvcant"), QStringLiteral("6"));
        settle();
        QCOMPARE(text(year(), "PersonalesCant"), QStringLiteral("0"));
    }

    // The company list comes from the keys of "/Servicio": a key with ":" is the name with ".",
    // and picking it reads its counter under that key.
    void companiesFromTheServiceKeys()
    {
        const QVariantMap info { { "Informacion", QVariantMap { { "Ciudad", "Monterrey" } } } };
        QVERIFY(put("/Servicio", QVariantMap { { "Acme S:A:", info }, { "Beta", info } }));
        QVERIFY(put("/Estadisticas/Empresa/Acme S:A:", QStringLiteral("4")));
        QVERIFY(open());
        EmpresaStatisticsViewController *c = company();
        QTRY_COMPARE(options(c->EnterpriseDrop), QStringList({ "Acme S.A.", "Beta" }));
        pager()->select(2, false);
        QTRY_VERIFY(c->isVisible());

        QVERIFY(pick(c->EnterpriseDrop, QStringLiteral("Acme S.A.")));
        QTRY_COMPARE(text(c, "EmpresaCant"), QStringLiteral("4"));
        QVERIFY(put("/Estadisticas/Empresa/Acme S:A:", QStringLiteral("5")));
        QTRY_COMPARE(text(c, "EmpresaCant"), QStringLiteral("5"));
        QVERIFY(pick(c->EnterpriseDrop, QStringLiteral("Beta")));
        QTRY_COMPARE(text(c, "EmpresaCant"), QStringLiteral("0"));

        // A company recorded while the page is open joins the list once.
        QVERIFY(put("/Servicio/Gamma", info));
        QTRY_COMPARE(options(c->EnterpriseDrop), QStringList({ "Acme S.A.", "Beta", "Gamma" }));
    }

    // A typed fragment that names no company is cleared when the list closes.
    void aFragmentIsNotLeftInTheField()
    {
        const QVariantMap info { { "Informacion", QVariantMap { { "Ciudad", "Monterrey" } } } };
        QVERIFY(put("/Servicio", QVariantMap { { "Acme S:A:", info }, { "Beta", info } }));
        QVERIFY(open());
        pager()->select(2, false);
        EmpresaStatisticsViewController *c = company();
        QTRY_COMPARE(options(c->EnterpriseDrop).size(), 2);
        QTRY_VERIFY(c->isVisible());
        c->EnterpriseDrop->setFocus();
        QTest::keyClicks(c->EnterpriseDrop, QStringLiteral("ac"));
        QTRY_VERIFY(c->listempresa);
        QCOMPARE(c->EnterpriseDrop->dataArray(), QStringList { "Acme S.A." });
        c->TapBgnd();
        QTRY_VERIFY(!c->listempresa);
        QCOMPARE(c->EnterpriseDrop->text(), QString());
        QVERIFY(!c->EnterpriseDrop->hasFocus());
    }
};

NUV_TEST_MAIN(TestStatisticsPages)
#include "tst_statisticspages.moc"
