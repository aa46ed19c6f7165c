#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

// The form's input filter on a text field: a change the person makes (typed, pasted, dropped or
// composed) stays only when everything it brings in is among the acceptable characters; otherwise
// the field goes back to its text before the change, silently. What the field already holds is
// never judged, so a restored text with an accent can still be edited, and deleting always works.
// Text set by the form itself is not filtered.
class FieldInputFilter : public QObject
{
    Q_OBJECT
public:
    // Installs a filter on field; it lives as long as the field.
    static FieldInputFilter *install(QLineEdit *field);

private:
    explicit FieldInputFilter(QLineEdit *field);
    void edited(const QString &text);

    QPointer<QLineEdit> field_;
    QString accepted_;
};
