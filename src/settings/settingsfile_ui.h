#pragma once

// The file dialogs of the settings commands and of the icon choice.

#include "platform/textutils.h"

#include <QString>

class QWidget;

namespace settings {

// "Einstellungen exportieren" and "Einstellungen importieren" of the main window's menu.
void Tools_Options_Export_Click(QWidget *parent);
void Tools_options_import_Click(QWidget *parent);

// ChooseIcon with the program's file dialog.
QString ChooseIcon(QWidget *parent, const QString &currentPath);

// A filter of "description|patterns|" pairs as Qt's file dialog takes it.
QString qtFileFilter(const QString &filter);

} // namespace settings
