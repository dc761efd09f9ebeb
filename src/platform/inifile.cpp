/*
 * Keeps an ini file in memory as a list of lines, each with its text, its own line end and, for
 * key lines, the folded section and the key found while loading. Lookups go through two hashes
 * from folded names to positions in that list, built on the first lookup after a load or after an
 * edit that moved lines. Edits work on the list and either extend the hashes or mark them stale;
 * saving joins the lines again. The two profile functions at the end do the whole round for a
 * single key.
 */
#include "platform/inifile.h"

#include "platform/cp1252.h"
#include "platform/safefile.h"

#include <QFileInfo>
#include <QSet>

namespace platform {

namespace {

inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Blanks and tabs only: other control characters belong to the value.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The one form in which names are compared: " Main " and "MAIN" both become "main".
QString fold(QStringView name)
{
    return trimBlanks(name).toString().toCaseFolded();
}

// The null character keeps the two parts apart: section "ab" with key "c" must not meet section
// "a" with key "bc". The section has to come folded already; the key is folded here.
QString indexKey(const QString &foldedSection, QStringView key)
{
    return foldedSection + QChar(u'\0') + fold(key);
}

// The name between the brackets of a section line.
QStringView sectionName(QStringView line)
{
    // The first character is dropped unchecked, so the line must start with "[" after its blanks.
    // Text behind "]" is ignored and a missing "]" is tolerated: "[ Main ] x" and "[Main" both
    // give "Main".
    const QStringView text = trimBlanks(line);
    QStringView name = text.mid(1);
    const qsizetype close = name.indexOf(u']');
    if (close >= 0)
        name = name.left(close);
    return trimBlanks(name);
}

QString valueOf(QStringView line)
{
    // Cuts at the first "=", so "a=b=c" has the value "b=c".
    QStringView value = trimBlanks(line.mid(line.indexOf(u'=') + 1));
    // One pair of enclosing quotes is removed, so a value can keep outer blanks.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.toString();
}

} // namespace

bool IniFile::load(const QString &path)
{
    // Cleared before reading, so that a failed load leaves nothing of an earlier file.
    m_lines.clear();
    m_lineEnd = QStringLiteral("\r\n");
    m_indexValid = false;
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;

    const QString text = fromCp1252(bytes);
    // The first line break decides the line end of lines added later; a file without a break keeps
    // "\r\n".
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak == 0 || (firstBreak > 0 && text.at(firstBreak - 1) != u'\r'))
        m_lineEnd = QStringLiteral("\n");

    QString section;
    bool inSection = false; // lines before the first section belong to none and are never found
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        Line line;
        if (end < 0) {
            end = text.size();
        } else if (end > start && text.at(end - 1) == u'\r') {
            line.lineEnd = QStringLiteral("\r\n");
            --end;
        } else {
            line.lineEnd = QStringLiteral("\n");
        }
        line.text = text.mid(start, end - start);
        // Skips the line end just recorded. For "a\r\nb" the first line ends at 1 and the next
        // starts at 1 + 2 = 3. A last line without a break adds 0 and ends the loop.
        start = end + line.lineEnd.size();

        const QStringView content = trimBlanks(line.text);
        if (content.startsWith(u'[')) {
            section = sectionName(content).toString().toCaseFolded();
            line.isSection = true;
            inSection = true;
        } else if (inSection && !content.startsWith(u';')) {
            // A line that starts with "=" has no name and gets no key; it stays in the list as
            // plain text.
            const qsizetype equals = content.indexOf(u'=');
            if (equals > 0)
                line.key = trimBlanks(content.left(equals)).toString();
        }
        line.section = section;
        m_lines.append(line);
    }
    return true;
}

bool IniFile::save(const QString &path, WriteFor owner, QString *error) const
{
    QString text;
    for (const Line &line : m_lines) {
        text += line.text;
        text += line.lineEnd;
    }
    return writeFileSafely(path, toCp1252(text), owner, error);
}

// Both hashes hold positions in m_lines, so they are wrong as soon as a line is inserted or
// removed before others. Keys are filed under the section's name, not its header, so those of a
// repeated section are found too.
void IniFile::buildIndex() const
{
    if (m_indexValid)
        return;
    m_keyIndex.clear();
    m_sectionIndex.clear();
    m_keyIndex.reserve(m_lines.size());
    // Of repeated keys and sections the first counts.
    for (int i = 0; i < m_lines.size(); ++i) {
        const Line &line = m_lines.at(i);
        if (line.isSection) {
            if (!m_sectionIndex.contains(line.section))
                m_sectionIndex.insert(line.section, i);
        } else if (!line.key.isEmpty()) {
            const QString key = indexKey(line.section, line.key);
            if (!m_keyIndex.contains(key))
                m_keyIndex.insert(key, i);
        }
    }
    m_indexValid = true;
}

int IniFile::findKey(const QString &section, const QString &key) const
{
    buildIndex();
    return m_keyIndex.value(indexKey(fold(section), key), -1);
}

// The line behind the last non-blank line of the section that starts at header.
int IniFile::sectionEnd(int header) const
{
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8 the result
    // is 7: a new key goes before the separating blank line. An empty section gives header + 1.
    int end = header + 1;
    for (int i = header + 1; i < m_lines.size() && !m_lines.at(i).isSection; ++i) {
        if (!trimBlanks(m_lines.at(i).text).isEmpty())
            end = i + 1;
    }
    return end;
}

QString IniFile::value(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    // The default stands for a missing key only; a line "key=" gives an empty value.
    const int index = findKey(section, key);
    return index < 0 ? defaultValue : valueOf(m_lines.at(index).text);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return findKey(section, key) >= 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A line without a key name could never be found again.
    if (trimBlanks(key).isEmpty())
        return;
    QString flat = value;
    // The pair goes first, so that "\r\n" becomes one blank and not two.
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');

    const int existing = findKey(section, key);
    if (existing >= 0) {
        // The key keeps its spelling in the file.
        Line &line = m_lines[existing];
        // Position, section and key stay the same, so the index remains valid.
        line.text = line.key + u'=' + flat;
        return;
    }

    const QString foldedSection = fold(section);
    Line keyLine;
    keyLine.text = trimBlanks(key).toString() + u'=' + flat;
    keyLine.section = foldedSection;
    keyLine.key = trimBlanks(key).toString();
    keyLine.lineEnd = m_lineEnd;

    buildIndex();
    int insertAt = m_sectionIndex.value(foldedSection, -1);
    if (insertAt >= 0) {
        insertAt = sectionEnd(insertAt);
    } else {
        Line header;
        header.text = u'[' + trimBlanks(section).toString() + u']';
        header.section = foldedSection;
        header.lineEnd = m_lineEnd;
        header.isSection = true;
        insertAt = m_lines.size();
        // Without this a last line that has no break would run together with the new header when
        // saved.
        if (insertAt > 0 && m_lines.last().lineEnd.isEmpty())
            m_lines.last().lineEnd = m_lineEnd;
        m_lines.append(header);
        // The header was appended and moved no line, so its position can be added to the index
        // directly.
        m_sectionIndex.insert(foldedSection, insertAt);
        ++insertAt;
    }
    // The same for a section whose last line is also the unterminated last line of the file.
    if (insertAt > 0 && m_lines.at(insertAt - 1).lineEnd.isEmpty())
        m_lines[insertAt - 1].lineEnd = m_lineEnd;
    m_lines.insert(insertAt, keyLine);
    // A line added at the end moves no other line, so the index stays good; writing a whole
    // settings set into a new file then takes linear time.
    if (insertAt == m_lines.size() - 1)
        m_keyIndex.insert(indexKey(foldedSection, keyLine.key), insertAt);
    else
        m_indexValid = false;
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    // Goes through all lines instead of the index, which knows only the first of repeated keys.
    // The section's header stays, even when no key is left under it.
    const QString foldedSection = fold(section);
    const QString foldedKey = fold(key);
    const auto removed = m_lines.removeIf([&](const Line &line) {
        return !line.key.isEmpty() && line.section == foldedSection
            && line.key.toCaseFolded() == foldedKey;
    });
    if (removed > 0)
        m_indexValid = false;
}

QStringList IniFile::sections() const
{
    // In file order, each name spelled as in its first header.
    QStringList names;
    QSet<QString> seen;
    for (const Line &line : m_lines) {
        if (line.isSection && !seen.contains(line.section)) {
            seen.insert(line.section);
            names.append(sectionName(line.text).toString());
        }
    }
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    const QString foldedSection = fold(section);
    // Keys from repeated blocks of the section come together in one list, in file order and in
    // their first spelling.
    QStringList names;
    QSet<QString> seen;
    for (const Line &line : m_lines) {
        if (line.key.isEmpty() || line.section != foldedSection)
            continue;
        const QString folded = line.key.toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(line.key);
        }
    }
    return names;
}

QString GetPrivateProfileString(const QString &section, const QString &key,
    const QString &defaultValue, const QString &fileName)
{
    IniFile file;
    // The result can be ignored: after a failed load the object is empty and the lookup gives the
    // default.
    file.load(fileName);
    return file.value(section, key, defaultValue);
}

bool WritePrivateProfileString(
    const QString &section, const QString &key, const QString &value, const QString &fileName)
{
    IniFile file;
    // A file that is there but cannot be read is not replaced by one holding a single key.
    if (!file.load(fileName) && QFileInfo::exists(fileName))
        return false;
    file.setValue(section, key, value);
    // The profile files edited so are the user's (an exported settings file).
    return file.save(fileName, WriteFor::User);
}

} // namespace platform
