// The exports and the CSV import's template write a file the user picks: none of them may
// replace one of the program's open data files, and each asks before it replaces any other.

#include "exchange/csvimport.h"
#include "exchange/csvimport_ui.h"
#include "exchange/exportdialogs_ui.h"
#include "exchange/importcommands_ui.h"
#include "exchange/importwidgets_ui.h"
#include "importtesting.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "platform/htmlview_ui.h"
#include "platform/safefile.h"
#include "platform/singleinstance_ui.h"
#include "records/openfilerefusal.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace exchange;

namespace {

QPushButton *buttonNamed(QWidget &window, const QString &text)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

void click(QWidget &window, const QString &buttonText)
{
    window.show();
    QPushButton *button = buttonNamed(window, buttonText);
    ASSERT_NE(button, nullptr) << buttonText.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

class ExportTargets : public importtesting::ImportFixture
{
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        saved = { records::CurrentDiaryFile, records::CurrentNotesFile };
        savedAddFiles = records::AddFiles;
        records::CurrentDiaryFile = file(QStringLiteral("tagebuch.cvt"), "Tagebuch");
        records::CurrentNotesFile = file(QStringLiteral("notizen.cvn"), "Notizen");
        const QString added = file(QStringLiteral("zusatz.cvk"), "Zusatz");
        records::AddFiles = { QString(), added };
        const QString link = folder + QStringLiteral("/verweis.cvk");
        ASSERT_TRUE(QFile::link(records::CurrentCalendarFile, link));
        const QString hardLink = folder + QStringLiteral("/zweitname.cvn");
        ASSERT_EQ(::link(QFile::encodeName(records::CurrentNotesFile).constData(),
                      QFile::encodeName(hardLink).constData()),
            0);
        openFiles = {
            { records::CurrentCalendarFile, QStringLiteral("Kalenderdatei") },
            { records::CurrentAddressFile, QStringLiteral("Adressendatei") },
            { records::CurrentDiaryFile, QStringLiteral("Tagebuchdatei") },
            { records::CurrentNotesFile, QStringLiteral("Notizdatei") },
            { added, QStringLiteral("zusätzliche Kalenderdatei") },
            // A second name of the notes file, and a path that leads out and back in.
            { hardLink, QStringLiteral("Notizdatei") },
            { folder + QStringLiteral("/../") + QFileInfo(folder).fileName()
                    + QStringLiteral("/adressen.cva"),
                QStringLiteral("Adressendatei") },
            // Another name of the calendar file is the calendar file.
            { link, QStringLiteral("Kalenderdatei") },
            // The settings store, which the program writes whole at its next save.
            { settings::userSettingsFileName(), QString() },
        };
        // As at the program's start: no write of a file the user names replaces an open one.
        records::guardOpenFilesFromUserWrites();
        setFileChooser([this](const FileRequest &) -> std::optional<QString> { return chosen; });
        setSaveFileChooser([this](QWidget *, const QString &, const QString &, const QString &,
                               const QString &) { return chosen; });
    }
    void TearDown() override
    {
        platform::setWriteGate({});
        setPrintDialog({});
        setFileChooser({});
        setSaveFileChooser({});
        records::CurrentDiaryFile = saved.at(0);
        records::CurrentNotesFile = saved.at(1);
        records::AddFiles = savedAddFiles;
        ImportFixture::TearDown();
    }

    struct OpenFile
    {
        QString path;
        QString role;

        // The refusal every command that would write over the file shows.
        QString refusal() const
        {
            return QStringLiteral("Die Datei ") + QDir::cleanPath(path)
                + (role.isEmpty()
                        ? QStringLiteral(" ist die Einstellungsdatei von Corvessa ZT")
                        : QStringLiteral(" ist als ") + role + QStringLiteral(" geöffnet"))
                + QStringLiteral(" und kann hier nicht überschrieben werden.\r\n"
                                 "Bitte wählen Sie eine andere Datei.");
        }
    };
    struct ExportCommand
    {
        const char *command;
        const char *title;
        std::function<void()> run;
    };
    // Every command that writes a file the user picks with the chooser: the exports and the
    // CSV import's template.
    static std::vector<ExportCommand> exportCommands(platform::HtmlDocument &page)
    {
        return {
            { "Vorlage speichern", "Vorlage speichern",
                [] {
                    CSV_Import dialog;
                    click(dialog, QStringLiteral("Vorlage speichern"));
                } },
            { "Kalender als ICal", "Exportieren",
                [] {
                    IcalExportDialog dialog;
                    click(dialog, QStringLiteral("Exportieren"));
                } },
            { "Adressen als Text", "Speichern unter",
                [] {
                    CsvExportDialog dialog;
                    dialog.OptionExport[0]->setChecked(true);
                    dialog.ListExportFields->item(0)->setCheckState(Qt::Checked);
                    click(dialog, QStringLiteral("Exportieren"));
                } },
            { "Adressen als GMX", "Speichern unter",
                [] {
                    CsvExportDialog dialog;
                    dialog.OptionExport[1]->setChecked(true);
                    click(dialog, QStringLiteral("Exportieren"));
                } },
            { "Anzeige als HTML", "Datei speichern",
                [&page] { File_Export_HTML_Click(nullptr, page); } },
        };
    }

    QList<OpenFile> openFiles;
    QString chosen;
    QStringList saved;
    QStringList savedAddFiles;
};

} // namespace

TEST_F(ExportTargets, EveryExportAndTheTemplateRefuseTheOpenDataFiles)
{
    platform::HtmlDocument page;
    page.open();
    page.writeln(u"<html><head></head><body><p>Woche</p></body></html>");
    page.close();
    // The settings store as another test may have left it; one is made for the test if none.
    const QString settingsFile = settings::userSettingsFileName();
    const bool settingsFileMade = !QFile::exists(settingsFile);
    if (settingsFileMade) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
        testsupport::writeBytes(settingsFile, "[General]\nDiaryTitle=Mein Tagebuch\n");
    }
    for (const ExportCommand &command : exportCommands(page)) {
        for (const OpenFile &open : openFiles) {
            SCOPED_TRACE(std::string(command.command) + " over " + open.path.toStdString());
            const QByteArray before = testsupport::readBytes(open.path);
            chosen = open.path;
            dialogs.clear();
            // Were the overwrite question asked, OK would replace the file.
            dialogs.defaultAnswer = ui::Answer::Ok;
            command.run();
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
            const ui::Message &message = dialogs.messages.constFirst();
            EXPECT_EQ(message.text, open.refusal());
            EXPECT_EQ(message.title, QLatin1String(command.title));
            EXPECT_EQ(message.icon, ui::Icon::Critical);
            EXPECT_EQ(testsupport::readBytes(open.path), before);
            EXPECT_FALSE(QFile::exists(open.path + QStringLiteral(".bak")));
        }
    }
    EXPECT_TRUE(testsupport::isSymbolicLink(openFiles.at(openFiles.size() - 2).path));
    if (settingsFileMade)
        QFile::remove(settingsFile);
}

// The names the program keeps for itself are refused as the open files are, before anything
// is asked or written: the ".bak" copy of an open file (the next save would replace the
// export), the settings store's lock (the next settings save waited for it and removed it),
// the file naming the running program's socket (every later start found no program to hand
// over to), a save's temporary name (the next start removed it).
TEST_F(ExportTargets, EveryExportAndTheTemplateRefuseTheNamesTheProgramKeeps)
{
    platform::HtmlDocument page;
    page.open();
    page.writeln(u"<html><head></head><body><p>Woche</p></body></html>");
    page.close();
    platform::SingleInstance instance(folder + QStringLiteral("/CorvessaZT-lock"));
    ASSERT_TRUE(instance.claim());
    const QString calendarBak = records::CurrentCalendarFile + QStringLiteral(".bak");
    testsupport::writeBytes(calendarBak, "Sicherung");
    const QString notesBak = records::CurrentNotesFile + QStringLiteral(".bak");
    const QString settingsLock = settings::userSettingsFileName() + QStringLiteral(".lock");
    const QString temporary = QFileInfo(records::CurrentCalendarFile).absolutePath()
        + QLatin1Char('/')
        + platform::temporaryFileNameFor(QFileInfo(records::CurrentCalendarFile).fileName())
        + QStringLiteral("Abc123");
    const struct
    {
        QString path;
        QString refusal;
    } kept[] = {
        { calendarBak, records::backupCopyRefusalText(calendarBak, records::CurrentCalendarFile) },
        { notesBak, records::backupCopyRefusalText(notesBak, records::CurrentNotesFile) },
        { settingsLock, platform::keptFileRefusalText(settingsLock) },
        { instance.addressPath(), platform::keptFileRefusalText(instance.addressPath()) },
        { temporary, platform::keptFileRefusalText(temporary) },
    };
    QHash<QString, QByteArray> before;
    for (const auto &name : kept)
        before[name.path] = testsupport::readBytes(name.path);
    for (const ExportCommand &command : exportCommands(page)) {
        for (const auto &name : kept) {
            SCOPED_TRACE(std::string(command.command) + " as " + name.path.toStdString());
            chosen = name.path;
            dialogs.clear();
            // Were the overwrite question asked, OK would replace the file.
            dialogs.defaultAnswer = ui::Answer::Ok;
            command.run();
            ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
            const ui::Message &message = dialogs.messages.constFirst();
            EXPECT_EQ(message.text, name.refusal);
            EXPECT_EQ(message.title, QLatin1String(command.title));
            EXPECT_EQ(message.icon, ui::Icon::Critical);
            EXPECT_EQ(testsupport::readBytes(name.path), before.value(name.path));
        }
    }
    for (const QString &missing : { notesBak, settingsLock, temporary })
        EXPECT_FALSE(QFileInfo::exists(missing)) << missing.toStdString();
}

TEST_F(ExportTargets, TemplateAsksBeforeItReplacesAnotherFile)
{
    for (int i = 1; i <= 27; ++i)
        CsvFieldMap[i] = qint16(i % 4);
    chosen = file(QStringLiteral("vorhanden.ct2"), "alt");
    CSV_Import dialog;

    dialogs.answers = { ui::Answer::Cancel };
    click(dialog, QStringLiteral("Vorlage speichern"));
    EXPECT_EQ(dialogs.texts(),
        QStringList { QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + chosen });
    EXPECT_EQ(dialogs.messages.constFirst().title, QStringLiteral("Vorlage speichern"));
    EXPECT_EQ(testsupport::readBytes(chosen), QByteArray("alt"));

    dialogs.clear();
    dialogs.answers = { ui::Answer::Ok };
    click(dialog, QStringLiteral("Vorlage speichern"));
    EXPECT_EQ(dialogs.texts(),
        (QStringList { QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + chosen,
            QStringLiteral("Vorlage gespeichert") }));
    EXPECT_TRUE(testsupport::readBytes(chosen).startsWith("1\r\n2\r\n3\r\n0\r\n1\r\n"));

    // A new file is written without a question.
    dialogs.clear();
    chosen = folder + QStringLiteral("/neu.ct2");
    click(dialog, QStringLiteral("Vorlage speichern"));
    EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Vorlage gespeichert") });
    EXPECT_EQ(testsupport::readBytes(chosen).count("\r\n"), 23);
}

// The folder of the user's templates lies in the private data folder and is private itself:
// it was made open to all users (0755), and one an earlier version made so stayed so.
TEST_F(ExportTargets, TheTemplateFolderIsTheUsersAlone)
{
    const QString templates = platform::userDataFolder() + QStringLiteral("/templates");
    for (const bool foundOpen : { false, true }) {
        SCOPED_TRACE(foundOpen ? "found open to others" : "made anew");
        ASSERT_TRUE(QDir(templates).removeRecursively());
        if (foundOpen) {
            ASSERT_TRUE(QDir().mkpath(templates));
            ASSERT_EQ(::chmod(QFile::encodeName(templates).constData(), 0755), 0);
        }
        // The file dialog starts in the folder, and the template is saved there.
        chosen = templates + QStringLiteral("/meine.ct2");
        dialogs.clear();
        CSV_Import dialog;
        click(dialog, QStringLiteral("Vorlage speichern"));
        EXPECT_EQ(dialogs.texts(), QStringList { QStringLiteral("Vorlage gespeichert") });
        EXPECT_TRUE(QFileInfo(chosen).isFile());
        struct stat info
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(templates).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

// Printing to a file (the output file the print dialog sets) writes over none of the open
// files and not the settings file, under any of their names: refused as the exports refuse
// them, before anything is written, and the print dialog comes back for another file. Any
// other file is printed, and an existing one keeps the rights it had.
TEST_F(ExportTargets, PrintingToAFileRefusesTheOpenFilesBeforeWritingAnything)
{
    if (!platform::HtmlView::printingAvailable())
        GTEST_SKIP() << "built without Qt PDF";
    const QString settingsFile = settings::userSettingsFileName();
    const bool settingsFileMade = !QFile::exists(settingsFile);
    if (settingsFileMade) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
        testsupport::writeBytes(settingsFile, "[General]\nDiaryTitle=Mein Tagebuch\n");
    }
    platform::HtmlView view;
    view.resize(800, 600);
    view.document().open();
    view.document().writeln(u"<html><body><h1>Woche</h1></body></html>");
    view.document().close();
    ASSERT_TRUE(view.waitForLoad(30000));
    // As the print dialog leaves the printer when "In PDF-Datei drucken" is chosen, each time it
    // is shown with the next file picked; cancelled when none is left.
    QStringList picks;
    int shown = 0;
    setPrintDialog([&picks, &shown](QPrinter *printer) {
        ++shown;
        if (picks.isEmpty())
            return false;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(picks.takeFirst());
        return true;
    });
    const QStringList namesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);
    for (const OpenFile &open : openFiles) {
        SCOPED_TRACE(open.path.toStdString());
        const QByteArray before = testsupport::readBytes(open.path);
        picks = { open.path };
        shown = 0;
        dialogs.clear();
        EXPECT_FALSE(File_Print_display_Click(&view));
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'\n').toStdString();
        const ui::Message &message = dialogs.messages.constFirst();
        EXPECT_EQ(message.text, open.refusal());
        EXPECT_EQ(message.title, QStringLiteral("Drucken"));
        EXPECT_EQ(message.icon, ui::Icon::Critical);
        EXPECT_EQ(shown, 2);
        EXPECT_EQ(testsupport::readBytes(open.path), before);
    }
    // Nothing was made beside them either: no copy, no temporary file.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), namesBefore);
    if (settingsFileMade)
        QFile::remove(settingsFile);

    // Another file picked in the print dialog that came back is printed.
    const QString other = folder + QStringLiteral("/danach.pdf");
    picks = { openFiles.constFirst().path, other };
    dialogs.clear();
    EXPECT_TRUE(File_Print_display_Click(&view));
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(testsupport::readBytes(other).startsWith("%PDF-"));

    // Another file: a new one, and one that others may read, which stays so.
    const QString shared = file(QStringLiteral("woche.pdf"), "alt");
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0644), 0);
    for (const QString &target : { folder + QStringLiteral("/neu.pdf"), shared }) {
        SCOPED_TRACE(target.toStdString());
        picks = { target };
        dialogs.clear();
        EXPECT_TRUE(File_Print_display_Click(&view));
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_TRUE(testsupport::readBytes(target).startsWith("%PDF-"));
    }
    EXPECT_EQ(testsupport::fileMode(folder + QStringLiteral("/neu.pdf")), 0600u);
    EXPECT_EQ(testsupport::fileMode(shared), 0644u);
}

// An export onto a file that exists, answered OK at "Datei bereits vorhanden, Überschreiben?",
// leaves that file as open to others as it was; the program's own files stay private.
TEST_F(ExportTargets, AnExistingTargetKeepsItsRights)
{
    platform::HtmlDocument page;
    page.open();
    page.writeln(u"<html><head></head><body><p>Woche</p></body></html>");
    page.close();
    for (const unsigned mode : { 0666u, 0644u }) {
        SCOPED_TRACE(mode);
        dialogs.defaultAnswer = ui::Answer::Ok;
        chosen = file(QStringLiteral("termine-%1.ics").arg(mode, 0, 8), "alt");
        ASSERT_EQ(::chmod(QFile::encodeName(chosen).constData(), mode), 0);
        {
            IcalExportDialog dialog;
            click(dialog, QStringLiteral("Exportieren"));
        }
        EXPECT_TRUE(testsupport::readBytes(chosen).startsWith("BEGIN:VCALENDAR"));
        EXPECT_EQ(testsupport::fileMode(chosen), mode);

        chosen = file(QStringLiteral("seite-%1.html").arg(mode, 0, 8), "alt");
        ASSERT_EQ(::chmod(QFile::encodeName(chosen).constData(), mode), 0);
        EXPECT_TRUE(File_Export_HTML_Click(nullptr, page));
        EXPECT_NE(testsupport::readBytes(chosen), QByteArray("alt"));
        EXPECT_EQ(testsupport::fileMode(chosen), mode);
    }
    EXPECT_EQ(testsupport::fileMode(records::CurrentCalendarFile), 0600u);
}

// A file picked in a folder that takes no files (made read-only by its owner): every export
// and the template say why they wrote nothing, in the same words, with the command's title;
// nothing appears in the folder, and a file there keeps its bytes.
TEST_F(ExportTargets, EveryExportAndTheTemplateSayWhyTheyCouldNotWrite)
{
    platform::HtmlDocument page;
    page.open();
    page.writeln(u"<html><head></head><body><p>Woche</p></body></html>");
    page.close();
    for (int i = 1; i <= 27; ++i)
        CsvFieldMap[i] = qint16(i % 4);
    const QString closed = folder + QStringLiteral("/schreibgeschuetzt");
    ASSERT_TRUE(QDir().mkpath(closed));
    const QString present = closed + QStringLiteral("/vorhanden.txt");
    testsupport::writeBytes(present, "vorhanden");
    const testsupport::UnwritableFolder unwritable(closed);
    if (!unwritable.holds())
        GTEST_SKIP() << "the folder cannot be made unwritable for this process";
    for (const ExportCommand &command : exportCommands(page)) {
        for (const QString &target : { closed + QStringLiteral("/neu.txt"), present }) {
            SCOPED_TRACE(std::string(command.command) + " to " + target.toStdString());
            chosen = target;
            dialogs.clear();
            dialogs.defaultAnswer = ui::Answer::Ok;
            command.run();
            ASSERT_FALSE(dialogs.messages.isEmpty());
            const ui::Message &message = dialogs.messages.constLast();
            EXPECT_EQ(message.text,
                QStringLiteral("Datei konnte nicht gespeichert werden: ") + target
                    + QStringLiteral(" (Keine Berechtigung zum Schreiben in diesem Ordner)"));
            EXPECT_EQ(message.title, QLatin1String(command.title));
            EXPECT_EQ(message.icon, ui::Icon::Critical);
            EXPECT_EQ(
                QDir(closed).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList { QStringLiteral("vorhanden.txt") });
            EXPECT_EQ(testsupport::readBytes(present), QByteArray("vorhanden"));
        }
    }
}
