#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace testsupport {

QString dataPath(const QString &relative)
{
    return QStringLiteral(CORVESSA_TEST_DATA "/") + relative;
}

QString freshFolder(const QString &name)
{
    QDir base(qEnvironmentVariable("CORVESSA_TEST_TMP"));
    QDir folder(base.filePath(name));
    folder.removeRecursively();
    base.mkpath(name);
    return folder.absolutePath();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

bool isSymbolicLink(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

unsigned fileMode(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}

ScopedVariable::ScopedVariable(const char *name, const QString &value)
    : m_name(name)
    , m_had(qEnvironmentVariableIsSet(name))
    , m_old(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, QFile::encodeName(value));
}

ScopedVariable::~ScopedVariable()
{
    if (m_had)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

} // namespace testsupport
