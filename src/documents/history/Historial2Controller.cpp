/*
 * Builds the history screen: a header, a company picker card and a paging container whose three
 * pages come from the storyboard or are made directly. The company keys under Servicio are
 * observed and handed to the picker as display names, and picking one returns to the first page
 * and posts the choice. Notifications from the pages move the container to the second or third
 * page. loadView must run before viewDidLoad, which uses BuscarEmpresa and MainList.
 */
#include "documents/history/Historial2Controller.h"

#include "common/PinToContainerEdges.h"
#include "common/ScreenHeader.h"
#include "common/ScreenStyle.h"
#include "common/dropdown/DropDownScroll.h"
#include "documents/DocumentScreens.h"
#include "documents/history/FileSearchViewController.h"
#include "documents/history/SlideSearchViewController.h"
#include "documents/model/HistoryNotifications.h"
#include "documents/viewer/HistorialViewerViewController.h"
#include "platform/app/Log.h"
#include "platform/cloud/Database.h"
#include "platform/ui/PagingController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Theme.h"
#include "servicesheet/model/EmpresaKey.h"
#include "shell/OrientationLock.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using platform::Theme;
using platform::cloud::CloudError;
using platform::cloud::Database;

namespace {

QIcon magnifierIcon()
{
    // Drawn at twice the size with a device pixel ratio of 2, so the 24 by 24 icon stays sharp on
    // dense screens; the circle and handle coordinates are in the 24-unit space.
    QPixmap pm(QSize(24, 24) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::accent(), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
    return QIcon(pm);
}

// Uses the storyboard's factory for the identifier; only when there is no storyboard or the
// identifier is unknown are the classes made here.
platform::ViewController *page(const platform::Storyboard *board, const char *identifier)
{
    if (board && board->hasScreen(QLatin1String(identifier)))
        return board->instantiateViewController(QLatin1String(identifier));
    // Built without a storyboard (a test): the same screens, made directly.
    const QString id = QLatin1String(identifier);
    if (id == QLatin1String(documentscreens::enterpriseSearch))
        return new SlideSearchViewController;
    if (id == QLatin1String(documentscreens::serviceSearch))
        return new FileSearchViewController;
    // Any other identifier, visorSearch included, gets the viewer.
    return new HistorialViewerViewController;
}

} // namespace

Historial2Controller::Historial2Controller(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("Historial2Controller"));
    setTitle(QStringLiteral("Historial"));
}

void Historial2Controller::loadView()
{
    screenstyle::stylePage(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *header = new ScreenHeader(QStringLiteral("Historial"), ScreenHeader::Leading::Back, this);
    BackButton = header->leadingButton();
    BackButton->setObjectName(QStringLiteral("Back"));
    // Back dismisses this screen with animation, matching the modal segue that presents the
    // history.
    connect(BackButton, &QToolButton::clicked, this, &Historial2Controller::Back);
    layout->addWidget(header);

    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(screenstyle::pageMargin, 14, screenstyle::pageMargin, 8);
    QFrame *card = screenstyle::makeCard(this, QStringLiteral("pickerCard"));
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(14, 6, 6, 6);
    BuscarEmpresa = new DropDownScroll(card);
    BuscarEmpresa->setObjectName(QStringLiteral("BuscarEmpresa"));
    BuscarEmpresa->setPlaceholderText(QStringLiteral("Empresa"));
    BuscarEmpresa->setAccessibleName(QStringLiteral("Empresa"));
    BuscarEmpresa->setTitulo(QStringLiteral("Empresa"));
    BuscarEmpresa->setTituloColor(Theme::accent());
    BuscarEmpresa->setSelectedRowColor(Theme::accentTint());
    BuscarEmpresa->setRowHeight(44);
    BuscarEmpresa->setTableFontSize(16);
    BuscarEmpresa->setListHeight(260);
    BuscarEmpresa->setMinimumHeight(Theme::fieldHeight);
    // Enabled once the first company list has arrived.
    BuscarEmpresa->setEnabled(false);
    cardRow->addWidget(BuscarEmpresa, 1);
    LupaButton = new QToolButton(card);
    LupaButton->setObjectName(QStringLiteral("Lupa"));
    LupaButton->setAccessibleName(QStringLiteral("Buscar"));
    LupaButton->setIcon(magnifierIcon());
    LupaButton->setIconSize(QSize(24, 24));
    LupaButton->setFixedSize(44, 44);
    LupaButton->setAutoRaise(true);
    LupaButton->setCursor(Qt::PointingHandCursor);
    LupaButton->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; }"
                                             "QToolButton:pressed { background: rgba(0,0,0,0.08); }"));
    connect(LupaButton, &QToolButton::clicked, this, &Historial2Controller::Lupa);
    cardRow->addWidget(LupaButton);
    pickerRow->addWidget(card);
    layout->addLayout(pickerRow);

    MainList = new QWidget(this);
    MainList->setObjectName(QStringLiteral("MainList"));
    layout->addWidget(MainList, 1);
}

void Historial2Controller::viewDidLoad()
{
    const platform::Storyboard *board = storyboard();
    // The order here fixes the page indexes used below: 0 enterpriseSearch, 1 serviceSearch, 2
    // visorSearch.
    QList<platform::ViewController *> pages { page(board, documentscreens::enterpriseSearch),
        page(board, documentscreens::serviceSearch), page(board, documentscreens::visorSearch) };

    // didReceiveDataMenu is also heard by the services page, which empties its lists while this
    // controller moves to page 1.
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu,
        [this](const QVariantMap &info) { onDidReceiveData(info); });
    HistoryNotifications::observe(this, HistoryNotifications::didReceiveDataMenu2,
        [this](const QVariantMap &info) { onDidReceiveData2(info); });

    pagingViewController = new platform::PagingController(pages, MainList);
    pagingViewController->setMenuItemSize(QSize(116, 40));
    pagingViewController->setMenuHorizontalAlignment(
        platform::PagingController::MenuHorizontalAlignment::Center);
    addChild(pagingViewController);
    pinToContainerEdges(MainList, pagingViewController);
    // Every page listens for the choices from the moment they can be made.
    for (platform::ViewController *p : pages)
        p->loadViewIfNeeded();
    // Shows the first page on entry, without animation.
    pagingViewController->select(0, false);

    // The list opens inside this whole screen, not inside the card that holds the field.
    BuscarEmpresa->setParentController(this);
    // Puts back the placeholder when the list closes over an empty field.
    BuscarEmpresa->onListDidHide([this] {
        if (BuscarEmpresa->text().isEmpty())
            BuscarEmpresa->setPlaceholderText(QStringLiteral("Empresa"));
    });
    BuscarEmpresa->onOptionSelected([this](const QString &text, int, int) { companyChosen(text); });

    // Only the keys: the records below them can be large, and the pages read what they need.
    Database::database()
        .reference()
        .child(QStringLiteral("Servicio"))
        .observeChildKeys(
            this, [this](const QStringList &keys) { companiesChanged(keys); },
            [](const CloudError &error) {
                qCDebug(lcDocs).noquote() << "companies not read:" << error.message;
            });
}

void Historial2Controller::companiesChanged(const QStringList &keys)
{
    // Counts each answer of the key observer; the picker's options are rebuilt in full every time.
    ++companyAnswers_;
    Empresas.clear();
    for (const QString &key : keys)
        Empresas.append(empresaKeyForDisplay(key));
    BuscarEmpresa->setOptionArray(Empresas);
    // An empty company list disables the picker again, as it was before the first answer.
    BuscarEmpresa->setEnabled(!Empresas.isEmpty());
}

void Historial2Controller::companyChosen(const QString &text)
{
    // Returns to the first page, animated, and then posts the chosen display text for the pages.
    pagingViewController->select(0, true);
    HistoryNotifications::postCompanyChosen(text);
}

void Historial2Controller::onDidReceiveData(const QVariantMap &)
{
    qCDebug(lcDocs) << "Change Page request From page 1";
    pagingViewController->select(1, true);
}

void Historial2Controller::onDidReceiveData2(const QVariantMap &)
{
    qCDebug(lcDocs) << "Change Page request From page 2";
    pagingViewController->select(2, true);
}

void Historial2Controller::Lupa()
{
    // The magnifier only closes the open list, and only while the field has focus; it runs no
    // search of its own.
    if (BuscarEmpresa->hasFocus())
        BuscarEmpresa->dismissOptionList();
}

void Historial2Controller::Back()
{
    dismiss(true);
}

void Historial2Controller::viewDidAppear(bool)
{
    // Locks the orientation while the screen is visible; viewWillDisappear releases it, so the two
    // calls pair on every appearance.
    lockScreenOrientation(2, 1);
}

void Historial2Controller::viewWillDisappear(bool)
{
    releaseScreenOrientation();
}
