#include "servicesheet/form/FieldInputFilter.h"

#include "servicesheet/model/SheetInputFilter.h"

#include <QLineEdit>

FieldInputFilter *FieldInputFilter::install(QLineEdit *field)
{
    return new FieldInputFilter(field);
}

FieldInputFilter::FieldInputFilter(QLineEdit *field)
    : QObject(field)
    , field_(field)
    , accepted_(field->text())
{
    // textEdited comes only from the person, whatever the road (keys, paste, drop, input method),
    // and before textChanged, which also follows the form's own setText. The field is read rather
    // than the signal's text: after a refusal the change's own textChanged still carries it.
    connect(field, &QLineEdit::textEdited, this, &FieldInputFilter::edited);
    connect(field, &QLineEdit::textChanged, this, [this] { accepted_ = field_->text(); });
}

void FieldInputFilter::edited(const QString &text)
{
    const QString inserted = sheetinput::insertedText(accepted_, text);
    if (sheetinput::acceptsReplacement(inserted))
        return;
    const QString before = accepted_;
    // The cursor goes back to where the refused text would have started.
    qsizetype start = 0;
    while (start < before.size() && start < text.size() && before.at(start) == text.at(start))
        ++start;
    field_->setText(before);
    field_->setCursorPosition(int(start));
}
