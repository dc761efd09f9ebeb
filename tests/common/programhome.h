#pragma once

// The built program as a user starts it, a process of its own on a private X server: a home of
// its own with the sample files as the user's files, and an environment that points it at that
// home and that server, with nothing of the machine's own desktop.

#include "privatedisplay.h"
#include "samplefiles.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <initializer_list>
#include <utility>

namespace programtesting {

// The home's folders (config, data, cache, run, and "daten" for the data files) and the sample
// files there, named in its settings, as after the first start. False if they could not be made.
inline bool prepareHome(const QString &home, const QString &programFolder)
{
    for (const char *folder : { "config", "data", "cache", "run", "daten" })
        QDir(home).mkpath(QLatin1String(folder));
    QFile::setPermissions(home + QStringLiteral("/run"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QSettings store(home + QStringLiteral("/config/CorvessaZT.ini"), QSettings::IniFormat);
    if (!useSampleFiles(programFolder, home + QStringLiteral("/daten"), store))
        return false;
    store.sync();
    return store.status() == QSettings::NoError;
}

// The environment of the program in the home, on the server.
inline QProcessEnvironment programEnvironment(const QString &home, const PrivateXServer &server)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QString>> {
             { "HOME", home },
             { "XDG_CONFIG_HOME", home + QStringLiteral("/config") },
             { "XDG_DATA_HOME", home + QStringLiteral("/data") },
             { "XDG_CACHE_HOME", home + QStringLiteral("/cache") },
             { "XDG_RUNTIME_DIR", home + QStringLiteral("/run") },
             { "DISPLAY", server.display() },
             { "XAUTHORITY", server.authority() },
             { "QT_QPA_PLATFORM", QStringLiteral("xcb") },
             { "QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1") },
             { "QTWEBENGINE_CHROMIUM_FLAGS", QStringLiteral("--disable-gpu") },
             { "TZ", QStringLiteral("Europe/Berlin") },
             { "LANG", QStringLiteral("C.UTF-8") },
             // No session bus: the notification area is the X server's, and no bus is
             // started on the display for the program.
             { "DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=%1/no-bus").arg(home) },
             { "NO_AT_BRIDGE", QStringLiteral("1") },
         })
        environment.insert(QLatin1String(name), value);
    for (const char *name : { "LC_ALL", "QT_IM_MODULE", "XMODIFIERS", "SESSION_MANAGER",
             "CORVESSA_TEST_WINDOW_MANAGER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX",
             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING" })
        environment.remove(QLatin1String(name));
    // The program's own leftovers at exit are not the test's to check.
    const QString checks = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
        checks + (checks.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    return environment;
}

} // namespace programtesting
