#include "records/openfilerefusal.h"

#include "platform/messages.h"

#include <QDir>

namespace records {

QString openDataFileRefusalText(const QString &path, OpenDataFile role)
{
    // A name typed with "../" in the file dialog is shown as the file it names.
    return QStringLiteral("Die Datei ") + QDir::cleanPath(path) + QStringLiteral(" ist als ")
        + openDataFileName(role)
        + QStringLiteral(" geöffnet und kann hier nicht überschrieben werden.\r\nBitte wählen "
                         "Sie eine andere Datei.");
}

bool refuseOpenDataFile(const QString &path, const QString &title, OpenDataFile own)
{
    const OpenDataFile role = openDataFile(path);
    if (role == OpenDataFile::None || role == own)
        return false;
    ui::MsgBox(openDataFileRefusalText(path, role), ui::Buttons::Ok, ui::Icon::Critical, title);
    return true;
}

} // namespace records
