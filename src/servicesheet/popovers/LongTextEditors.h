#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class CustomPopOverView;
class QLineEdit;
class QTextEdit;
class QWidget;

// The pop-over editors of the sheet's three long texts. An editor opens next to its field with the
// field's text in it (so a restored text stays when the editor is opened and closed without
// typing), and hands its text back to the field when its editing ends: by the return key, by a tap
// outside the pop-over, or by focus moving elsewhere.
class LongTextEditors : public QObject
{
    Q_OBJECT
public:
    // Called with the field each time an editor has handed its text to it.
    using TextTaken = std::function<void(QLineEdit *field)>;

    explicit LongTextEditors(QWidget *owner);
    ~LongTextEditors() override;

    // The editor of a field (its title given here), in the order the fields are added.
    CustomPopOverView *addEditor(QLineEdit *field, const QString &title);
    void onTextTaken(TextTaken callback) { textTaken_ = std::move(callback); }

    CustomPopOverView *editorFor(QLineEdit *field) const;
    // Opens the field's editor anchored at the field.
    void open(QLineEdit *field);
    // The editor shown now, or null.
    CustomPopOverView *openEditor() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endEditing(CustomPopOverView *editor);

    QPointer<QWidget> owner_;
    QHash<QTextEdit *, QPointer<QLineEdit>> fields_;
    QList<CustomPopOverView *> editors_;
    TextTaken textTaken_;
};
