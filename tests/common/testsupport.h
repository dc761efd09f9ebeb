#pragma once

// Helpers shared by the test programs.

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace testsupport {

// The folder of the test fixtures (tests/data).
QString dataPath(const QString &relative);
// A fresh, empty folder below the test run's temporary folder.
QString freshFolder(const QString &name);
QByteArray readBytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// Whether the path itself is a symbolic link.
bool isSymbolicLink(const QString &path);
// The permission bits of the file the path names (links followed); 0 when there is none.
unsigned fileMode(const QString &path);

// Sets an environment variable for one test, or removes it (a null value), and puts it back
// as it was.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QString &value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// Makes German the default locale for one test and puts the one before back, also when the
// test ends early.
class ScopedGermanLocale
{
public:
    ScopedGermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~ScopedGermanLocale() { QLocale::setDefault(m_old); }
    ScopedGermanLocale(const ScopedGermanLocale &) = delete;
    ScopedGermanLocale &operator=(const ScopedGermanLocale &) = delete;

private:
    QLocale m_old;
};

} // namespace testsupport
