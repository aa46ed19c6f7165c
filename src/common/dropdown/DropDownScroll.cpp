#include "common/dropdown/DropDownScroll.h"

#include "common/ApplyCardShadow.h"
#include "common/dropdown/DropDownFloatingTitle.h"
#include "common/dropdown/DropDownMotion.h"
#include "common/dropdown/DropDownOptionList.h"
#include "common/dropdown/DropDownOptionModel.h"
#include "platform/app/Clock.h"
#include "platform/app/Log.h"
#include "platform/app/NotificationCenter.h"
#include "platform/ui/KeyboardNotifications.h"
#include "platform/ui/Theme.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

using platform::Theme;
using Spring = DropDownMotion::Spring;

namespace {

constexpr int openMs = 900;
constexpr int closeDelayMs = 400;
constexpr int closeMs = 1000;
constexpr int resizeDelayMs = 100;
constexpr int resizeMs = 200;
constexpr int choiceMs = 500;
constexpr qreal listGap = 5; // between the field and a list that opens below it

// The platform's stock colours that the field's defaults name.
const QColor cyan(0, 255, 255);
const QColor lightGray(170, 170, 170);

} // namespace

DropDownScroll::DropDownScroll(QWidget *parent)
    : LineField(parent)
    , rowBackgroundColor_(Qt::white)
    , selectedRowColor_(cyan)
    , tituloColor_(cyan)
    // Rows are white by default, so white text would leave every option unreadable.
    , tableFontColor_(Theme::text())
    , borderColor_(lightGray)
    , arrowColor_(Qt::black)
    , layerBorderColor_(Qt::black)
{
    // Made here, not in the initialiser list: adding a child sends this widget an event, and
    // event() must find every member already initialised.
    model_ = new DropDownOptionModel(this);
    Theme::styleBorderlessField(this);

    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (adjustsFontSize_)
            fitFont();
        // The title stands while the field holds text, however the text came: typed, chosen,
        // restored or filled in by the screen.
        if (!text.isEmpty())
            showFloatingTitle();
        else if (title_)
            title_->hide();
    });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (ownTextDelegate_)
            textEditedByPerson(text);
    });

    configureFieldUI();
    applyEditability();
}

DropDownScroll::~DropDownScroll()
{
    // The list, its card and the title live in other widgets; they go with the field. The list
    // may be the one delivering the tap that made a screen close, so it goes from the event loop.
    for (QWidget *gone : { static_cast<QWidget *>(table_.data()), shadow_.data() }) {
        if (gone) {
            gone->hide();
            gone->deleteLater();
        }
    }
}

void DropDownScroll::configureFieldUI()
{
    // The flags are read as they stand at creation, so both parts below always happen; a field
    // made tap-only later keeps its title and keyboard observers.
    if (!isSearchEnable_)
        tapToggles_ = true;
    if (isSearchEnable_ && handleKeyboard_) {
        registerKeyboardObservers();
        title_ = new DropDownFloatingTitle(this);
    }
}

void DropDownScroll::registerKeyboardObservers()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::keyboard::willShowNotification, [this](const QVariantMap &info) {
        if (!hasFocus())
            return;
        const QVariant frame = info.value(platform::keyboard::frameEndKey);
        if (frame.canConvert<QRectF>())
            keyboardHeight_ = frame.toRectF().height();
        if (!open_)
            presentOptionList();
    });
    center.addObserver(this, platform::keyboard::willHideNotification, [this](const QVariantMap &) {
        if (hasFocus())
            keyboardHeight_ = 0;
    });
}

// --- Attributes -------------------------------------------------------------------------------

void DropDownScroll::setTitulo(const QString &title)
{
    titulo_ = title;
    updateAccessibleName();
    if (!text().isEmpty())
        showFloatingTitle();
}

void DropDownScroll::setTituloColor(const QColor &color)
{
    tituloColor_ = color;
    if (!text().isEmpty())
        showFloatingTitle();
}

void DropDownScroll::setIsSearchEnable(bool enable)
{
    isSearchEnable_ = enable;
    applyEditability();
}

void DropDownScroll::setOwnTextDelegate(bool own)
{
    ownTextDelegate_ = own;
    applyEditability();
}

void DropDownScroll::applyEditability()
{
    // One tap toggle at most, and only while the field is tap-only: a second one would open and
    // close the list on the same tap.
    tapToggles_ = !isSearchEnable_;
    const bool editable = !ownTextDelegate_ || isSearchEnable_;
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
    if (!editable && hasFocus())
        clearFocus();
}

void DropDownScroll::setBorderColor(const QColor &color)
{
    borderColor_ = color;
    layerBorderColor_ = color;
    update();
}

void DropDownScroll::setBorderWidth(qreal width)
{
    borderWidth_ = width;
    layerBorderWidth_ = width;
    const int inset = width > 0 ? 6 : 0;
    setTextMargins(inset, 0, inset, 0);
    if (title_)
        title_->refresh();
    update();
}

void DropDownScroll::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    layerCornerRadius_ = radius;
    update();
}

void DropDownScroll::setOptionArray(const QStringList &options)
{
    optionArray_ = options;
    dataArray_ = options;
}

void DropDownScroll::setOptionImageArray(const QStringList &images)
{
    optionImageArray_ = images;
    imageArray_ = images;
}

void DropDownScroll::setSearchText(const QString &text)
{
    searchText_ = text;
    filterOptionList();
}

void DropDownScroll::updateAccessibleName()
{
    setAccessibleName(titulo_.isEmpty() ? placeholderText() : titulo_);
    if (table_)
        table_->setAccessibleName(accessibleName());
}

// --- The list ---------------------------------------------------------------------------------

void DropDownScroll::computeTableHeight()
{
    const qreal all = rowHeight_ * dataArray_.size();
    tableheightX_ = all < listHeight_ ? all : listHeight_;
}

QPointF DropDownScroll::originInHost() const
{
    QWidget *host = parentController_;
    QWidget *superview = parentWidget();
    if (!superview || !host)
        return pos();
    if (host->isAncestorOf(this))
        return mapTo(host, QPoint(0, 0));
    // A host that does not enclose the field: through the screen, as the list is drawn.
    return host->mapFromGlobal(mapToGlobal(QPoint(0, 0)));
}

qreal DropDownScroll::chooseListY() const
{
    const qreal hostHeight = parentController_ ? parentController_->height() : 0;
    const qreal below = hostHeight - (pointToParent_.y() + height() + listGap);
    if (below < keyboardHeight_ + tableheightX_)
        return pointToParent_.y() - tableheightX_; // above, touching the field's top edge
    return pointToParent_.y() + height() + listGap;
}

QRect DropDownScroll::listFrame(qreal y, qreal listHeight) const
{
    return QRect(qRound(pointToParent_.x()), qRound(y), width(), qMax(0, qRound(listHeight)));
}

void DropDownScroll::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    Q_EMIT listOpenChanged(open);
}

void DropDownScroll::reloadList()
{
    if (flashAnimation_)
        flashAnimation_->stop();
    DropDownOptionModel::Look look;
    look.rowBackground = rowBackgroundColor_;
    look.selectedRow = selectedRowColor_;
    look.fontColor = tableFontColor_;
    look.fontSize = tableFontSize_;
    look.alignment = alignment();
    look.checkMark = checkMarkEnabled_;
    look.rowHeight = rowHeight_;
    model_->reload(dataArray_, imageArray_, selectedIndex_, look);
}

void DropDownScroll::presentOptionList()
{
    if (!parentController_) {
        qCWarning(lcShell) << "drop-down list" << objectName() << "has no host view; it stays closed";
        return;
    }
    pointToParent_ = originInHost();
    QPointer<DropDownScroll> self(this);
    TableWillAppearCompletion();
    if (!self || !parentController_)
        return;
    computeTableHeight();

    // A new list every time; the previous one (open or detached) goes.
    if (table_) {
        table_->hide();
        table_->deleteLater();
    }
    if (shadow_) {
        shadow_->hide();
        shadow_->deleteLater();
    }
    const quint64 opening = ++openings_;
    const QRect start = listFrame(pointToParent_.y() + height(), height());

    QWidget *card = DropDownOptionList::createCard(parentController_);
    card->setGeometry(start);
    shadow_ = card;

    // The field is the list's source of rows and hears its taps.
    auto *list = new DropDownOptionList(parentController_, model_, rowBackgroundColor_);
    list->setGeometry(start);
    connect(list, &QListView::clicked, this, [this](const QModelIndex &index) { didSelectRow(index.row()); });
    table_ = list;
    updateAccessibleName();
    reloadList();

    card->show();
    card->raise();
    list->show();
    list->raise();
    setOpen(true);

    const QRect target = listFrame(chooseListY(), tableheightX_);
    applyCardShadow(card);
    DropDownMotion::frame(list, target, 0, openMs, Spring::Bouncy);
    DropDownMotion::frame(card, target, 0, openMs, Spring::Bouncy);
    DropDownMotion::fadeIn(list, openMs);
    DropDownMotion::after(0, openMs, this, [this, opening] {
        if (opening == openings_ && closedOpening_ != opening)
            TableDidAppearCompletion();
    });
}

void DropDownScroll::dismissOptionList()
{
    // Before any list was built there is nothing to close, and nothing a screen sees changes.
    if (openings_ == 0)
        return;
    QPointer<DropDownScroll> self(this);
    TableWillDisappearCompletion();
    if (!self)
        return;
    const quint64 opening = openings_;
    closedOpening_ = opening;
    QPointer<QListView> list = table_;
    QPointer<QWidget> card = shadow_;
    const QRect collapsed = listFrame(pointToParent_.y() + height(), 0);
    DropDownMotion::frame(list, collapsed, closeDelayMs, closeMs, Spring::Firm);
    DropDownMotion::frame(card, collapsed, closeDelayMs, closeMs, Spring::Firm);
    DropDownMotion::fadeShadowOut(card, closeDelayMs, closeMs);
    DropDownMotion::after(closeDelayMs, closeMs, this, [this, opening, list, card] {
        // Only the list this closing was about: one opened meanwhile stays open.
        for (QWidget *gone : { static_cast<QWidget *>(card.data()), static_cast<QWidget *>(list.data()) }) {
            if (gone && gone->parentWidget()) {
                gone->hide();
                gone->setParent(nullptr);
            }
        }
        if (opening == openings_)
            setOpen(false);
        TableDidDisappearCompletion();
    });
}

void DropDownScroll::touchAction()
{
    if (open_)
        dismissOptionList();
    else
        presentOptionList();
}

void DropDownScroll::resizeOptionList()
{
    if (!table_)
        return;
    computeTableHeight();
    const QRect target = listFrame(chooseListY(), tableheightX_);
    DropDownMotion::frame(table_, target, resizeDelayMs, resizeMs, Spring::Firm);
    DropDownMotion::frame(shadow_, target, resizeDelayMs, resizeMs, Spring::Firm);
    if (shadow_)
        applyCardShadow(shadow_);
}

void DropDownScroll::filterOptionList()
{
    if (searchText_.isEmpty()) {
        dataArray_ = optionArray_;
    } else {
        // Case folds, accents do not: "ab" finds "ABC", "e" does not find "é".
        dataArray_.clear();
        for (const QString &option : std::as_const(optionArray_)) {
            if (option.contains(searchText_, Qt::CaseInsensitive))
                dataArray_.append(option);
        }
    }
    resizeOptionList();
    selectedIndex_.reset();
    reloadList();
}

void DropDownScroll::didSelectRow(int row)
{
    qCDebug(lcShell) << "seleccion";
    // The text of the row the person touched, which is what the list shows even when a screen has
    // replaced the options since the list was last reloaded.
    if (row < 0 || row >= model_->rowCount())
        return;
    const QString chosen = model_->index(row).data(Qt::DisplayRole).toString();
    selectedIndex_ = row;

    if (flashAnimation_)
        flashAnimation_->stop();
    const int flashMs = platform::Animation::duration(choiceMs);
    if (flashMs > 0) {
        auto *flash = new QVariantAnimation(this);
        flash->setStartValue(0.0);
        flash->setEndValue(1.0);
        flash->setDuration(flashMs);
        connect(flash, &QVariantAnimation::valueChanged, model_,
            [this, row](const QVariant &value) { model_->setFlash(row, value.toReal()); });
        flashAnimation_ = flash;
        flash->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        model_->setFlash(row, 1.0);
    }

    const int index = int(optionArray_.indexOf(chosen));
    if (index >= 0) {
        const int id = optionIds_ && index < optionIds_->size() ? optionIds_->at(index) : 0;
        QPointer<DropDownScroll> self(this);
        didSelectCompletion(chosen, index, id);
        if (!self)
            return;
        Q_EMIT didSelect(chosen, index, id);
        if (!self)
            return;
    }
    showFloatingTitle();

    DropDownMotion::after(0, choiceMs, this, [this, chosen] {
        setText(chosen);
        reloadList();
        if (hideOptionsWhenSelect_) {
            touchAction();
            endOwnEditing();
        }
    });
}

// --- Editing ----------------------------------------------------------------------------------

void DropDownScroll::textFieldDidBeginEditing()
{
    // The list shows every option again; a choice made in a filtered list keeps its check on the
    // option chosen, not on whichever option now stands at that row.
    if (selectedIndex_ && dataArray_ != optionArray_) {
        const QString chosen
            = *selectedIndex_ < dataArray_.size() ? dataArray_.at(*selectedIndex_) : QString();
        const qsizetype row = chosen.isNull() ? -1 : optionArray_.indexOf(chosen);
        selectedIndex_ = row >= 0 ? std::optional<int>(int(row)) : std::nullopt;
    }
    dataArray_ = optionArray_;
    touchAction();
}

void DropDownScroll::textFieldDidEndEditing()
{
    dismissOptionList();
}

void DropDownScroll::textFieldShouldReturn()
{
    // The whole container ends its editing, not only this field.
    QWidget *focused = QApplication::focusWidget();
    QWidget *superview = parentWidget();
    if (focused && (focused == this || (superview && superview->isAncestorOf(focused))))
        focused->clearFocus();
}

void DropDownScroll::textEditedByPerson(const QString &newText)
{
    // The floating title has followed the text already (textChanged comes first); emptied by the
    // person, the field also shows its title as the placeholder.
    if (newText.isEmpty())
        hideFloatingTitle();
    // The filter is the text the field now shows, wherever the change was made in it.
    setSearchText(newText);
    if (!open_)
        presentOptionList();
}

void DropDownScroll::endOwnEditing()
{
    if (hasFocus())
        clearFocus();
}

void DropDownScroll::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A window handing its focus to its first field when it becomes active is not the person
    // starting to edit: the list would open on its own. Editing begins with their first tap or key.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    beginEditing();
}

void DropDownScroll::beginEditing()
{
    if (editing_ || (ownTextDelegate_ && !isSearchEnable_))
        return;
    editing_ = true;
    Q_EMIT editingBegan();
    if (ownTextDelegate_)
        textFieldDidBeginEditing();
}

void DropDownScroll::focusOutEvent(QFocusEvent *event)
{
    LineField::focusOutEvent(event);
    // A context menu or another window taking the focus for a while does not end the editing.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (!editing_)
        return;
    editing_ = false;
    Q_EMIT editingEnded();
    if (ownTextDelegate_)
        textFieldDidEndEditing();
}

void DropDownScroll::keyPressEvent(QKeyEvent *event)
{
    if (hasFocus())
        beginEditing();
    if (ownTextDelegate_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        textFieldShouldReturn();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DropDownScroll::mousePressEvent(QMouseEvent *event)
{
    pressedInside_ = tapToggles_ && event->button() == Qt::LeftButton;
    if (pressedInside_ && isReadOnly()) {
        event->accept(); // a tap-only field selects no text
        return;
    }
    QLineEdit::mousePressEvent(event);
    if (hasFocus())
        beginEditing();
}

void DropDownScroll::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap
        = pressedInside_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    if (!(tapToggles_ && isReadOnly()))
        QLineEdit::mouseReleaseEvent(event);
    else
        event->accept();
    if (tap && tapToggles_)
        touchAction();
}

// --- Look -------------------------------------------------------------------------------------

void DropDownScroll::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (layerBorderWidth_ <= 0 || !layerBorderColor_.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(layerBorderColor_, layerBorderWidth_));
    painter.setBrush(Qt::NoBrush);
    const qreal half = layerBorderWidth_ / 2;
    painter.drawRoundedRect(
        QRectF(rect()).adjusted(half, half, -half, -half), layerCornerRadius_, layerCornerRadius_);
}

bool DropDownScroll::event(QEvent *event)
{
    const bool handled = LineField::event(event);
    if (title_)
        title_->fieldEvent(event);
    if (event->type() == QEvent::Resize)
        fitFont();
    return handled;
}

// --- Floating title and font ------------------------------------------------------------------

void DropDownScroll::showFloatingTitle()
{
    if (title_)
        title_->show(titulo_.toUpper(), tituloColor_);
}

void DropDownScroll::hideFloatingTitle()
{
    if (title_)
        title_->hide();
    setPlaceholderText(titulo_);
    updateAccessibleName();
}

void DropDownScroll::setAdjustsFontSizeToFitWidth(bool adjust)
{
    if (adjust && !adjustsFontSize_)
        fullFontSize_ = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    adjustsFontSize_ = adjust;
    fitFont();
}

void DropDownScroll::setMinimumFontSize(qreal size)
{
    minimumFontSize_ = size;
    fitFont();
}

void DropDownScroll::fitFont()
{
    if (fullFontSize_ <= 0)
        return;
    int size = fullFontSize_;
    if (adjustsFontSize_) {
        const QMargins margins = textMargins();
        const int room = contentsRect().width() - margins.left() - margins.right() - 6;
        const int smallest = qMax(1, qCeil(minimumFontSize_));
        QFont probe = font();
        for (; size > smallest; --size) {
            probe.setPixelSize(size);
            if (QFontMetrics(probe).horizontalAdvance(text()) <= room)
                break;
        }
    }
    if (font().pixelSize() != size) {
        QFont fitted = font();
        fitted.setPixelSize(size);
        setFont(fitted);
    }
}
