#include "settings/settings.h"

#include "platform/folders.h"
#include "platform/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace settings {

namespace {

bool isTrue(const QString &text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// One argument of an Exec line, quoted as the Desktop Entry Specification asks: inside the
// double quotes '"', '`', '$' and '\' get a backslash, and '%' (a field code) is doubled.
QString quotedArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

// The escapes of a string value, applied after the quoting of the arguments.
QString escapedValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

} // namespace

QString autostartFilePath()
{
    return QDir(platform::userConfigFolder())
        .filePath(QStringLiteral("autostart/CorvessaZT.desktop"));
}

void SetAutostart()
{
    const QString path = autostartFilePath();
    if (!isTrue(SettingStartAtStartUp)) {
        QFile::remove(path);
        return;
    }
    QString exec
        = quotedArgument(QDir(platform::programFolder()).filePath(QStringLiteral("corvessazt")));
    if (isTrue(SettingStartMinimize) || isTrue(SettingEventMinimize))
        exec += QLatin1String(" /minimize");
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Corvessa ZT\n"
                                         "Comment=Persönlicher Organizer\n"
                                         "Exec=%1\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedValue(exec));
    // A folder the program makes is the user's alone.
    platform::makePrivateFolder(QFileInfo(path).absolutePath());
    platform::writeFileSafely(path, entry.toUtf8(), platform::WriteFor::Program);
}

} // namespace settings
