#pragma once

#include <QLabel>
#include <QStringList>

class QTextLayout;

namespace platform {

// A plain-text label of as many lines as its text needs: it breaks between words, and inside a word
// only where that word alone (a web address, a long code or e-mail address) is wider than a line.
// Nothing is cut off at its edge, and the text it answers (text(), accessibility) is the whole text.
// The label asks its layout for the height its width needs. An e-mail address whose name fits a
// line breaks after its "@" rather than anywhere else.
//
// A label may be held to a number of lines: a text that needs more then ends its last line with
// "…", after a whole letter.
class WrapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrapLabel(QWidget *parent = nullptr);
    explicit WrapLabel(const QString &text, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // At most this many lines; 0, the default, for as many as the text needs.
    int maximumLineCount() const { return maximumLineCount_; }
    void setMaximumLineCount(int count);

    // The lines as drawn at the label's current width.
    QStringList shownLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays the text out for a line width, with the label's font and horizontal alignment; answers
    // the height of the lines.
    qreal layOut(QTextLayout &layout, qreal lineWidth) const;
    // The text as laid out at a line width: all of it, or, when it needs more lines than the label
    // may have, its first lines and the start of the rest ended with "…".
    QString fittedText(qreal lineWidth) const;
    // Where the text goes: inside the contents margins, the label's margin and its inset.
    QRect textRect() const;
    // Room taken around the text.
    QSize chrome() const;

    int maximumLineCount_ = 0;
};

} // namespace platform
