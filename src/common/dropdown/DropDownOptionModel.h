#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QStringList>

#include <optional>

// The rows of a drop-down field's option list, as they stood at the last reload: a list shows what
// it was last told, so a screen that replaces the options shows them only at the next reload or
// opening, and the checkmark stays on the row it was on until then.
class DropDownOptionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        // 0..1: how much of the row is drawn, while a chosen row fades in.
        RowOpacityRole = Qt::UserRole + 1,
        CheckMarkRole,
    };

    struct Look
    {
        QColor rowBackground;
        QColor selectedRow;
        QColor fontColor;
        qreal fontSize = 14;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        bool checkMark = true;
        qreal rowHeight = 30;
    };

    explicit DropDownOptionModel(QObject *parent = nullptr);

    void reload(
        const QStringList &rows, const QStringList &images, std::optional<int> selected, const Look &look);
    // The row that was just chosen fades in on the selected colour; a reload ends it.
    void setFlash(int row, qreal opacity);

    const Look &look() const { return look_; }
    QString imageName(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList rows_;
    QStringList images_;
    std::optional<int> selected_;
    Look look_;
    int flashRow_ = -1;
    qreal flashOpacity_ = 1.0;
};
