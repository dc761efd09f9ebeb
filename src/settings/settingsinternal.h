#pragma once

// Helpers shared by the settings table and the numbered groups.

#include "settings/settingsstore.h"

#include <QString>

namespace settings::internal {

// Each read gives the stored value when it converts and lies in range, else the default.
QString readText(const SettingsStore &store, const QString &name, const QString &defaultValue);
qint16 readInt16(const SettingsStore &store, const QString &name, qint16 defaultValue);
qint32 readInt32(const SettingsStore &store, const QString &name, qint32 defaultValue);
float readFloat(const SettingsStore &store, const QString &name, float defaultValue);
// The state of a check box that is on or off: any stored value other than 0 reads as 1,
// also the 2 of a box that once could be left half ticked and looked ticked.
qint16 readCheckBox(const SettingsStore &store, const QString &name, qint16 defaultValue);

void writeNumber(SettingsStore &store, const QString &name, qint64 value);

// Puts what the file holds into the settings: every value it holds, a value held empty removed
// (it takes its default); a numbered group that it holds replaces the group whole, and the
// members of one it does not hold are passed by.
void takeHeldValues(const SettingsStore &file, SettingsStore &settings);

// The numbered groups and the home location, read and written in their places of the
// settings table.
void loadSpecialDays(const SettingsStore &store);
void saveSpecialDays(SettingsStore &store);
void loadAddressColumns(const SettingsStore &store);
void saveAddressColumns(SettingsStore &store);
void loadNoteCategories(const SettingsStore &store);
void saveNoteCategories(SettingsStore &store);
void loadEventCategories(const SettingsStore &store);
void saveEventCategories(SettingsStore &store);
void loadAddressCategories(const SettingsStore &store);
void saveAddressCategories(SettingsStore &store);
void loadCustomLabels(const SettingsStore &store);
void saveCustomLabels(SettingsStore &store);
void loadToolbarFlags(const SettingsStore &store);
void saveToolbarFlags(SettingsStore &store);
void loadHomeLocation(const SettingsStore &store);
void saveHomeLocation(SettingsStore &store);

} // namespace settings::internal
