/*
 * Keeps a snapshot of rows, images, selection and look, taken by reload. It serves them through
 * the standard roles plus two of its own that the row delegate reads. setFlash changes only the
 * fading row and tells views which rows to repaint.
 */
#include "common/dropdown/DropDownOptionModel.h"

#include "platform/ui/Assets.h"

#include <QBrush>
#include <QFont>
#include <QIcon>

DropDownOptionModel::DropDownOptionModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void DropDownOptionModel::reload(
    const QStringList &rows, const QStringList &images, std::optional<int> selected, const Look &look)
{
    // This is a full reset, so attached views drop every row; it also ends any flash.
    beginResetModel();
    rows_ = rows;
    images_ = images;
    selected_ = selected;
    look_ = look;
    flashRow_ = -1;
    flashOpacity_ = 1.0;
    endResetModel();
}

void DropDownOptionModel::setFlash(int row, qreal opacity)
{
    const int old = flashRow_;
    flashRow_ = row;
    flashOpacity_ = opacity;
    // Moving the flash from row 2 to row 5 repaints both rows. A row out of range is stored, but
    // no signal is sent for it.
    if (old >= 0 && old < rows_.size() && old != row)
        Q_EMIT dataChanged(index(old), index(old));
    if (row >= 0 && row < rows_.size())
        Q_EMIT dataChanged(index(row), index(row));
}

QString DropDownOptionModel::imageName(int row) const
{
    // Images go by row number and are not filtered with the options.
    return row >= 0 && row < images_.size() ? images_.at(row) : QString();
}

int DropDownOptionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant DropDownOptionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const int row = index.row();
    const bool isSelected = selected_ && *selected_ == row;
    const bool isFlashing = row == flashRow_;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return rows_.at(row);
    case Qt::DecorationRole: {
        const QString name = imageName(row);
        if (name.isEmpty() || !platform::Assets::exists(name))
            return {};
        return platform::Assets::icon(name);
    }
    case Qt::BackgroundRole:
        // A flashing row already wears the selected colour while it fades in.
        return QBrush(isSelected || isFlashing ? look_.selectedRow : look_.rowBackground);
    case Qt::ForegroundRole:
        return QBrush(look_.fontColor);
    case Qt::FontRole: {
        QFont font;
        // The size is rounded and kept at 1 or more, so a size of 0.3 gives 1 pixel.
        font.setPixelSize(qMax(1, qRound(look_.fontSize)));
        return font;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(look_.alignment);
    case Qt::SizeHintRole:
        // The width is 0 because the delegate's sizeHint takes the width from the view.
        return QSize(0, qMax(0, qRound(look_.rowHeight)));
    case Qt::CheckStateRole:
        // Told to screen readers only for the row that wears the checkmark.
        if (isSelected && look_.checkMark)
            return Qt::Checked;
        return {};
    case RowOpacityRole:
        return isFlashing ? flashOpacity_ : 1.0;
    case CheckMarkRole:
        return isSelected && look_.checkMark;
    default:
        return {};
    }
}

Qt::ItemFlags DropDownOptionModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are not selectable, so the view's selection never marks one. They are enabled so taps
    // still arrive.
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
