#pragma once

#include <QFile>
#include <QSettings>
#include <QString>

#include <utility>

namespace programtesting {

// Copies the shipped sample files from the program's folder into the folder and names them in
// the settings as the start files, as the first start does for a user; with no intro and no
// sound, which a test has no use for. False if a file could not be copied.
inline bool useSampleFiles(const QString &programFolder, const QString &folder, QSettings &store)
{
    const std::pair<const char *, const char *> files[] = {
        { "DefaultFilename", "kalender-beispiel.cvk" },
        { "DefaultAddressFilename", "adressen-beispiel.cva" },
        { "DefaultDiaryFilename", "tagebuch-beispiel.cvt" },
        { "DefaultNotesFilename", "notizen-beispiel.cvn" },
    };
    bool copied = true;
    for (const auto &[setting, name] : files) {
        const QString target = folder + u'/' + QLatin1String(name);
        copied = QFile::copy(programFolder + u'/' + QLatin1String(name), target) && copied;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        store.setValue(QLatin1String(setting), target);
    }
    store.setValue("NoSplashScreen", "1");
    store.setValue("PlaySound", "0");
    return copied;
}

} // namespace programtesting
