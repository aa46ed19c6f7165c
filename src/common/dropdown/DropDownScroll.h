#pragma once

#include "common/dropdown/DropDownFloatingTitle.h"
#include "platform/ui/LineField.h"

#include <QColor>
#include <QLabel>
#include <QList>
#include <QListView>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class DropDownOptionModel;
class QVariantAnimation;

// The searchable drop-down text field. It opens a list of its options below or above itself, inside
// a host view the screen chooses (parentController), narrows the list as the person types, shows a
// small floating title above its text once it holds some, and reports the chosen option.
//
// With isSearchEnable false the field cannot be edited and a tap opens or closes the list.
//
// Timing a screen may rely on: the will-show callback runs before the list is built; on a selection
// didSelectCompletion runs at once and the field's text becomes the chosen text half a second later;
// closing runs the will-hide callback at once and the did-hide callback once the list is gone.
// isSelected() says the list is open: true as soon as it is added to the host, false only once its
// closing has finished.
class DropDownScroll : public platform::LineField
{
    Q_OBJECT
    Q_PROPERTY(qreal rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(QColor rowBackgroundColor READ rowBackgroundColor WRITE setRowBackgroundColor)
    Q_PROPERTY(QColor selectedRowColor READ selectedRowColor WRITE setSelectedRowColor)
    Q_PROPERTY(bool hideOptionsWhenSelect READ hideOptionsWhenSelect WRITE setHideOptionsWhenSelect)
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo)
    Q_PROPERTY(QColor tituloColor READ tituloColor WRITE setTituloColor)
    Q_PROPERTY(qreal tableFontSize READ tableFontSize WRITE setTableFontSize)
    Q_PROPERTY(QColor tableFontColor READ tableFontColor WRITE setTableFontColor)
    Q_PROPERTY(bool isSearchEnable READ isSearchEnable WRITE setIsSearchEnable)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal listHeight READ listHeight WRITE setListHeight)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(qreal arrowSize READ arrowSize WRITE setArrowSize)
    Q_PROPERTY(QColor arrowColor READ arrowColor WRITE setArrowColor)
    Q_PROPERTY(bool checkMarkEnabled READ checkMarkEnabled WRITE setCheckMarkEnabled)
    Q_PROPERTY(bool handleKeyboard READ handleKeyboard WRITE setHandleKeyboard)
    Q_PROPERTY(QStringList optionArray READ optionArray WRITE setOptionArray)
    Q_PROPERTY(bool isSelected READ isSelected NOTIFY listOpenChanged)

public:
    using SelectCallback = std::function<void(const QString &text, int index, int id)>;
    using ListCallback = std::function<void()>;

    explicit DropDownScroll(QWidget *parent = nullptr);
    ~DropDownScroll() override;

    // Attributes a screen (or its layout) sets.
    qreal rowHeight() const { return rowHeight_; }
    void setRowHeight(qreal height) { rowHeight_ = height; }
    QColor rowBackgroundColor() const { return rowBackgroundColor_; }
    void setRowBackgroundColor(const QColor &color) { rowBackgroundColor_ = color; }
    QColor selectedRowColor() const { return selectedRowColor_; }
    void setSelectedRowColor(const QColor &color) { selectedRowColor_ = color; }
    bool hideOptionsWhenSelect() const { return hideOptionsWhenSelect_; }
    void setHideOptionsWhenSelect(bool hide) { hideOptionsWhenSelect_ = hide; }
    // Shown upper-cased in the floating title, and the placeholder once the text is emptied.
    QString titulo() const { return titulo_; }
    void setTitulo(const QString &title);
    QColor tituloColor() const { return tituloColor_; }
    void setTituloColor(const QColor &color);
    qreal tableFontSize() const { return tableFontSize_; }
    void setTableFontSize(qreal size) { tableFontSize_ = size; }
    QColor tableFontColor() const { return tableFontColor_; }
    void setTableFontColor(const QColor &color) { tableFontColor_ = color; }
    bool isSearchEnable() const { return isSearchEnable_; }
    void setIsSearchEnable(bool enable);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor &color);
    qreal listHeight() const { return listHeight_; }
    void setListHeight(qreal height) { listHeight_ = height; }
    qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    // Kept for layouts that set them; nothing draws an arrow.
    qreal arrowSize() const { return arrowSize_; }
    void setArrowSize(qreal size) { arrowSize_ = size; }
    QColor arrowColor() const { return arrowColor_; }
    void setArrowColor(const QColor &color) { arrowColor_ = color; }
    bool checkMarkEnabled() const { return checkMarkEnabled_; }
    void setCheckMarkEnabled(bool enabled) { checkMarkEnabled_ = enabled; }
    // Read once, at creation; changing it later changes nothing.
    bool handleKeyboard() const { return handleKeyboard_; }
    void setHandleKeyboard(bool handle) { handleKeyboard_ = handle; }

    // The options. Setting optionArray also makes it the listed options (dataArray), and
    // optionImageArray the row images (imageArray). optionIds, when set, has one id per option.
    QStringList optionArray() const { return optionArray_; }
    void setOptionArray(const QStringList &options);
    QStringList dataArray() const { return dataArray_; }
    void setDataArray(const QStringList &options) { dataArray_ = options; }
    QStringList optionImageArray() const { return optionImageArray_; }
    void setOptionImageArray(const QStringList &images);
    QStringList imageArray() const { return imageArray_; }
    void setImageArray(const QStringList &images) { imageArray_ = images; }
    std::optional<QList<int>> optionIds() const { return optionIds_; }
    void setOptionIds(std::optional<QList<int>> ids) { optionIds_ = std::move(ids); }
    // Setting it filters the listed options.
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    // The view that hosts the list (a view, despite the name). Needed before the list opens.
    QWidget *parentController() const { return parentController_; }
    void setParentController(QWidget *host) { parentController_ = host; }

    // State, for screens and tests.
    bool isSelected() const { return open_; }
    std::optional<int> selectedIndex() const { return selectedIndex_; }
    qreal tableheightX() const { return tableheightX_; }
    QPointF pointToParent() const { return pointToParent_; }
    qreal keyboardHeight() const { return keyboardHeight_; }
    void setKeyboardHeight(qreal height) { keyboardHeight_ = height; }
    // The list built at the last opening (detached from the host once closed) and its card.
    QListView *table() const { return table_; }
    QWidget *shadow() const { return shadow_; }
    QLabel *titlelabel() const { return title_ ? title_->label() : nullptr; }
    std::optional<qreal> centro() const { return title_ ? title_->centro() : std::nullopt; }
    // 0 while the floating title rests hidden, 1 when it stands above the text.
    qreal titleProgress() const { return title_ ? title_->progress() : 0; }

    // Shrinks the font, down to minimumFontSize, so that the whole text fits the field's width.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjust);
    qreal minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(qreal size);

    // False: the screen takes the place of the field's own text handling. The field then neither
    // opens, filters nor closes its list when editing begins, text is typed, return is pressed or
    // editing ends; the screen hears those through editingBegan, textEdited, returnPressed and
    // editingEnded, and drives the list with touchAction and dismissOptionList. A tap still toggles
    // the list while isSearchEnable is false.
    bool ownTextDelegate() const { return ownTextDelegate_; }
    void setOwnTextDelegate(bool own);

    // The list.
    void presentOptionList();
    void dismissOptionList();
    // Opens the list when it is closed, closes it when it is open.
    void touchAction();
    void resizeOptionList();

    // Callbacks; screens may set them here or assign the members.
    void onOptionSelected(SelectCallback completion) { didSelectCompletion = std::move(completion); }
    void onListWillShow(ListCallback completion) { TableWillAppearCompletion = std::move(completion); }
    void onListDidShow(ListCallback completion) { TableDidAppearCompletion = std::move(completion); }
    void onListWillHide(ListCallback completion) { TableWillDisappearCompletion = std::move(completion); }
    void onListDidHide(ListCallback completion) { TableDidDisappearCompletion = std::move(completion); }

    // The chosen text, its index in optionArray (the first equal option) and its id (0 without ids).
    SelectCallback didSelectCompletion = [](const QString &, int, int) {};
    ListCallback TableWillAppearCompletion = [] {};
    ListCallback TableDidAppearCompletion = [] {};
    ListCallback TableWillDisappearCompletion = [] {};
    ListCallback TableDidDisappearCompletion = [] {};

Q_SIGNALS:
    // Emitted right after didSelectCompletion.
    void didSelect(const QString &text, int index, int id);
    void listOpenChanged(bool open);
    void editingBegan();
    void editingEnded();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void configureFieldUI();
    void applyEditability();
    void registerKeyboardObservers();
    void beginEditing();
    void textFieldDidBeginEditing();
    void textFieldDidEndEditing();
    void textFieldShouldReturn();
    void textEditedByPerson(const QString &newText);
    void filterOptionList();
    void didSelectRow(int row);
    void reloadList();
    void computeTableHeight();
    QPointF originInHost() const;
    qreal chooseListY() const;
    QRect listFrame(qreal y, qreal height) const;
    void setOpen(bool open);
    void showFloatingTitle();
    void hideFloatingTitle();
    void endOwnEditing();
    void updateAccessibleName();
    void fitFont();

    QPointer<QListView> table_;
    QPointer<QWidget> shadow_;
    std::optional<int> selectedIndex_;
    qreal rowHeight_ = 30;
    QColor rowBackgroundColor_;
    QColor selectedRowColor_;
    bool hideOptionsWhenSelect_ = true;
    QString titulo_;
    QColor tituloColor_;
    qreal tableFontSize_ = 14;
    QColor tableFontColor_;
    bool isSearchEnable_ = true;
    QColor borderColor_;
    qreal listHeight_ = 150;
    qreal borderWidth_ = 0;
    qreal cornerRadius_ = 5;
    qreal tableheightX_ = 100;
    QStringList dataArray_;
    QStringList imageArray_;
    QPointer<QWidget> parentController_;
    QPointF pointToParent_;
    qreal keyboardHeight_ = 0;
    QStringList optionArray_;
    QStringList optionImageArray_;
    std::optional<QList<int>> optionIds_;
    QString searchText_;
    qreal arrowSize_ = 15;
    QColor arrowColor_;
    bool checkMarkEnabled_ = true;
    bool handleKeyboard_ = true;

    // What the field's layer draws: only what a screen set, never the initial values.
    qreal layerBorderWidth_ = 0;
    QColor layerBorderColor_;
    qreal layerCornerRadius_ = 0;

    DropDownOptionModel *model_ = nullptr;
    bool open_ = false;
    bool tapToggles_ = false;
    bool ownTextDelegate_ = true;
    bool editing_ = false;
    bool pressedInside_ = false;
    // Counts openings, so that a closing that ends after a new opening leaves the new list alone.
    quint64 openings_ = 0;
    quint64 closedOpening_ = 0; // the opening the last closing was about
    QPointer<QVariantAnimation> flashAnimation_;
    DropDownFloatingTitle *title_ = nullptr;
    bool adjustsFontSize_ = false;
    qreal minimumFontSize_ = 0;
    int fullFontSize_ = 0;
};
