#include "mainwindow/mainform_ui.h"
#include "platform/folders.h"
#include "platform/messages_ui.h"
#include "records/appstate.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <unistd.h>

namespace {

// The embedded browser's sandbox cannot run as root, and a virtual display has no GPU.
void prepareBrowserEngine()
{
    if (geteuid() == 0) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--disable-gpu"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
    }
}

} // namespace

int main(int argc, char **argv)
{
    prepareBrowserEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVESSA_VERSION));

    // German buttons and texts in Qt's own dialogs.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    ui::QtDialogs dialogs;
    ui::setDialogService(&dialogs);

    const QStringList samples { QStringLiteral("kalender-beispiel.cvk"),
                                QStringLiteral("adressen-beispiel.cva"),
                                QStringLiteral("tagebuch-beispiel.cvt"),
                                QStringLiteral("notizen-beispiel.cvn") };
    platform::copySampleFiles(samples);
    records::CurrentCalendarFile = platform::dataPath(samples[0]);
    records::CurrentAddressFile = platform::dataPath(samples[1]);
    records::CurrentDiaryFile = platform::dataPath(samples[2]);
    records::CurrentNotesFile = platform::dataPath(samples[3]);

    mainwindow::MainForm window;
    dialogs.setParentWindow(&window);
    window.show();
    return app.exec();
}
