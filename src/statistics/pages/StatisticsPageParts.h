#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class DropDownScroll;
class QFrame;
class QLabel;
class QVariantAnimation;

namespace platform::cloud {
class DatabaseReference;
}

// Pieces the three statistics pages share: the dimming behind an open list, the figure cards and
// the captioned drop-down fields, and who the personal figures belong to.
namespace statisticspage {

// A dark veil over the page's content while a drop-down list is open; a tap on it closes the
// lists. Transparent, and letting every touch through, while no list is open.
class ListDimmer : public QWidget
{
    Q_OBJECT
public:
    // Covers host and follows its size.
    explicit ListDimmer(QWidget *host);

    qreal alpha() const { return alpha_; }
    // Fades to alpha over 0.3 seconds. Above 0 it stands over the page and takes the touches.
    void fadeTo(qreal alpha);

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setAlpha(qreal alpha);

    qreal alpha_ = 0;
    QPointer<QVariantAnimation> animation_;
};

// A card with a caption on top and one large figure below it (objectName valueName), whose font
// shrinks to fit the card's width.
QFrame *makeFigureCard(QWidget *parent, const QString &objectName, const QString &caption,
    const QString &valueName, QLabel **value);

// A drop-down field in its box: a caption above, a bordered white box with the field and a
// chevron. The field keeps no floating title of its own: the caption stays in view.
QWidget *makeChoiceBox(QWidget *parent, DropDownScroll *field, const QString &caption);

// Brings the field's box (the host's child that holds it) above the host's other children, and so
// above the dimmer, while its list is open.
void raiseChoice(DropDownScroll *field, QWidget *host);

// The drop-down fields' shared look.
void styleChoiceField(DropDownScroll *field);

// The signed-in technician's identifier, or empty when nobody is signed in.
QString signedInUid();

} // namespace statisticspage

namespace statisticspage {
// The colour key under a service-type pie: one swatch and name per type.
QWidget *makeTypeKey(QWidget *parent);
// A card holding a chart under a section title; the chart is laid into the card.
QFrame *makeChartCard(QWidget *parent, const QString &objectName, const QString &title, QWidget *chart);
} // namespace statisticspage
