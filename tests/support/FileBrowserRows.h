#pragma once

// What a person sees of the device's file browser: its rows, once the folder has been read, and
// the pictures its photo grid draws.

#include "platform/ui/FileBrowser.h"
#include "platform/ui/PictureThumbnails.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QListView>
#include <QTest>

namespace nuvtest {

// Waits until the browser shows the rows of its folder.
inline bool listed(platform::FileBrowser *browser)
{
    return browser && QTest::qWaitFor([browser] { return !browser->isReadingFolder(); });
}

inline QListView *rowsOf(platform::FileBrowser *browser)
{
    return browser->findChild<QListView *>(QStringLiteral("fileBrowserList"));
}

// A picture of one colour; a BMP, whose size depends only on its sides.
inline void makePicture(const QString &path, const QColor &colour)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

// What a person sees in the middle of a row's picture.
inline QColor shownColourOf(platform::FileBrowser *browser, const QString &name)
{
    QListView *rows = rowsOf(browser);
    const QModelIndex index = rows->model()->index(browser->entryNames().indexOf(name), 0);
    const QRect cell = rows->visualRect(index);
    const QImage shown = rows->viewport()->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    // The thumbnail's square is centred at the cell's top.
    const QPoint middle(cell.center().x(), cell.top() + 6 + platform::PictureThumbnails::side / 2);
    return shown.pixelColor(middle * ratio);
}

} // namespace nuvtest
