#pragma once

#include <QLineEdit>

namespace platform {

// The single-line text field every field of the kit is built on. While the person is not editing
// it, it shows the start of its text: a long text typed in shows its first characters once the
// field loses the focus, and so does a text the program sets (setText, insert) while the field is
// not being edited. QLineEdit itself leaves the cursor at the end of such a text and scrolls to it,
// so a company name would read from its last letters.
//
// While the field is being edited the cursor stays wherever the person puts it. Being edited means
// holding the focus, or holding its window's focus while that window is not active (another
// window or a context menu took over for a while; the person comes back to the same cursor).
class LineField : public QLineEdit
{
    Q_OBJECT
public:
    explicit LineField(QWidget *parent = nullptr);

    bool isBeingEdited() const;

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showStart();

    // How deep the field is in handling the person's own input (keys, taps, drops): what the
    // person does moves the cursor, whether or not the field holds the focus.
    int personInput_ = 0;
};

} // namespace platform
