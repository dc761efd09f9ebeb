/*
 * Gives each settings test an empty per-user INI store, with helpers to fill it before the
 * settings are loaded and to read back what the code under test wrote.
 */
#pragma once

// Helpers of the settings tests: a clean user store for each test.

#include "settings/settings.h"

#include <QSettings>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures for texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace settingstest {

inline QSettings userStore()
{
    // QSettings can be neither copied nor moved, so this must stay an unnamed return value built
    // directly in the caller.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
}

inline void clearUserStore()
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    store.clear();
    store.sync();
}

inline void storeValues(const QList<std::pair<QString, QString>> &values)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    for (const auto &[name, value] : values)
        store.setValue(name, value);
    store.sync();
}

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        clearUserStore();
        // This count is a global outside the store, so clearing the store does not reset it.
        settings::CityCount = 0;
    }
    void TearDown() override { clearUserStore(); }
};

} // namespace settingstest
