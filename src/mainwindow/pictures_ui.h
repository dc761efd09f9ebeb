#pragma once

// The program's own pictures for the window: the toolbar's two sets, drawn at the size the
// screen needs so they stay sharp at any scaling, and the loading of the shipped picture
// files with their sharper twin for high-resolution screens.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace mainwindow {

// A toolbar picture (1 to 23, toolbar::Image) of a set: 0 the 16-pixel flat set, 1 the
// 20-pixel classic set. A number outside 1 to 23 gives the null icon.
QIcon toolbarIcon(int set, int image);
// The size of a set's pictures in device-independent pixels.
int toolbarIconSize(int set);

// A picture file for a widget. Beside "name.gif" a "name@2x.png" drawn at twice the size is
// used on screens that scale by more than one. Null when the file cannot be read.
QPixmap loadPicture(const QString &path, qreal devicePixelRatio);

} // namespace mainwindow
