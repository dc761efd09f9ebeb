/*
 * Yields a refusal text only when openDataFile puts the source in the role imported into.
 */
#include "records/importsource.h"

namespace records {

QString importOfOpenFileText(const QString &source, OpenDataFile target)
{
    // Otherwise a target of None would match a None from openDataFile.
    if (target == OpenDataFile::None || openDataFile(source) != target)
        return QString();
    return QStringLiteral("Die Datei ") + source + QStringLiteral(" ist die geöffnete ")
        + openDataFileName(target)
        + QStringLiteral(".\r\nEine Datei kann nicht in sich selbst importiert werden; es wurde "
                         "nichts importiert.");
}

} // namespace records
