#pragma once

// Where a whole settings set is read from and written to: the user's settings store (the
// per-user stand-in for the registry key), or a settings file in Windows-1252 that is
// exported or imported. Each load or save is handed its store explicitly, so a timer that
// saves the settings while an export runs still reaches the user's store.

#include "platform/inifile.h"

#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace settings {

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The stored text of a value, cut before a NUL and trimmed; nullopt when missing. Value
    // names are matched without regard to letter case.
    virtual std::optional<QString> value(const QString &name) const = 0;
    // Writes a value under the given spelling, replacing one of another letter case.
    virtual void setValue(const QString &name, const QString &text) = 0;
    virtual void remove(const QString &name) = 0;
    // Makes the writes lasting; false with the reason when they could not be stored.
    virtual bool commit(QString *error = nullptr) = 0;
    // The names of the values stored, also of those stored empty.
    virtual QStringList names() const = 0;
};

// The user's settings: ~/.config/CorvessaZT.conf (under XDG_CONFIG_HOME when set).
class UserSettingsStore : public SettingsStore
{
public:
    UserSettingsStore();
    std::optional<QString> value(const QString &name) const override;
    void setValue(const QString &name, const QString &text) override;
    void remove(const QString &name) override;
    bool commit(QString *error = nullptr) override;
    QStringList names() const override;
    QString fileName() const;

private:
    QString storedName(const QString &name) const;
    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_names; // case-folded name -> name as stored
};

// The settings file of an export or import: section "CorvessaZT" of an ini file. An empty
// value counts as missing. Everything else in the file is kept when it is written.
class SettingsFileStore : public SettingsStore
{
public:
    explicit SettingsFileStore(const QString &path);
    // False when the file exists but cannot be read.
    bool load();
    std::optional<QString> value(const QString &name) const override;
    void setValue(const QString &name, const QString &text) override;
    void remove(const QString &name) override;
    bool commit(QString *error = nullptr) override;
    QStringList names() const override;

private:
    QString m_path;
    platform::IniFile m_file;
};

// A settings set held in memory only: the settings as they stand, taken with SaveSettings,
// or a set a test starts from. Empty, it gives every default.
class MemorySettingsStore : public SettingsStore
{
public:
    std::optional<QString> value(const QString &name) const override;
    void setValue(const QString &name, const QString &text) override;
    void remove(const QString &name) override;
    bool commit(QString *error = nullptr) override;
    QStringList names() const override;

private:
    QHash<QString, QString> m_values; // case-folded name -> text
};

// The file of the user's settings store (~/.config/CorvessaZT.ini), whether it exists yet or
// not.
QString userSettingsFileName();

// The text before the first NUL, without blanks at both ends.
QString trimmedValue(const QString &text);
// The number at the start of a stored text: a sign, digits, "." or "," as decimal point and
// more digits, an exponent; blanks inside are skipped and reading stops at any other
// character. nullopt when the text does not start with a number. Independent of the locale.
std::optional<double> settingNumber(const QString &text);
// A real number as stored: "." as decimal point, no zero before it (".5"), at most the given
// number of significant digits.
QString realText(double value, int significantDigits = 15);

} // namespace settings
