#pragma once

#include "platform/ui/LineField.h"

#include <QColor>
#include <QIcon>
#include <QPalette>

class QVariantAnimation;

namespace platform {

// A single-line text field whose placeholder floats up into a small title above the text as soon as
// the field has text or focus, with an optional icon on the left and a line underneath. It is a
// QLineEdit, so text(), setText(), textChanged() and returnPressed() work as usual; at rest it shows
// the start of its text (LineField).
//
// The placeholder is kept here, not in QLineEdit, because QLineEdit would paint it a second time.
class FloatingLabelTextField : public LineField
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
    Q_PROPERTY(bool secureTextEntry READ isSecureTextEntry WRITE setSecureTextEntry)
    Q_PROPERTY(QString errorMessage READ errorMessage WRITE setErrorMessage)
    Q_PROPERTY(qreal contentOpacity READ contentOpacity WRITE setContentOpacity)

public:
    enum class KeyboardType {
        Default,
        EmailAddress,
        NumberPad,
        PhonePad,
        Url,
    };
    Q_ENUM(KeyboardType)

    explicit FloatingLabelTextField(QWidget *parent = nullptr);
    ~FloatingLabelTextField() override;

    // Hides QLineEdit's own placeholder on purpose (see the class comment).
    QString placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString &text);

    // A number screens use to find the next field of a form.
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The field with the given tag among container's descendants, or null.
    static FloatingLabelTextField *withTag(const QWidget *container, int tag);

    QIcon icon() const { return icon_; }
    void setIcon(const QIcon &icon);
    // The icon by the name of an image asset ("Correct1", "Cross"); an unknown name shows none.
    QString iconName() const { return iconName_; }
    void setIconName(const QString &name);
    // Keeps the icon's room left of the text while there is no icon, for a field whose icon comes and
    // goes (a mark that two passwords match): its text then stands where its neighbours' does.
    bool reservesIconSpace() const { return reservesIconSpace_; }
    void setReservesIconSpace(bool reserve);

    bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }
    void setSecureTextEntry(bool secure);

    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type);

    // Colours: the line and title while the field is not being edited, while it is, and while an
    // error message is shown.
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor &color);
    QColor selectedLineColor() const { return selectedLineColor_; }
    void setSelectedLineColor(const QColor &color);
    QColor titleColor() const { return titleColor_; }
    void setTitleColor(const QColor &color);
    QColor selectedTitleColor() const { return selectedTitleColor_; }
    void setSelectedTitleColor(const QColor &color);
    QColor errorColor() const { return errorColor_; }
    void setErrorColor(const QColor &color);

    // A non-empty message replaces the title and paints the title and the line in the error colour.
    QString errorMessage() const { return errorMessage_; }
    void setErrorMessage(const QString &message);
    bool hasError() const { return !errorMessage_.isEmpty(); }

    // How strongly the field draws itself, from 0 (not at all) to 1, for fading it in and out. A
    // graphics effect cannot do that inside a view that has an effect of its own (a shadowed card):
    // Qt draws such a nested effect away from the widget, which then vanishes from its place.
    qreal contentOpacity() const { return contentOpacity_; }
    void setContentOpacity(qreal opacity);

    // Where the small title stands: its baseline's distance from the field's top, that baseline's
    // height above the centre of the text line (in a field of the usual height), and its left edge's
    // distance from the text's left margin. Fields that draw a title of their own beside this kind
    // of field line it up with these.
    static constexpr int titleBaseline = 14;
    static constexpr int titleAboveText = 21;
    static constexpr int titleInset = 2;

    // True while the placeholder stands as the small title above the text.
    bool isTitleFloating() const { return floating_; }
    // The text drawn as the title, or as the placeholder inside the field while not floating.
    QString titleText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void editingBegan();
    // Only for changes the person makes, not for setText().
    void editingChanged(const QString &text);
    void editingEnded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateFloating();
    void updateMargins();
    void setFloatProgress(qreal progress);
    void applyContentOpacity();
    QColor currentLineColor() const;
    QColor currentTitleColor() const;

    QString placeholder_;
    QString errorMessage_;
    QIcon icon_;
    QString iconName_;
    int tag_ = 0;
    bool reservesIconSpace_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    QColor lineColor_;
    QColor selectedLineColor_;
    QColor titleColor_;
    QColor selectedTitleColor_;
    QColor errorColor_;
    bool floating_ = false;
    qreal floatProgress_ = 0.0;
    qreal contentOpacity_ = 1.0;
    // The text colours as they were before a fade began; the fade draws them more transparent.
    QPalette opaquePalette_;
    QVariantAnimation *floatAnimation_ = nullptr;
};

} // namespace platform
