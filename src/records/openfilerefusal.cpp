#include "records/openfilerefusal.h"

#include "platform/messages.h"

namespace records {

QString openDataFileRefusalText(const QString &path, OpenDataFile role)
{
    return QStringLiteral("Die Datei ") + path + QStringLiteral(" ist als ")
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
