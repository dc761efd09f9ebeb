// Every way into the diary in the real main window. To the entry editor: while the diary is
// not open (its password prompt was cancelled at the start) or stays locked, none opens the
// editor, each says why once; with the diary open, each opens it. Into a diary locked by the
// stand-by: each way asks its password once, and tells a cancelled prompt from a wrong
// password.

#include "actions/clickdispatcher.h"
#include "diary/diary.h"
#include "diary/registration_ui.h"
#include "diarytesting.h"
#include "editing/newentry.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/prompts.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "savedtables.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

namespace {

using platform::DateSerial;

// The password of tests/data/diary/protected.cvt.
const QString FixturePassword = QStringLiteral("Wintergarten");
const QString WrongPassword = QStringLiteral("Falsches Tagebuchpasswort!");

class DiaryEntryGate : public testing::Test
{
protected:
    void SetUp() override
    {
        settings::SettingShowCalendarAfterDiaryEdit = 0;
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::clearDiaryFileBlock();
        diary::DiaryLocked = false;
        records::setPasswordPromptHandler([this](const QString &caption) {
            asked.append(caption);
            std::optional<QString> answer;
            if (!answers.empty()) {
                answer = answers.front();
                answers.pop_front();
            }
            return answer;
        });
        // The date prompt of the new-entry command answers "OK" on its preset.
        prompts.onDate_input = [] { mainwindow::DateInputCancelled = false; };
        path = QDir(testsupport::freshFolder(QStringLiteral("entrygate")))
                   .filePath(QStringLiteral("tagebuch.cvt"));
        testsupport::writeBytes(
            path, testsupport::readBytes(testsupport::dataPath("diary/protected.cvt")));
        records::CurrentDiaryFile = path;
        editing::newEntryOpeners().Select_new_record_type = [] { editing::NewEntryType = 4; };
    }
    void TearDown() override
    {
        records::setPasswordPromptHandler({});
        diary::DiaryLocked = false;
        diary::setTreeControl(nullptr);
        records::clearDiaryFileBlock();
        records::DiaryEncrypted = records::False;
        records::DiaryPassword.clear();
        records::DiaryLoaded = false;
        records::DiaryRecords = QList<records::DiaryRecord>(1);
    }

    // Runs the way and counts the entry editors it opens; each is closed unchanged.
    static int editorsOpenedBy(const std::function<void()> &way)
    {
        int opened = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&opened] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && dialog->windowTitle().startsWith(u"Tagebucheintrag für den")) {
                ++opened;
                dialog->reject();
            }
        });
        watch.start();
        way();
        return opened;
    }

    const SavedDiaryTables tables;
    ui::ScopedScriptedDialogs dialogs;
    mainwindow::ScopedScriptedPrompts prompts;
    std::deque<std::optional<QString>> answers; // nullopt = "Abbrechen"
    QStringList asked; // the captions of the password prompts shown
    QString path;
};

struct Way
{
    const char *name;
    std::function<void()> run;
};

const Way ways[] = {
    { "Kalender: Neuer Eintrag - Tagebucheintrag",
        [] {
            // Over a diary page, which the chooser draws again afterwards.
            mainwindow::DisplayMode = 15;
            mainwindow::NewEntryDate = DateSerial(2025, 1, 3);
            editing::chooseNewEntry();
        } },
    { "Menü und Symbolleiste: Neuer Tagebucheintrag",
        [] { mainwindow::runCommand(QStringLiteral("Diary_new_entry")); } },
    { "Seite: diary_input", [] { actions::clickActions().diary_input(actions::ClickEvent()); } },
    { "Infobereich: Tagebucheintrag", [] { mainwindow::trayCommands().Diary_new_entry_Click(); } },
    { "Baum: Doppelklick auf einen Tag",
        [] {
            mainwindow::DisplayMode = 15;
            diary::TreeView_DblClick();
            diary::TreeView_MouseUp(QStringLiteral("Date2025-01-03"), 1);
        } },
    { "Baum-Menü: Tagebucheintrag bearbeiten", [] { diary::DiaryTree_Edit_Click(); } },
};

TEST_F(DiaryEntryGate, NoWayOpensTheEditorWithoutAnOpenDiary)
{
    mainwindow::MainForm window;
    diary::registerDiary(window);

    // The password prompt cancelled at the start: the diary stays unread, and each way says
    // why.
    answers = { std::nullopt };
    records::CurrentDiaryFile = path;
    records::ReadDiaryFile(path);
    ASSERT_FALSE(records::DiaryLoaded);
    const QString unread = QStringLiteral("Das Tagebuch ") + path
        + QStringLiteral(" wurde nicht gelesen, weil die Passworteingabe abgebrochen wurde; die "
                         "Datei bleibt unverändert.\r\nBitte öffnen Sie es erneut (Datei > "
                         "Öffnen > Tagebuchdatei öffnen) und geben Sie sein Passwort ein.");
    for (const Way &way : ways) {
        dialogs.clear();
        EXPECT_EQ(editorsOpenedBy(way.run), 0) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList { unread }) << way.name;
    }

    // Locked by the stand-by, and the password asked is wrong.
    answers = { FixturePassword };
    records::ReadDiaryFile(path);
    ASSERT_TRUE(records::DiaryLoaded);
    diary::lockDiary();
    for (const Way &way : ways) {
        dialogs.clear();
        answers = { QStringLiteral("falsch") };
        EXPECT_EQ(editorsOpenedBy(way.run), 0) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList { WrongPassword }) << way.name;
        EXPECT_TRUE(diary::DiaryLocked);
    }

    // Open: every way opens the editor.
    answers = { FixturePassword };
    ASSERT_EQ(diary::passDiaryGate(), diary::DiaryGate::Open);
    for (const Way &way : ways) {
        dialogs.clear();
        EXPECT_EQ(editorsOpenedBy(way.run), 1) << way.name;
        EXPECT_EQ(dialogs.texts(), QStringList()) << way.name;
    }
}

// --- Cancel or wrong password at the lock of the stand-by. The fixture's diary's entry of 3
// January 2025 reads "Erster Schnee im Garten. Tee am Fenster."

const QString WrongPasswordPage
    = QStringLiteral("<html><head>\n<title></title>\n</head><body>\n<h3>Falsches "
                     "Tagebuchpasswort</h3>\n</body></html>\n");
const QString PageBefore = QStringLiteral("<html><body><p>Kalender vorher</p></body></html>\n");

class LockedDiaryGate : public DiaryEntryGate
{
protected:
    void SetUp() override
    {
        DiaryEntryGate::SetUp();
        answers = { FixturePassword };
        records::ReadDiaryFile(path);
        // "Schnee" stands in each part the global search searches.
        records::CalendarRecords = QList<records::CalendarRecord>(2);
        records::CalendarRecords[1].Id = 5;
        records::CalendarRecords[1].Summary = QStringLiteral("Schnee räumen");
        records::CalendarRecords[1].Text = QStringLiteral("Schnee räumen");
        records::CalendarRecords[1].RecurrenceKind = QStringLiteral("none");
        records::CalendarRecords[1].StartDate = DateSerial(2026, 3, 20);
        records::CalendarRecords[1].EndDate = DateSerial(2026, 3, 20);
        records::AddressRecords = QList<records::AddressRecord>(2);
        records::AddressRecords[1].LastName = QStringLiteral("Schneeweiß");
        records::AddressRecords[1].Birthday = 0.5;
        records::NoteRecords = QList<records::NoteRecord>(2);
        records::NoteRecords[1].Id = 7;
        records::NoteRecords[1].Title = QStringLiteral("Schneeketten");
        records::NoteRecords[1].RTFText = QStringLiteral("{\\rtf1 kaufen\\par}");
        prompts.onSearchForm = [] { mainwindow::SearchString = QStringLiteral("Schnee"); };
        // Whatever a way would do behind the gate is recorded and leaves no window open.
        mainwindow::registerCommand(
            QStringLiteral("File_Export_HTML"), [this] { opened << QStringLiteral("Export"); });
    }
    void TearDown() override
    {
        mainwindow::registerCommand(QStringLiteral("File_Export_HTML"), nullptr);
        records::CalendarRecords = QList<records::CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::NoteRecords = QList<records::NoteRecord>(1);
        DiaryEntryGate::TearDown();
    }

    // The diary's dialogs, scripted where they would ask more than the gate.
    void scriptDiaryDialogs()
    {
        diary::DiaryDialogs &d = diary::diaryDialogs();
        d.DiaryNoteInput = [this] { opened << QStringLiteral("Eintrag"); };
        d.PasswordChange = [this] {
            opened << QStringLiteral("Passwort ändern");
            records::PasswordCancelled = records::True;
        };
        d.Diary_Date_Dialog = [] {
            mainwindow::DateRangeFrom = DateSerial(2025, 1, 1);
            mainwindow::DateRangeTo = DateSerial(2025, 12, 31);
            diary::DialogCancelled = false;
        };
    }

    // Runs the way; every modal window it opens is recorded by its title and closed.
    void run(const std::function<void()> &way)
    {
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened << dialog->windowTitle();
                dialog->reject();
            }
        });
        watch.start();
        way();
    }

    static QString page() { return platform::mainDocument().text(); }
    static void showPageBefore()
    {
        platform::HtmlDocument &document = platform::mainDocument();
        document.open();
        document.clear();
        document.writeln(u"<html><body><p>Kalender vorher</p></body></html>");
        document.close();
    }

    QStringList opened;
};

// How a way answers a wrong password.
enum class Wrong { Box, Page };

struct LockedWay
{
    const char *name;
    std::function<void()> run;
    Wrong wrong;
    bool globalSearch = false;
};

void clickEntry(const actions::Action &action)
{
    actions::ClickEvent click;
    click.number = 1; // the entry the diary page showed
    action(click);
}

const LockedWay lockedWays[] = {
    { "Kalender: Neuer Eintrag - Tagebucheintrag",
        [] {
            mainwindow::NewEntryDate = DateSerial(2025, 1, 3);
            editing::chooseNewEntry();
        },
        Wrong::Box },
    { "Menü: Neuer Tagebucheintrag",
        [] { mainwindow::runCommand(QStringLiteral("Diary_new_entry")); }, Wrong::Box },
    { "Infobereich: Tagebucheintrag", [] { mainwindow::trayCommands().Diary_new_entry_Click(); },
        Wrong::Box },
    { "Seite: Eintrag bearbeiten", [] { clickEntry(actions::clickActions().diary_ed); },
        Wrong::Box },
    { "Seite: Eintrag löschen", [] { clickEntry(actions::clickActions().diary_del); }, Wrong::Box },
    { "Baum: Doppelklick auf einen Tag",
        [] {
            mainwindow::DisplayMode = 15;
            diary::TreeView_DblClick();
            diary::TreeView_MouseUp(QStringLiteral("Date2025-01-03"), 1);
        },
        Wrong::Box },
    { "Baum-Menü: Tagebucheintrag bearbeiten", [] { diary::DiaryTree_Edit_Click(); }, Wrong::Box },
    { "Baum-Menü: Tagebucheintrag löschen",
        [] {
            diary::CurrentDiaryEntry = 1;
            mainwindow::DiaryDate = DateSerial(2025, 1, 3);
            diary::DiaryTree_Delete_Click();
        },
        Wrong::Box },
    { "Menü: Passwort ändern",
        [] { mainwindow::runCommand(QStringLiteral("diary_change_password")); }, Wrong::Box },
    { "Menü: Tagebuch als RTF exportieren",
        [] { mainwindow::runCommand(QStringLiteral("export_diary_rtf")); }, Wrong::Box },
    { "Menü: Tagebuch importieren",
        [] { mainwindow::runCommand(QStringLiteral("File_import_diary_ZT")); }, Wrong::Box },
    { "Menü: Tagebuch anzeigen", [] { mainwindow::runCommand(QStringLiteral("Diary_show")); },
        Wrong::Page },
    { "Menü: Tagebuch Bereich anzeigen",
        [] { mainwindow::runCommand(QStringLiteral("Diary_show_from_to")); }, Wrong::Page },
    { "Menü: Tagebuch nach HTML exportieren",
        [] { mainwindow::runCommand(QStringLiteral("export_diary_html")); }, Wrong::Page },
    { "Menü: Suchen im Tagebuch", [] { mainwindow::runCommand(QStringLiteral("Diary_search")); },
        Wrong::Page },
    { "Baum: Klick auf einen Tag",
        [] {
            mainwindow::DisplayMode = 15;
            diary::TreeView_MouseUp(QStringLiteral("Date2025-01-03"), 1);
        },
        Wrong::Page },
    { "Baum: Rechtsklick auf einen Tag",
        [] {
            mainwindow::DisplayMode = 15;
            diary::TreeView_MouseUp(QStringLiteral("Date2025-01-03"), 2);
        },
        Wrong::Page },
    { "Seite: Verweis auf einen Tagebuchtag",
        [] {
            actions::ClickEvent click;
            click.day = DateSerial(2025, 1, 3);
            click.hasDay = true;
            actions::clickActions().diary_jump(click);
        },
        Wrong::Page },
    { "Strg+S: Globale Suche",
        [] { mainwindow::runCommand(QStringLiteral("tools_global_search")); }, Wrong::Page, true },
};

// "Abbrechen" keeps the diary locked and says nothing (the global search shows its other
// parts and that the diary was not searched); a wrong password keeps it locked and says so,
// in a box or on the page.
TEST_F(LockedDiaryGate, CancelSaysNothingAndAWrongPasswordSaysSo)
{
    mainwindow::MainForm window;
    diary::registerDiary(window);
    scriptDiaryDialogs();
    ASSERT_TRUE(records::DiaryLoaded);
    // The diary page of 3 January was shown before the stand-by: its clicks name entry 1.
    platform::OleDate shown = DateSerial(2025, 1, 3);
    diary::Show_Diary(shown);
    ASSERT_TRUE(page().contains(QStringLiteral("Schnee")));
    diary::lockDiary();
    const qsizetype entries = records::upperBound(records::DiaryRecords);

    for (const LockedWay &way : lockedWays) {
        SCOPED_TRACE(way.name);
        for (const bool cancel : { true, false }) {
            SCOPED_TRACE(cancel ? "Abbrechen" : "falsches Passwort");
            answers = { cancel ? std::nullopt : std::optional<QString>(QStringLiteral("falsch")) };
            asked.clear();
            opened.clear();
            dialogs.clear();
            showPageBefore();
            run(way.run);

            EXPECT_EQ(asked, QStringList { QStringLiteral("Corvessa Tagebuch Passwort") });
            EXPECT_TRUE(diary::DiaryLocked);
            EXPECT_TRUE(records::DiaryPassword.isEmpty());
            EXPECT_EQ(opened, QStringList());
            EXPECT_EQ(records::upperBound(records::DiaryRecords), entries);
            const bool box = !cancel && way.wrong == Wrong::Box;
            EXPECT_EQ(dialogs.texts(), box ? QStringList { WrongPassword } : QStringList());
            if (!cancel && way.wrong == Wrong::Page) {
                EXPECT_EQ(page(), WrongPasswordPage);
            } else if (!way.globalSearch) {
                EXPECT_EQ(page(), PageBefore);
            } else {
                // The other parts are searched; the diary is said not to be.
                const QString html = page();
                EXPECT_TRUE(
                    html.contains(QStringLiteral("<h1>1 Einträge im Kalender gefunden</h1>")));
                EXPECT_TRUE(
                    html.contains(QStringLiteral("<h1>1 Einträge im Adressbuch gefunden</h1>")));
                EXPECT_TRUE(
                    html.contains(QStringLiteral("<h1>1 Einträge in den Notizen gefunden</h1>")));
                EXPECT_TRUE(html.contains(
                    QStringLiteral("' im Tagebuch</h1>\n<h1>Das Tagebuch ist gesperrt und wurde "
                                   "nicht durchsucht.</h1>\n<hr>")));
                EXPECT_FALSE(html.contains(QStringLiteral("Garten")));
                EXPECT_FALSE(html.contains(QStringLiteral("Falsches")));
            }
        }
    }

    // The right password still opens the diary, and the search finds its entry.
    answers = { FixturePassword };
    mainwindow::runCommand(QStringLiteral("tools_global_search"));
    EXPECT_FALSE(diary::DiaryLocked);
    EXPECT_TRUE(page().contains(QStringLiteral("<h1>1 Einträge im Tagebuch gefunden</h1>")));
    EXPECT_FALSE(page().contains(QStringLiteral("gesperrt")));
}

} // namespace
