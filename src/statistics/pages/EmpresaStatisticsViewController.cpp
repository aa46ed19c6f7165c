/*
 * The per-company statistics page. A searchable company field is fed by the live list of company
 * keys, and a round badge shows the picked company's counter. Picking a listed name points
 * counter_ at that company's counter, and each update rewrites the badge. The field's open and
 * close handlers drive a shared dimmer, and a tap on the dimmer or on the page closes the list.
 */
#include "statistics/pages/EmpresaStatisticsViewController.h"

#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "platform/ui/ShrinkLabel.h"
#include "platform/ui/Theme.h"
#include "statistics/model/StatisticsCounters.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::Database;
using platform::cloud::DataSnapshot;
using namespace statisticspage;

namespace {
constexpr int badgeSide = 150;
}

EmpresaStatisticsViewController::EmpresaStatisticsViewController(QWidget *parent)
    : ViewController(parent)
    , counter_(this)
{
    setObjectName(QStringLiteral("EmpresaStatisticsViewController"));
    setTitle(QStringLiteral("Empresas"));
}

void EmpresaStatisticsViewController::loadView()
{
    screenstyle::stylePage(this);
    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(screenstyle::pageMargin, 16, screenstyle::pageMargin, screenstyle::pageMargin);
    body->setSpacing(14);

    EnterpriseDrop = new DropDownScroll;
    EnterpriseDrop->setObjectName(QStringLiteral("EnterpriseDrop"));
    body->addWidget(makeChoiceBox(this, EnterpriseDrop, QStringLiteral("Empresa")));

    QFrame *card = screenstyle::makeCard(this, QStringLiteral("CompanyCard"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(screenstyle::cardPadding, 20, screenstyle::cardPadding, 24);
    cardLayout->setSpacing(14);
    QLabel *caption = screenstyle::makeSectionTitle(QStringLiteral("Servicios de la empresa"), card);
    caption->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(caption);

    Numview = new QFrame(card);
    Numview->setObjectName(QStringLiteral("Numview"));
    // The badge is fixed at 150 by 150 pixels, and the round style set in viewDidLoad relies on
    // that size.
    Numview->setFixedSize(badgeSide, badgeSide);
    auto *badge = new QVBoxLayout(Numview);
    badge->setContentsMargins(14, 0, 14, 0);
    auto *count = new platform::ShrinkLabel(Numview);
    count->setObjectName(QStringLiteral("EmpresaCant"));
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumScaleFactor(0.2);
    count->setFont(Theme::font(44, QFont::Bold));
    count->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    count->setAccessibleName(QStringLiteral("Servicios de la empresa"));
    badge->addWidget(count);
    EmpresaCant = count;
    cardLayout->addWidget(Numview, 0, Qt::AlignHCenter);
    body->addWidget(card);
    body->addStretch(1);

    // A single dimmer covers the page; tapping it closes the company list through TapBgnd.
    Background = new ListDimmer(this);
    connect(Background, &ListDimmer::tapped, this, &EmpresaStatisticsViewController::TapBgnd);
}

void EmpresaStatisticsViewController::viewDidLoad()
{
    // This is the root that every counter reference hangs from. Below, the badge's fixed 150-pixel
    // side gives a corner radius of 75 pixels.
    ref = Database::database().reference();
    // Round: the corner radius is half of the square badge's side.
    Numview->setStyleSheet(QStringLiteral("#Numview { background: rgb(0, 72, 109); border-radius: %1px; }")
                               .arg(Numview->width() / 2));
    // The badge reads "0" until a company is picked.
    EmpresaCant->setText(QStringLiteral("0"));

    styleChoiceField(EnterpriseDrop);
    EnterpriseDrop->setParentController(this);
    EnterpriseDrop->setIsSearchEnable(true);
    EnterpriseDrop->setTitulo(QStringLiteral("Empresa"));
    EnterpriseDrop->setAdjustsFontSizeToFitWidth(true);
    EnterpriseDrop->setMinimumFontSize(4);
    EnterpriseDrop->setCheckMarkEnabled(false);

    // Only the keys: the companies' records under them are large and not needed here.
    StatisticsCounters::companyList(ref).observeChildKeys(
        this, [this](const QStringList &keys) { companiesChanged(keys); });

    // The name comes from the list, but companyPicked still refuses any name that is not among the
    // current companies.
    EnterpriseDrop->didSelectCompletion = [this](const QString &name, int, int) { companyPicked(name); };
    EnterpriseDrop->TableWillDisappearCompletion = [this] {
        // A typed fragment that names no company is not left in the field.
        if (!empresas.contains(EnterpriseDrop->text()))
            EnterpriseDrop->setText(QString());
        Background->fadeTo(0);
        listempresa = false;
    };
    EnterpriseDrop->TableWillAppearCompletion = [this] {
        Background->fadeTo(0.6);
        raiseChoice(EnterpriseDrop, this);
        // listempresa records that the list is open, so closeOpenLists dismisses only a list that
        // is actually showing.
        listempresa = true;
    };
}

// Runs on each delivery of company keys. empresas is also the list that the close handler and
// companyPicked check names against.
void EmpresaStatisticsViewController::companiesChanged(const QStringList &keys)
{
    // Rebuilt from each delivery alone, so a company added later is listed once, like the others.
    empresas = StatisticsCounters::companyNames(keys);
    // With no companies at all the field keeps the options it had.
    if (!empresas.isEmpty())
        EnterpriseDrop->setOptionArray(empresas);
}

void EmpresaStatisticsViewController::companyPicked(const QString &name)
{
    // Only a name in the current list leads to a counter read; any other name leaves the badge as
    // it was.
    if (!empresas.contains(name))
        return;
    const platform::cloud::DatabaseReference counter = StatisticsCounters::company(ref, name);
    // For a reference that is not valid, the badge is reset to "0" here so it does not keep the
    // previous company's count.
    if (!counter.isValid())
        EmpresaCant->setText(QStringLiteral("0"));
    // counter_ receives the single reference and the callback that writes its shown text, which is
    // "0" when the counter is absent or not text.
    counter_.replace({ { counter,
        [this](const DataSnapshot &s) { EmpresaCant->setText(StatisticsCounters::shownCounter(s)); } } });
}

void EmpresaStatisticsViewController::closeOpenLists()
{
    if (!listempresa)
        return;
    // Focus leaves the field as well, so keys typed afterwards no longer go to it.
    EnterpriseDrop->dismissOptionList();
    EnterpriseDrop->clearFocus();
}

void EmpresaStatisticsViewController::TapBgnd()
{
    closeOpenLists();
}

void EmpresaStatisticsViewController::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the page closes an open list first, then reaches the base class as
    // usual.
    TapBgnd();
    ViewController::mousePressEvent(event);
}
