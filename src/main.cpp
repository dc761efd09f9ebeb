#include "mainwindow/mainform_ui.h"
#include "mainwindow/passwordinput_ui.h"
#include "mainwindow/prompts_ui.h"
#include "mainwindow/services.h"
#include "platform/application_ui.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/messages_ui.h"
#include "platform/safefile.h"
#include "platform/singleinstance_ui.h"
#include "program/subsystems_ui.h"
#include "program/terminationsignals_ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    platform::prepareBrowserEngine();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationName(QStringLiteral("CorvessaZT"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVESSA_VERSION));
    // The program lives on in stand-by without a visible window; only the exit ends it.
    app.setQuitOnLastWindowClosed(false);

    // German buttons and texts in Qt's own dialogs.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    // The program speaks German whatever the desktop's language: month and day names in the
    // date pickers' calendars, numbers in the input fields.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    ui::QtDialogs dialogs;
    ui::setDialogService(&dialogs);

    // One program per user: a second start hands its command line to the first and ends,
    // so that two programs never save over each other's records. One that comes while the
    // first is still starting waits for it.
    platform::SingleInstance instance;
    switch (instance.start(QCoreApplication::arguments().mid(1))) {
    case platform::SingleInstance::Start::First:
        break;
    case platform::SingleInstance::Start::HandedOver:
        return 0;
    case platform::SingleInstance::Start::Unanswered:
        ui::MsgBox(QStringLiteral("Corvessa ZT läuft bereits, antwortet aber nicht. Bitte "
                                  "das laufende Programm beenden und neu starten."),
            ui::Buttons::Ok, ui::Icon::Exclamation);
        return 1;
    case platform::SingleInstance::Start::NoLock:
        ui::MsgBox(platform::SingleInstance::noLockText(), ui::Buttons::Ok, ui::Icon::Critical);
        return 1;
    }
    // The saves note their temporary files beside the lock, so that the start removes only
    // what a crash left of them and never a file of the user's under such a name.
    platform::setTemporaryNotesFolder(instance.notesFolder());
    // The very first start: no settings stored yet.
    const bool firstStart = !QFileInfo::exists(
        QDir(platform::userConfigFolder()).filePath(QStringLiteral("CorvessaZT.ini")));
    mainwindow::QtPrompts prompts;
    mainwindow::setPromptService(&prompts);
    mainwindow::installPasswordInput();
    mainwindow::registerServices();

    // On the very first start the shipped samples become the user's start files; later a
    // missing start file is reported, not replaced by a sample.
    if (firstStart)
        platform::copySampleFiles(
            { QStringLiteral("kalender-beispiel.cvk"), QStringLiteral("adressen-beispiel.cva"),
                QStringLiteral("tagebuch-beispiel.cvt"), QStringLiteral("notizen-beispiel.cvn") });

    mainwindow::MainForm window;
    dialogs.setParentWindow(&window);
    prompts.setParentWindow(&window);
    program::closeOnTerminationSignals(&window);
    program::registerSubsystems(window);

    instance.setArrivalHandler([&window](const QStringList &) {
        if (!window.isVisible() || window.isMinimized())
            window.restoreFromTray();
        window.raise();
        window.activateWindow();
    });

    // The start also removes the temporary files that a crash left while saving, once it
    // knows which files the user named.
    window.Form_Load(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
    if (window.hasEnded())
        return 0;
    // Started: the event loop answers later starts from now on; until here they waited.
    instance.answerLaterStarts();
    return app.exec();
}
