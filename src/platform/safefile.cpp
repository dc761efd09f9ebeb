#include "platform/safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace platform {

namespace {
bool failingWrites = false;
}

void setFailingWritesForTest(bool fail)
{
    failingWrites = fail;
}

QString saveFailedText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Datei konnte nicht gespeichert werden: ") + path;
    if (!reason.isEmpty())
        text += QStringLiteral(" (") + reason + QLatin1Char(')');
    return text;
}

bool writeFileSafely(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (failingWrites) {
        // As a full disk would: part of the data went out, then the write failed.
        file.write(bytes.left(bytes.size() / 2));
        file.cancelWriting();
        if (error)
            *error = QStringLiteral("Nicht genügend Speicherplatz auf dem Datenträger");
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool makeBackupCopy(const QString &path, QString *error)
{
    if (!QFileInfo::exists(path))
        return true;
    QByteArray bytes;
    if (!readWholeFile(path, &bytes, error))
        return false;
    return writeFileSafely(path + QStringLiteral(".bak"), bytes, error);
}

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        bytes->clear();
        return false;
    }
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
