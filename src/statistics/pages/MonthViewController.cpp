/*
 * The monthly statistics page: month and year fields, two figures (the month's general total and
 * the signed-in technician's count) and a pie of the month's service types. viewDidLoad sets the
 * fields to today's month and year and starts listening. Each pick in either field calls listen
 * again with both texts, which points listeners_ at the personal year node and the general month
 * node. The general callback rewrites money, the total label and the pie. Both fields share one
 * dimmer, whose tap closes whichever list is open.
 */
#include "statistics/pages/MonthViewController.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "common/model/CachedDate.h"
#include "statistics/model/MonthNames.h"
#include "statistics/model/StatisticsCounters.h"
#include "statistics/pages/ServiceTypePieView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

using platform::cloud::Database;
using platform::cloud::DataSnapshot;
using namespace statisticspage;

namespace {
const QString noChartText = QStringLiteral("No hay gráfica disponible para mostrar");
}

// months is copied from the shared month names in calendar order, so today.month - 1 picks the
// current month's name.
MonthViewController::MonthViewController(QWidget *parent)
    : ViewController(parent)
    , months(MonthNames)
    , listeners_(this)
{
    setObjectName(QStringLiteral("MonthViewController"));
    setTitle(QStringLiteral("Mensual"));
}

void MonthViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollView = new QScrollArea(this);
    ScrollView->setObjectName(QStringLiteral("ScrollView"));
    ScrollView->setFrameShape(QFrame::NoFrame);
    ScrollView->setWidgetResizable(true);
    ScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollView->setStyleSheet(QStringLiteral("QScrollArea, #InnerScroll { background: transparent; }"));
    outer->addWidget(ScrollView);

    InnerScroll = new QWidget;
    InnerScroll->setObjectName(QStringLiteral("InnerScroll"));
    auto *body = new QVBoxLayout(InnerScroll);
    body->setContentsMargins(screenstyle::pageMargin, 16, screenstyle::pageMargin, screenstyle::pageMargin);
    body->setSpacing(14);

    MonthDrop = new DropDownScroll;
    MonthDrop->setObjectName(QStringLiteral("MonthDrop"));
    YearDrop = new DropDownScroll;
    YearDrop->setObjectName(QStringLiteral("YearDrop"));
    auto *choices = new QHBoxLayout;
    choices->setSpacing(12);
    choices->addWidget(makeChoiceBox(InnerScroll, MonthDrop, QStringLiteral("Mes")), 3);
    choices->addWidget(makeChoiceBox(InnerScroll, YearDrop, QStringLiteral("Año")), 2);
    body->addLayout(choices);

    QLabel *general = nullptr;
    QLabel *personal = nullptr;
    GereralView = makeFigureCard(InnerScroll, QStringLiteral("GereralView"),
        QStringLiteral("Servicios del mes"), QStringLiteral("NuvCant"), &general);
    PersonalView = makeFigureCard(InnerScroll, QStringLiteral("PersonalView"),
        QStringLiteral("Tus servicios"), QStringLiteral("PersonalCant"), &personal);
    NuvCant = general;
    PersonalCant = personal;
    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(GereralView);
    figures->addWidget(PersonalView);
    body->addLayout(figures);

    PieChart = new ServiceTypePieView;
    PieChart->setObjectName(QStringLiteral("PieChart"));
    QFrame *pieCard = makeChartCard(
        InnerScroll, QStringLiteral("PieCard"), QStringLiteral("Servicios por tipo"), PieChart);
    QWidget *key = makeTypeKey(pieCard);
    pieCard->layout()->addWidget(key);
    // The type key is shown and hidden together with the pie.
    connect(PieChart, &ServiceTypePieView::pieShownChanged, key, &QWidget::setVisible);
    body->addWidget(pieCard);
    body->addStretch(1);

    ScrollView->setWidget(InnerScroll);
    // The dimmer lies over the scrolled content, and its tap closes any open list.
    background = new ListDimmer(InnerScroll);
    connect(background, &ListDimmer::tapped, this, &MonthViewController::TapBgnd);
}

void MonthViewController::viewDidLoad()
{
    ref = Database::database().reference();
    for (QLabel *label : { NuvCant.data(), PersonalCant.data() })
        label->setText(QStringLiteral("0"));

    const CachedDateComponents today = cachedTodayComponents();
    const QStringList years = StatisticsCounters::yearOptions(today.year);
    YearDrop->setListHeight(StatisticsCounters::yearListHeight(int(years.size())));
    MonthDrop->setOptionArray(months);
    YearDrop->setOptionArray(years);
    for (DropDownScroll *field : { MonthDrop.data(), YearDrop.data() }) {
        styleChoiceField(field);
        field->setParentController(InnerScroll);
        field->setIsSearchEnable(false);
        field->setCheckMarkEnabled(false);
    }
    // today.month counts from 1, and value gives an empty text for any index outside the list.
    MonthDrop->setText(months.value(today.month - 1));
    YearDrop->setText(StatisticsCounters::yearText(today.year));

    // The first reading starts here with the default texts, before either field has its own pick
    // handler.
    listen(YearDrop->text(), MonthDrop->text());

    // Each pick listens again, using the picked value together with the other field's current
    // text.
    MonthDrop->didSelectCompletion
        = [this](const QString &month, int, int) { listen(YearDrop->text(), month); };
    YearDrop->didSelectCompletion
        = [this](const QString &year, int, int) { listen(year, MonthDrop->text()); };
    MonthDrop->TableWillAppearCompletion = [this] {
        background->fadeTo(0.6);
        raiseChoice(MonthDrop, InnerScroll);
        listmonth = true;
    };
    MonthDrop->TableWillDisappearCompletion = [this] {
        // Both fields share one dimmer, so closing one list clears the dimmer only when the other
        // list is not open.
        if (!listyear)
            background->fadeTo(0);
        listmonth = false;
    };
    YearDrop->TableWillAppearCompletion = [this] {
        background->fadeTo(0.6);
        raiseChoice(YearDrop, InnerScroll);
        listyear = true;
    };
    YearDrop->TableWillDisappearCompletion = [this] {
        if (!listmonth)
            background->fadeTo(0);
        listyear = false;
    };

    // The no-data text is set before the pie is drawn for the first time.
    PieChart->setNoDataText(noChartText);
    drawServiceTypePie();
}

void MonthViewController::listen(const QString &yearText, const QString &monthName)
{
    // A year text that is not a number gives 0.
    const int year = yearText.toInt();
    const QString uid = signedInUid();
    // Nobody signed in: there are no personal figures to read, and an empty identifier must never
    // lead to another node.
    if (uid.isEmpty())
        PersonalCant->setText(QStringLiteral("0"));
    // Both readings go to listeners_ together. The personal callback reads the whole year node and
    // shows that month's child. monthName is captured by value, so the callback uses the month
    // given to this call.
    listeners_.replace({
        { StatisticsCounters::personalYear(ref, uid, year),
            [this, monthName](const DataSnapshot &s) {
                PersonalCant->setText(StatisticsCounters::shownCounter(s.childSnapshot(monthName)));
            } },
        { StatisticsCounters::month(ref, year, monthName),
            [this](const DataSnapshot &s) { showGeneral(s); } },
    });
}

void MonthViewController::showGeneral(const DataSnapshot &month)
{
    // Cleared first, so a month without a Tipo map charts zeros instead of the previous month's
    // counts.
    money = {};
    NuvCant->setText(StatisticsCounters::shownMonthTotal(month));
    const DataSnapshot tipo = month.childSnapshot(StatisticsCounters::tipoKey);
    if (tipo.isMap())
        money = StatisticsCounters::typeCounts(tipo);
    // Emptiness is judged on the rounded counts: 0.4, 0.3, 0 and 0 all round to zero, so the pie
    // is hidden and not redrawn.
    const bool empty = ServiceTypePie::fromCounts(money).isEmpty();
    if (!empty)
        drawServiceTypePie();
    // Hiding the pie also hides the type key, through pieShownChanged.
    PieChart->setPieShown(!empty);
}

void MonthViewController::drawServiceTypePie()
{
    PieChart->drawServiceTypePie(money);
}

void MonthViewController::closeOpenLists()
{
    // Only lists that are currently open are dismissed.
    if (listyear)
        YearDrop->dismissOptionList();
    if (listmonth)
        MonthDrop->dismissOptionList();
}

void MonthViewController::TapBgnd()
{
    closeOpenLists();
}
