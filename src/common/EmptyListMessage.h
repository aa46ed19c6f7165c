#pragma once

#include <QString>

class QAbstractItemView;
class QLabel;

// The message a list screen shows over its list while the list has no rows ("No existen envíos
// pendientes"), and the separators it shows between rows otherwise.
//
// The message is a centred label of as many lines as it needs, in the application's empty-list
// note (screenstyle::makeEmptyNote), covering the whole visible list and following its size; it
// takes no clicks. While it shows, the list draws no separators.

enum class ListSeparatorStyle { None, SingleLine };

// Shows message as the list's background, replacing any message shown before, and turns the
// separators off.
void showEmptyListMessage(QAbstractItemView *view, const QString &message);
// Removes the background message, if any.
void removeEmptyListMessage(QAbstractItemView *view);
// The label shown, or null.
QLabel *emptyListMessage(const QAbstractItemView *view);

// A table view shows or hides its grid; other views keep the style as the property
// "separatorStyle" for their row delegate to draw.
void setListSeparatorStyle(QAbstractItemView *view, ListSeparatorStyle style);
ListSeparatorStyle listSeparatorStyle(const QAbstractItemView *view);

// A list screen's row count: rows hide the message and bring back single-line separators, no rows
// show the screen's message. Answers rowCount.
int emptyListRowCount(QAbstractItemView *view, int rowCount, const QString &message);
