#include "common/CustomPopOverView.h"

#include "platform/ui/Theme.h"

#include <QLabel>
#include <QTextEdit>

CustomPopOverView::CustomPopOverView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // Created in this order so that the title lies above the text view.
    MyTxview = new QTextEdit(this);
    MyTxview->setObjectName(QStringLiteral("MyTxview"));
    MyTxview->setGeometry(0, 40, 300, 100);
    MyTxview->setAcceptRichText(false);
    MyTxview->setFrameShape(QFrame::NoFrame);
    MyTxview->setFont(platform::Theme::font(platform::Theme::bodySize));
    // Transparent, so the pop-over's own white bubble (with its rounded corners) is what shows.
    MyTxview->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; color: black; }"));
    MyTxview->viewport()->setAutoFillBackground(false);

    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
    Title->setGeometry(0, 0, 300, 40);
    layoutSubviews();
}

void CustomPopOverView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void CustomPopOverView::layoutSubviews()
{
    // The text view takes all the height below the title; never a negative height.
    MyTxview->setGeometry(0, 40, 300, std::max(0, height() - 40));
    Title->setAlignment(Qt::AlignCenter);
    QPalette pal = Title->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    Title->setPalette(pal);
    QFont bold = Title->font();
    bold.setPixelSize(15);
    bold.setBold(true);
    Title->setFont(bold);
    if (!Title->text().isEmpty())
        MyTxview->setAccessibleName(Title->text());
}
