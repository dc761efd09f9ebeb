#include "settings/settingsstore.h"

#include "platform/safefile.h"
#include "platform/textutils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>
#include <string>

namespace settings {

namespace {

const QString FileSection = QStringLiteral("CorvessaZT");

inline bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

QString trimmedValue(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return (nul >= 0 ? text.left(nul) : text).trimmed();
}

std::optional<double> settingNumber(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype pos = 0;
    std::string number;
    if (pos < n && (t.at(pos) == u'+' || t.at(pos) == u'-')) {
        if (t.at(pos) == u'-')
            number += '-';
        ++pos;
    }
    bool anyDigit = false;
    bool point = false;
    for (; pos < n; ++pos) {
        const QChar c = t.at(pos);
        if (isDigit(c)) {
            number += char(c.unicode());
            anyDigit = true;
        } else if ((c == u'.' || c == u',') && !point) {
            number += '.';
            point = true;
        } else if (!isBlank(c)) {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // An exponent counts only when digits follow it.
    if (pos < n && (t.at(pos) == u'e' || t.at(pos) == u'E')) {
        qsizetype p = pos + 1;
        std::string exponent = "e";
        if (p < n && (t.at(p) == u'+' || t.at(p) == u'-'))
            exponent += char(t.at(p++).unicode());
        bool expDigit = false;
        for (; p < n && isDigit(t.at(p)); ++p) {
            exponent += char(t.at(p).unicode());
            expDigit = true;
        }
        if (expDigit)
            number += exponent;
    }
    bool ok = false;
    const double value = QString::fromStdString(number).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString realText(double value, int significantDigits)
{
    if (!std::isfinite(value))
        value = 0;
    QString text = QString::number(value, 'g', significantDigits);
    if (text.contains(u'e')) {
        // Stored numbers carry no exponent, so that every reader takes them whole.
        text = QString::number(value, 'f', significantDigits);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
    }
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

namespace {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
}

} // namespace

QString userSettingsFileName()
{
    return userSettings()->fileName();
}

UserSettingsStore::UserSettingsStore()
    : m_settings(userSettings())
{
    const QStringList keys = m_settings->allKeys();
    for (const QString &key : keys)
        m_names.insert(key.toCaseFolded(), key);
}

QString UserSettingsStore::fileName() const
{
    return m_settings->fileName();
}

QStringList UserSettingsStore::names() const
{
    return m_names.values();
}

QString UserSettingsStore::storedName(const QString &name) const
{
    return m_names.value(name.toCaseFolded());
}

std::optional<QString> UserSettingsStore::value(const QString &name) const
{
    const QString key = storedName(name);
    if (key.isEmpty())
        return std::nullopt;
    const QVariant stored = m_settings->value(key);
    // An unquoted text with commas comes back as a list; it is the text all the same.
    if (stored.typeId() == QMetaType::QStringList)
        return trimmedValue(stored.toStringList().join(u','));
    // A value of any other kind than text reads as the empty text.
    if (!stored.canConvert<QString>())
        return QString();
    return trimmedValue(stored.toString());
}

void UserSettingsStore::setValue(const QString &name, const QString &text)
{
    const QString key = storedName(name);
    if (!key.isEmpty() && key != name)
        m_settings->remove(key);
    m_settings->setValue(name, text);
    m_names.insert(name.toCaseFolded(), name);
}

void UserSettingsStore::remove(const QString &name)
{
    const QString key = storedName(name);
    if (key.isEmpty())
        return;
    m_settings->remove(key);
    m_names.remove(name.toCaseFolded());
}

bool UserSettingsStore::commit(QString *error)
{
    // QSettings would make a missing configuration folder open to all; one that is there
    // stays as the user keeps it.
    platform::makePrivateFolder(QFileInfo(m_settings->fileName()).absolutePath());
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError) {
        // The settings name the user's files and hold the diary's protection: private.
        QFile::setPermissions(
            m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return true;
    }
    if (error)
        *error = m_settings->status() == QSettings::AccessError
            ? QStringLiteral("Zugriff verweigert")
            : QStringLiteral("Formatfehler");
    return false;
}

SettingsFileStore::SettingsFileStore(const QString &path)
    : m_path(path)
{
}

bool SettingsFileStore::load()
{
    if (m_file.load(m_path))
        return true;
    return !QFileInfo::exists(m_path);
}

std::optional<QString> SettingsFileStore::value(const QString &name) const
{
    // The file is Windows-1252: characters outside it were written as numeric character
    // references, which turn back into the characters here.
    const QString text
        = platform::decodeCharacterReferences(trimmedValue(m_file.value(FileSection, name)));
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void SettingsFileStore::setValue(const QString &name, const QString &text)
{
    // The reader removes one pair of enclosing quotes; a value that has them keeps them
    // through a second pair.
    QString stored = text;
    if (stored.size() >= 2 && (stored.front() == u'"' || stored.front() == u'\'')
        && stored.back() == stored.front())
        stored = stored.front() + stored + stored.back();
    m_file.setValue(FileSection, name, stored);
}

void SettingsFileStore::remove(const QString &name)
{
    m_file.removeKey(FileSection, name);
}

bool SettingsFileStore::commit(QString *error)
{
    // A settings file the user exported: the user's file, named in the save dialog.
    return m_file.save(m_path, platform::WriteFor::User, error);
}

QStringList SettingsFileStore::names() const
{
    return m_file.keys(FileSection);
}

std::optional<QString> MemorySettingsStore::value(const QString &name) const
{
    const auto found = m_values.constFind(name.toCaseFolded());
    // Read back as the user's store reads it.
    return found == m_values.cend() ? std::nullopt : std::optional<QString>(trimmedValue(*found));
}

void MemorySettingsStore::setValue(const QString &name, const QString &text)
{
    m_values.insert(name.toCaseFolded(), text);
}

void MemorySettingsStore::remove(const QString &name)
{
    m_values.remove(name.toCaseFolded());
}

bool MemorySettingsStore::commit(QString *)
{
    return true;
}

QStringList MemorySettingsStore::names() const
{
    return m_values.keys();
}

} // namespace settings
