/*
 * Builds and runs the yearly statistics page: a year field, the year's total, the signed-in
 * technician's total, a bar chart of monthly services and a pie of services by type. loadView
 * creates every widget; viewDidLoad uses them, fills them and starts listening to the current
 * year. Each year picked goes to listen, which zeroes the month totals and type counts and swaps
 * the database listeners. showGeneral then redraws both charts from each delivery of the year
 * node. The dimmer and listyear follow the opening and closing of the year list.
 */
#include "statistics/pages/yearViewController.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "common/model/CachedDate.h"
#include "statistics/model/MonthNames.h"
#include "statistics/model/StatisticsCounters.h"
#include "statistics/pages/MonthBarsView.h"
#include "statistics/pages/ServiceTypePieView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using platform::cloud::Database;
using platform::cloud::DataSnapshot;
using namespace statisticspage;

namespace {
const QString noChartText = QStringLiteral("No hay gráfica disponible para mostrar");
}

yearViewController::yearViewController(QWidget *parent)
    : ViewController(parent)
    , months(MonthAbbreviations)
    , meses(MonthNames)
    , listeners_(this)
{
    setObjectName(QStringLiteral("yearViewController"));
    setTitle(QStringLiteral("Anual"));
}

void yearViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ScrollView"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #InnerScroll { background: transparent; }"));
    outer->addWidget(scroll);

    // InnerScroll is created with no parent; scroll->setWidget takes it on below.
    InnerScroll = new QWidget;
    InnerScroll->setObjectName(QStringLiteral("InnerScroll"));
    auto *body = new QVBoxLayout(InnerScroll);
    body->setContentsMargins(screenstyle::pageMargin, 16, screenstyle::pageMargin, screenstyle::pageMargin);
    body->setSpacing(14);

    // The field has no parent yet; makeChoiceBox reparents it into its box.
    YearDrop = new DropDownScroll;
    YearDrop->setObjectName(QStringLiteral("YearDrop"));
    auto *choices = new QHBoxLayout;
    choices->addWidget(makeChoiceBox(InnerScroll, YearDrop, QStringLiteral("Año")), 1);
    choices->addStretch(1);
    body->addLayout(choices);

    // makeFigureCard hands back the figure labels through these pointers, and they are then kept
    // in the QPointer members.
    QLabel *general = nullptr;
    QLabel *personal = nullptr;
    GeneralesView = makeFigureCard(InnerScroll, QStringLiteral("GeneralesView"),
        QStringLiteral("Servicios del año"), QStringLiteral("Nuvcant"), &general);
    PersonalesView = makeFigureCard(InnerScroll, QStringLiteral("PersonalesView"),
        QStringLiteral("Tus servicios"), QStringLiteral("PersonalesCant"), &personal);
    Nuvcant = general;
    PersonalesCant = personal;
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(GeneralesView);
    figures->addWidget(PersonalesView);
    body->addLayout(figures);

    yearChart = new MonthBarsView;
    yearChart->setObjectName(QStringLiteral("yearChart"));
    body->addWidget(makeChartCard(
        InnerScroll, QStringLiteral("BarsCard"), QStringLiteral("Servicios por mes"), yearChart));

    pieChart = new ServiceTypePieView;
    pieChart->setObjectName(QStringLiteral("pieChart"));
    QFrame *pieCard = makeChartCard(
        InnerScroll, QStringLiteral("PieCard"), QStringLiteral("Servicios por tipo"), pieChart);
    QWidget *key = makeTypeKey(pieCard);
    pieCard->layout()->addWidget(key);
    // The type key is shown and hidden with the pie, so a hidden pie leaves no key under the
    // no-data note.
    connect(pieChart, &ServiceTypePieView::pieShownChanged, key, &QWidget::setVisible);
    body->addWidget(pieCard);
    body->addStretch(1);

    scroll->setWidget(InnerScroll);
    // The dimmer is created last, on the scrolled content, so it covers all of that content and
    // sizes itself to it.
    background = new ListDimmer(InnerScroll);
    connect(background, &ListDimmer::tapped, this, &yearViewController::TapBgnd);
}

void yearViewController::viewDidLoad()
{
    ref = Database::database().reference();
    // Both figures read 0 until the first delivery arrives.
    for (QLabel *label : { Nuvcant.data(), PersonalesCant.data() })
        label->setText(QStringLiteral("0"));

    pieChart->setNoDataText(noChartText);
    // money is still all zeros, so the pie is drawn once from empty counts before any data
    // arrives.
    drawServiceTypePie();
    yearChart->setNoDataText(noChartText);

    // The field opens on the cached current year, and the list of options is built around that
    // same year.
    const int year = cachedTodayComponents().year;
    YearDrop->setText(StatisticsCounters::yearText(year));
    const QStringList years = StatisticsCounters::yearOptions(year);
    styleChoiceField(YearDrop);
    YearDrop->setListHeight(StatisticsCounters::yearListHeight(int(years.size())));
    YearDrop->setOptionArray(years);
    YearDrop->setParentController(InnerScroll);
    YearDrop->setIsSearchEnable(false);
    YearDrop->setCheckMarkEnabled(false);

    // The first listen uses the field's text, which is the current year's text set above.
    listen(YearDrop->text());

    // The picked text is passed on as the year; the two index arguments are ignored.
    YearDrop->didSelectCompletion = [this](const QString &picked, int, int) { listen(picked); };
    YearDrop->TableWillAppearCompletion = [this] {
        // The order matters: fadeTo raises the dimmer, and raiseChoice then lifts the year box
        // above it, so the open list stays clear of the veil.
        background->fadeTo(0.6);
        raiseChoice(YearDrop, InnerScroll);
        listyear = true;
    };
    YearDrop->TableWillDisappearCompletion = [this] {
        background->fadeTo(0);
        listyear = false;
    };
}

void yearViewController::listen(const QString &yearText)
{
    // Text that is not a number converts to 0.
    const int year = yearText.toInt();
    const QString uid = signedInUid();
    // Nobody signed in: no personal figures, and an empty identifier must never lead to another node.
    if (uid.isEmpty())
        PersonalesCant->setText(QStringLiteral("0"));
    // Clearing here is what makes a year with no type counters show zeros, as noted in
    // showGeneral.
    ServiciosMes.clear();
    money = {};
    // replace stops the previous year's observers first. Any of their deliveries already on the
    // way are then dropped, so the figures only ever show the year in the field.
    listeners_.replace({
        { StatisticsCounters::personalYear(ref, uid, year),
            [this](const DataSnapshot &s) {
                PersonalesCant->setText(
                    StatisticsCounters::shownCounter(s.childSnapshot(StatisticsCounters::totalKey)));
            } },
        { StatisticsCounters::year(ref, year), [this](const DataSnapshot &s) { showGeneral(s); } },
    });
}

void yearViewController::showGeneral(const DataSnapshot &year)
{
    Nuvcant->setText(StatisticsCounters::shownCounter(year.childSnapshot(StatisticsCounters::totalKey)));
    // The month totals are rebuilt from each delivery, never merged with the previous ones.
    ServiciosMes = StatisticsCounters::monthlyTotals(year);
    drawMonthBars(months, ServiciosMes);
    // A year without type counters keeps the counts it had (zeros since the last pick).
    const DataSnapshot tipo = year.childSnapshot(StatisticsCounters::tipoKey);
    if (tipo.isMap())
        money = StatisticsCounters::typeCounts(tipo);
    // Emptiness is judged the same way the view judges it. An empty pie is not redrawn: it is just
    // hidden behind the no-data note.
    const bool empty = ServiceTypePie::fromCounts(money).isEmpty();
    if (!empty)
        drawServiceTypePie();
    pieChart->setPieShown(!empty);
}

void yearViewController::drawMonthBars(const QStringList &labels, const QList<double> &values)
{
    yearChart->drawMonthBars(labels, values);
}

void yearViewController::drawServiceTypePie()
{
    pieChart->drawServiceTypePie(money);
}

void yearViewController::closeOpenLists()
{
    // listyear, which the list's appear and disappear callbacks keep up to date, means the list is
    // only dismissed while it is open.
    if (listyear)
        YearDrop->dismissOptionList();
}

void yearViewController::TapBgnd()
{
    closeOpenLists();
}
