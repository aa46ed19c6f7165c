#include "servicesheet/popovers/LongTextEditors.h"

#include "common/CustomPopOverView.h"
#include "platform/app/Log.h"
#include "platform/ui/Popover.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

LongTextEditors::LongTextEditors(QWidget *owner)
    : QObject(owner)
    , owner_(owner)
{ }

LongTextEditors::~LongTextEditors()
{
    // While it is up the pop-over holds an editor rather than the owner: the editors end here all
    // the same, which also closes the pop-over.
    const QList<CustomPopOverView *> editors = editors_;
    editors_.clear();
    fields_.clear();
    qDeleteAll(editors);
}

CustomPopOverView *LongTextEditors::addEditor(QLineEdit *field, const QString &title)
{
    auto *editor = new CustomPopOverView(QRect(0, 0, 150, 200), owner_);
    editor->setObjectName(field->objectName() + QStringLiteral("Editor"));
    editor->Title->setText(title);
    editor->hide();
    editor->MyTxview->installEventFilter(this);
    editor->installEventFilter(this);
    fields_.insert(editor->MyTxview, field);
    editors_ << editor;
    return editor;
}

CustomPopOverView *LongTextEditors::editorFor(QLineEdit *field) const
{
    for (CustomPopOverView *editor : editors_) {
        if (fields_.value(editor->MyTxview) == field)
            return editor;
    }
    return nullptr;
}

CustomPopOverView *LongTextEditors::openEditor() const
{
    platform::Popover *current = platform::Popover::current();
    if (!current)
        return nullptr;
    for (CustomPopOverView *editor : editors_) {
        if (current->content() == editor)
            return editor;
    }
    return nullptr;
}

void LongTextEditors::open(QLineEdit *field)
{
    CustomPopOverView *editor = editorFor(field);
    if (!editor)
        return;
    editor->MyTxview->setPlainText(field->text());
    QPointer<QTextEdit> text(editor->MyTxview);
    platform::Popover *popover = platform::Popover::show(editor, field, std::nullopt, true, [text] {
        qCDebug(lcSheet) << "CustomPopOverView.show.completion";
        if (text) {
            text->setFocus(Qt::PopupFocusReason);
            text->moveCursor(QTextCursor::End);
        }
    });
    // A tap outside closes the pop-over: that ends the editing too.
    if (popover) {
        QPointer<CustomPopOverView> guarded(editor);
        connect(popover, &platform::Popover::dismissed, this, [this, guarded] {
            if (guarded)
                endEditing(guarded);
        });
    }
}

bool LongTextEditors::eventFilter(QObject *watched, QEvent *event)
{
    // The pop-over closing hides the editor: its editing ends there, and the focus goes nowhere
    // rather than on to the next field, which would start that field's editing.
    if (auto *editor = qobject_cast<CustomPopOverView *>(watched); editor && event->type() == QEvent::Hide) {
        if (editor->MyTxview->hasFocus())
            editor->MyTxview->clearFocus();
        endEditing(editor);
        return QObject::eventFilter(watched, event);
    }
    auto *text = qobject_cast<QTextEdit *>(watched);
    if (!text || !fields_.contains(text))
        return QObject::eventFilter(watched, event);
    auto *editor = qobject_cast<CustomPopOverView *>(text->parentWidget());
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The long texts are single lines on the sheet: the return key closes the editor.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            endEditing(editor);
            if (openEditor() == editor)
                platform::Popover::dismiss(true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        endEditing(editor);
    }
    return QObject::eventFilter(watched, event);
}

void LongTextEditors::endEditing(CustomPopOverView *editor)
{
    if (!editor)
        return;
    QLineEdit *field = fields_.value(editor->MyTxview);
    if (!field)
        return;
    const QString text = editor->MyTxview->toPlainText();
    if (field->text() == text)
        return;
    field->setText(text);
    if (textTaken_)
        textTaken_(field);
}
