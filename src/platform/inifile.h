#pragma once

// Ini files in Windows-1252: the language file and the exported settings file. Sections
// and keys are matched without regard to letter case and to blanks around them, values are
// trimmed of blanks and tabs and lose one pair of enclosing quotes (double or single), a
// missing key gives the default, and of two equal keys the first counts. Lines starting
// with ';' are comments. Writing keeps every other line of the file byte for byte (line
// ends included), puts a new key at the end of its section and a new section at the end of
// the file, and writes safely.

#include "platform/safefile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

class IniFile
{
public:
    // False when the file cannot be read; the object is then empty.
    bool load(const QString &path);
    // Whom the file is for: see WriteFor in safefile.h.
    bool save(const QString &path, WriteFor owner, QString *error = nullptr) const;

    QString value(
        const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    bool contains(const QString &section, const QString &key) const;
    // Line breaks in the value become blanks: the format has no way to keep them.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key in the section.
    void removeKey(const QString &section, const QString &key);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

private:
    struct Line
    {
        QString text; // the line as read or written
        QString section; // the section it belongs to, case-folded
        QString key; // empty unless it is a key line
        QString lineEnd; // "\r\n", "\n", or empty for a last line without one
        bool isSection = false;
    };
    int findKey(const QString &section, const QString &key) const;
    int sectionEnd(int header) const;
    void buildIndex() const;
    QList<Line> m_lines;
    QString m_lineEnd = QStringLiteral("\r\n"); // for lines added to the file
    // Section and key, case-folded, to the first line that has them; rebuilt after edits.
    mutable QHash<QString, int> m_keyIndex;
    mutable QHash<QString, int> m_sectionIndex;
    mutable bool m_indexValid = false;
};

// The platform's profile functions on top of IniFile (each call reads the file anew). A
// missing file reads as the default; writing creates it, but refuses to replace a file
// that exists and cannot be read.
QString GetPrivateProfileString(const QString &section, const QString &key,
    const QString &defaultValue, const QString &fileName);
bool WritePrivateProfileString(
    const QString &section, const QString &key, const QString &value, const QString &fileName);

} // namespace platform
