#pragma once

// A settings store that holds its values in memory: empty, it gives every default, so a
// test can start from the built-in settings and leave the other tests' settings alone.

#include "settings/settingsstore.h"

#include <QHash>
#include <optional>

class MemoryStore : public settings::SettingsStore
{
public:
    std::optional<QString> value(const QString &name) const override
    {
        const auto found = m_values.constFind(name.toLower());
        return found == m_values.cend() ? std::nullopt : std::optional<QString>(*found);
    }
    void setValue(const QString &name, const QString &text) override
    {
        m_values.insert(name.toLower(), text);
    }
    void remove(const QString &name) override { m_values.remove(name.toLower()); }
    bool commit(QString * = nullptr) override { return true; }

private:
    QHash<QString, QString> m_values;
};
