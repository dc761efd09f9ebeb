#pragma once

// Export of the whole settings set into an ini file and import from one (section
// "CorvessaZT", the stored values' names as keys, Windows-1252). The export and import
// read and write the file directly; the user's settings store is left alone meanwhile.

#include <QString>
#include <optional>

namespace settings {

// Writes every setting into the file, keeping its other sections and keys, and removes the
// members of each numbered group behind the group's end from it. False with the reason when
// the file could not be written.
bool ExportSettingsFile(const QString &path, QString *error = nullptr);
// Reads the settings the file holds (LoadSettingsHeldBy: a setting it does not hold stays as
// it is, one it holds empty takes its default). False, with the German message that names the
// file, when the file cannot be read or holds no exported settings (no "CorvessaZT" section
// with a setting in it: an empty file, the user's own settings store, a file of another
// kind); the settings then stay as they were.
bool ImportSettingsFile(const QString &path, QString *error = nullptr);

// The menu commands "Einstellungen exportieren" and "Einstellungen importieren" after their
// file dialog: chosenPath is nullopt when the dialog was cancelled.
void ExportSettingsCommand(const std::optional<QString> &chosenPath);
void ImportSettingsCommand(const std::optional<QString> &chosenPath);

} // namespace settings
