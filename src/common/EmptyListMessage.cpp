/*
 * Keeps the message label as a direct child of the list's viewport and finds it again by its
 * object name. The separator style is recorded as a dynamic property on the view.
 */
#include "common/EmptyListMessage.h"

#include "common/ScreenStyle.h"
#include "platform/ui/FillParent.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QTableView>

namespace {

const char *const labelName = "emptyListMessage";
const char *const separatorProperty = "separatorStyle";

} // namespace

QLabel *emptyListMessage(const QAbstractItemView *view)
{
    if (!view)
        return nullptr;
    // Only direct children of the viewport are searched, so labels deeper inside the list are
    // never taken for the message.
    return view->viewport()->findChild<QLabel *>(QString::fromLatin1(labelName), Qt::FindDirectChildrenOnly);
}

void showEmptyListMessage(QAbstractItemView *view, const QString &message)
{
    if (!view)
        return;
    removeEmptyListMessage(view);
    QWidget *viewport = view->viewport();
    // In the application's own letters and grey, as every other empty list and chart says it.
    QLabel *label = screenstyle::makeEmptyNote(message, viewport);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(24, 0, 24, 0); // the text keeps clear of the screen's edges
    // A background: rows (when they come) and clicks go to the list.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Sized to the viewport now; FillParent then keeps it matching later resizes.
    label->setGeometry(0, 0, viewport->width(), viewport->height());
    platform::FillParent::pin(label);
    label->show();
    setListSeparatorStyle(view, ListSeparatorStyle::None);
}

void removeEmptyListMessage(QAbstractItemView *view)
{
    if (QLabel *label = emptyListMessage(view)) {
        label->hide();
        label->deleteLater();
        // deleteLater leaves the label alive until the event loop runs, so its name is cleared
        // now: a message shown straight after must not be found as this dying one.
        label->setObjectName(QString());
    }
}

void setListSeparatorStyle(QAbstractItemView *view, ListSeparatorStyle style)
{
    if (!view)
        return;
    view->setProperty(separatorProperty, static_cast<int>(style));
    if (auto *table = qobject_cast<QTableView *>(view))
        table->setShowGrid(style == ListSeparatorStyle::SingleLine);
    view->viewport()->update();
}

ListSeparatorStyle listSeparatorStyle(const QAbstractItemView *view)
{
    const QVariant v = view ? view->property(separatorProperty) : QVariant();
    // A view with no style ever set, or a null view, counts as single-line.
    if (!v.isValid())
        return ListSeparatorStyle::SingleLine;
    return static_cast<ListSeparatorStyle>(v.toInt());
}

int emptyListRowCount(QAbstractItemView *view, int rowCount, const QString &message)
{
    // A count of zero, or a negative one, shows the message.
    if (rowCount > 0) {
        removeEmptyListMessage(view);
        setListSeparatorStyle(view, ListSeparatorStyle::SingleLine);
    } else {
        showEmptyListMessage(view, message);
    }
    return rowCount;
}
