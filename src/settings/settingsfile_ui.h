#pragma once

// The file dialogs of the settings commands and of the icon choice.

#include "platform/textutils.h"

#include <QString>
#include <functional>

class QWidget;

namespace settings {

// "Einstellungen exportieren" and "Einstellungen importieren" of the main window's menu. The
// export writes nothing to a path that `refused` turns down (it says why itself): the main
// window refuses its open data files there.
void Tools_Options_Export_Click(
    QWidget *parent, const std::function<bool(const QString &path)> &refused = nullptr);
void Tools_options_import_Click(QWidget *parent);

// ChooseIcon with the program's file dialog.
QString ChooseIcon(QWidget *parent, const QString &currentPath);

// A filter of "description|patterns|" pairs as Qt's file dialog takes it.
QString qtFileFilter(const QString &filter);

} // namespace settings
