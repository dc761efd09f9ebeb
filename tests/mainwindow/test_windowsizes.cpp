// Every window and dialog of the program fits the screen it shows on, with its title whole and
// its buttons in reach: on a 1280 x 800 screen at 100 % and on a 1600 x 1000 screen at 200 %
// (800 x 500 in the program's pixels). The offscreen platform takes the screen of a setup from
// a configuration file, so each setup runs the table in a test program of its own; the table
// also runs in this one, on the offscreen platform's default screen.

#include "actions/colourdayset_ui.h"
#include "addresses/addressdialogs_ui.h"
#include "addresses/addressinput_ui.h"
#include "astro/astroform_ui.h"
#include "compute/dateformats.h"
#include "diary/dialogs_ui.h"
#include "diary/diary.h"
#include "diary/diaryexport_ui.h"
#include "editing/exceptions_ui.h"
#include "editing/linkwizard_ui.h"
#include "editing/newentrychooser_ui.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "exchange/addressmerge_ui.h"
#include "exchange/birthdaycsv_ui.h"
#include "exchange/csvimport_ui.h"
#include "exchange/exportdialogs_ui.h"
#include "exchange/palmimport_ui.h"
#include "mainwindow/additionalfiles_ui.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/countdown_ui.h"
#include "mainwindow/intro_ui.h"
#include "mainwindow/layout.h"
#include "mainwindow/maincommands_ui.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/oldevents_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/passwordinput_ui.h"
#include "mainwindow/prompts.h"
#include "mainwindow/prompts_ui.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/twips.h"
#include "mainwindow/viewdispatcher.h"
#include "mainwindow/windowgeometry.h"
#include "platform/messages_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/backup_ui.h"
#include "settings/optionsform_ui.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

// What the desktop adds above a window that the offscreen platform does not draw.
constexpr int TitleBarAllowance = 30;
// The frame's buttons beside the title, at 100 %.
constexpr int TitleButtonsAllowance = 150;

// The area comes in the program's own pixels, with the scale already divided out: a 1600 x 1000
// screen at 200 % gives 800 x 500. The checks below compare window sizes and positions with it
// directly.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Gives position and size as "x,y WxH", for example "40,60 700x400", so that a failed check names
// the rectangle it judged.
QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Walks up the parents and stops below the window itself, so only a scroll area between the two
// counts. An answering button in such an area could be scrolled out of sight although its own
// place looks right.
bool insideScrollArea(const QWidget *widget, const QWidget *window)
{
    for (const QWidget *w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (qobject_cast<const QScrollArea *>(w))
            return true;
    }
    return false;
}

// The buttons that answer a dialog: its OK, save and cancel buttons.
bool answersTheWindow(const QAbstractButton *button)
{
    // The texts are compared whole, so a new dialog whose answering button carries another label
    // needs an entry here. Without it the button goes unchecked, and expectFits reports that the
    // window has no answering button.
    static const QStringList answers { "OK", "Speichern", "Abbrechen", "Übernehmen", "Importieren",
        "Exportieren", "Suchen", "Hinzufügen", "Anzeigen", "Start", "erinnern" };
    // The ampersand that marks the shortcut key is taken out of a copy of the text: "&Speichern"
    // matches "Speichern", and the button keeps its shortcut.
    return answers.contains(button->text().remove(u'&'));
}

// Checks a window that is already shown and laid out. Most checks here are EXPECT, so one run
// reports everything wrong with a window instead of stopping at the first finding. With answered
// false the window may have no answering button, but those it has are still checked.
void expectFits(QWidget *window, const QString &name, bool answered = true)
{
    const QRect area = availableArea();
    const QRect frame = window->frameGeometry();
    // The trace is added to each failure below it in this function, so a bare number from a
    // comparison can be matched to its window and screen.
    SCOPED_TRACE(name.toStdString() + " on " + describe(area).toStdString() + ", window "
        + describe(frame).toStdString());
    EXPECT_LE(frame.width(), area.width());
    // The title bar allowance counts in height only: on a screen 500 pixels high a frame may be at
    // most 470 high.
    EXPECT_LE(frame.height() + TitleBarAllowance, area.height());
    EXPECT_TRUE(area.contains(frame));

    // Title bars draw their title in bold.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    // The width is measured with a bold copy of the application's font, since regular type would
    // come out narrower than the title as it is drawn.
    const int title = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle());
    if (title > 0) {
        // The demand is capped at the screen's width. On a screen 800 wide, a title of 300 asks
        // for a window of at least 450, and a title of 700 asks for 800 and not 850.
        EXPECT_GE(frame.width(), std::min(title + TitleButtonsAllowance, area.width()))
            << window->windowTitle().toStdString();
    }

    // Content that does not fit scrolls: it opens at its start, the field with the focus in
    // sight, so that what is typed as it opens goes where the user sees it.
    if (auto *scroll = window->findChild<QScrollArea *>(QStringLiteral("ScreenFitScrollArea"))) {
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
        QWidget *focus = window->focusWidget();
        // The focus may also be on a button outside the scrolled content, where scrolling cannot
        // hide it, so only fields inside the content are checked.
        if (focus && scroll->widget()->isAncestorOf(focus)) {
            // The field's corner is mapped into the viewport's coordinates, which take the scroll
            // position into account. Only the top left corner has to be in sight, so a text field
            // larger than the viewport still passes.
            const QRect field(focus->mapTo(scroll->viewport(), QPoint(0, 0)), focus->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(field.topLeft()))
                << focus->metaObject()->className() << " at " << describe(field).toStdString();
        }
    }

    int answers = 0;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // isVisibleTo skips buttons that are hidden within the window, for instance on a page that
        // is not the current one; their places say nothing about what the user can reach.
        if (!button->isVisibleTo(window) || !answersTheWindow(button))
            continue;
        ++answers;
        // Global coordinates are used because the screen area and the geometry of a top-level
        // window are given in them as well.
        const QRect place(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(area.contains(place))
            << button->text().toStdString() << " at " << describe(place).toStdString();
        // A button may lie on the screen and still be cut off by its window, so it has to lie
        // within both.
        EXPECT_TRUE(window->geometry().contains(place)) << button->text().toStdString();
        EXPECT_FALSE(insideScrollArea(button, window)) << button->text().toStdString();
    }
    // Without this check a window whose buttons are missing or carry unknown texts would pass,
    // because the loop above would have tested nothing.
    if (answered) {
        EXPECT_GT(answers, 0) << "no answering button";
    }
}

// Shows a window built by the case, checks it and closes it.
void checkShown(QWidget *window, const QString &name)
{
    // Showing only queues part of the work: processEvents lets the layout and resize events run,
    // so that expectFits measures the final size.
    window->show();
    QApplication::processEvents();
    // The splash window has no buttons: a click anywhere closes it.
    expectFits(window, name, name != u"Intro");
    window->close();
}

// Runs an opener that shows a modal dialog, checks the dialog once it is shown and cancels it.
void checkModal(const QString &name, const std::function<void()> &open)
{
    // The opener does not return while its dialog is open, so the check cannot follow the call. It
    // runs from a timer inside the dialog's own event loop, and this flag tells afterwards whether
    // it ran.
    bool seen = false;
    auto *timer = new QTimer;
    timer->setInterval(5);
    // The timer asks every 5 ms until a modal window is active, because the opener may do other
    // work before its dialog appears.
    QObject::connect(timer, &QTimer::timeout, [&seen, timer, name] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The timer stops before the check, so that a check which processes events cannot start a
        // second one. It is removed by deleteLater because this code runs inside the timer's own
        // signal.
        timer->stop();
        timer->deleteLater();
        seen = true;
        expectFits(modal, name);
        // The rejection is queued, so the dialog closes only after this handler has returned. With
        // the dialog as context the call is dropped if the dialog is gone by then. The cast
        // requires that the modal window is a QDialog.
        QTimer::singleShot(0, modal, [modal] { static_cast<QDialog *>(modal)->reject(); });
    });
    timer->start();
    // Blocks until the queued rejection ends the dialog. An opener that shows no dialog returns at
    // once, and the check after it reports that.
    open();
    EXPECT_TRUE(seen) << name.toStdString() << " was not shown";
}

// Makes a table entry for a window that can be built directly from its arguments. The window is
// constructed when the case runs and not when the table is filled, so it sees the records set up
// for that case. The arguments are copied into the closure, and the name has to be a literal or
// live as long as the table.
template <typename T, typename... Args> std::function<void()> shown(const char *name, Args... args)
{
    return [=] {
        T window(args...);
        checkShown(&window, QLatin1String(name));
    };
}

// The counterpart of shown for dialogs that run their own event loop: the opener is kept and
// handed to checkModal when the case runs.
std::function<void()> modal(const char *name, std::function<void()> open)
{
    return [=] { checkModal(QLatin1String(name), open); };
}

// Gives the windows global data to open with. It runs before each case of the table, so that a
// case does not depend on what the one before left in these variables.
void prepareRecords()
{
    // The list gets two elements because the entry under test is at index 1; index 0 receives a
    // copy of it further down, so neither element is blank.
    records::CalendarRecords = QList<records::CalendarRecord>(2);
    records::CalendarRecords[1].Text = QStringLiteral("Zahnarzt");
    records::CalendarRecords[1].Summary = QStringLiteral("Zahnarzt");
    records::CalendarRecords[1].StartDate = platform::DateSerial(2026, 3, 16);
    // Start and end are the same day, which makes a one-day entry.
    records::CalendarRecords[1].EndDate = records::CalendarRecords[1].StartDate;
    records::CalendarRecords[0] = records::CalendarRecords[1];
    records::DiaryRecords = QList<records::DiaryRecord>(2);
    records::DiaryRecords[1].EntryDate = platform::DateSerial(2026, 3, 10);
    records::DiaryLoaded = true;
    records::DiaryEncrypted = records::False;
    diary::DiaryLocked = false;
    // Points at the entry filled in above, so the index must stay within the list of two.
    mainwindow::AlarmRecordIndex = 1;
    mainwindow::DiaryDate = platform::DateSerial(2026, 3, 16);
    mainwindow::CurrentEventDay = platform::DateSerial(2026, 2, 16);
    settings::SettingPlaySound = 0;
}

// The diary's editor with a stored size in twips (0: none stored).
void openDiaryEditor(qint32 width, qint32 height)
{
    // The stored position is far to the right and down: at 15 twips to a pixel, 9000 and 6000 are
    // 600 and 400 pixels. On the screen of 800 x 500 that leaves 200 x 100 pixels, so an editor
    // that kept this position would stick out.
    settings::SettingNoteInputLeft = 9000;
    settings::SettingNoteInputTop = 6000;
    settings::SettingNoteInputWidth = width;
    settings::SettingNoteInputHeight = height;
    diary::EntryEditMode = QStringLiteral("diary");
    diary::showDiaryNoteInput(nullptr);
    // Runs once the dialog has been closed, so that a later case finds no stored size again.
    settings::SettingNoteInputWidth = 0;
    settings::SettingNoteInputHeight = 0;
}

// One row of the table. The name becomes part of the test's name, so it may hold only letters,
// digits and underscores and must not occur twice; the check builds, examines and closes the
// window.
struct WindowCase
{
    const char *name;
    std::function<void()> check;
};

// GoogleTest finds this function through the type's namespace and prints the name; without it a
// failure would list the bytes of the structure.
void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.name;
}

// The table is built once, at the first call, and stays until the program ends, so the reference
// remains valid. A new window needs one row: shown for a class built directly, modal for an opener
// that blocks, or a lambda where the constructor needs more preparation.
const QList<WindowCase> &windowCases()
{
    using namespace mainwindow;
    static const QList<WindowCase> cases {
        { "RecordDetails", shown<editing::Record_Details>("Record_Details") },
        { "Exceptions", shown<editing::Exceptions>("Exceptions") },
        { "LinkWizard", shown<editing::LinkWizard>("LinkWizard") },
        { "NewEntryChooser", shown<editing::Select_new_record_type>("Select_new_record_type") },
        { "EventInput", shown<editing::Event_Input>("Event_Input") },
        { "BirthdayInput", shown<editing::Birthday_Input>("Birthday_Input") },
        { "ToDoInput", shown<editing::ToDo_Input>("ToDo_Input") },
        { "AddressInput", shown<addresses::AdressInput>("AdressInput") },
        { "AddressCategories", shown<addresses::CategoryHandling>("CategoryHandling") },
        { "AddressCategoryChoice", shown<addresses::SelectCategory>("SelectCategory") },
        { "BirthdayOptions", shown<addresses::BirthdayOptions>("BirthdayOptions") },
        { "AddressColumn", shown<addresses::AddressColumnSelect>("AddressColumnSelect") },
        { "Options", shown<settings::OptionsForm>("OptionsForm") },
        { "BackupFolder",
            [] {
                // Written out as a lambda because the constructor takes a callback; this one
                // returns an empty list of files.
                settings::Directory_Select window(nullptr, [] { return QStringList(); });
                checkShown(&window, QStringLiteral("Directory_Select"));
            } },
        { "AdditionalFiles",
            shown<AdditionalFilesForm>("AdditionalFilesForm", QStringList { "a.cvk" }) },
        // The header names the calendar by its path: a deep home folder keeps the window in.
        { "AdditionalFilesOfADeepCalendar",
            [] {
                records::CurrentCalendarFile = QStringLiteral("/home/") + QString(40, u'h')
                    + QStringLiteral("/Dokumente/Organizer/Termine und Geburtstage/")
                    + QString(60, u'k') + QStringLiteral("/kalender.cvk");
                // The form gets the same path that was just set as the current calendar, so the
                // long path is both the current file and the only one in the list.
                AdditionalFilesForm window(QStringList { records::CurrentCalendarFile });
                checkShown(&window, QStringLiteral("AdditionalFilesForm"));
            } },
        { "AlarmWindow", shown<AlarmForm>("AlarmForm") },
        { "CountdownNotice", [] { checkShown(new TimerNotification, "TimerNotification"); } },
        { "CountdownText", shown<TimerSetText>("TimerSetText") },
        { "CountdownSound", shown<TimerSetSound>("TimerSetSound") },
        { "OldEvents", shown<OldEvents>("OldEvents") },
        { "DatePrompt", modal("Date_input", [] { QtPrompts().dateInput(); }) },
        { "DateOrderPrompt", shown<Select_Date_Sort>("Select_Date_Sort") },
        { "SearchPrompt", shown<SearchForm>("SearchForm") },
        { "YearPrompt", shown<Year_Input>("Year_Input") },
        { "DayCountPrompt",
            shown<DayCountForm>("DayCountForm", DayCountForm::Setting::GlobalDaysBefore) },
        { "PasswordPrompt",
            modal("Passwordinput",
                [] {
                    installPasswordInput();
                    records::PasswordCaption = QStringLiteral("Passwort für Tagebuch");
                    records::showPasswordPrompt();
                }) },
        { "TextPrompt",
            modal("InputBox",
                [] {
                    // A QtDialogs object is used directly because the fixture holds scripted
                    // dialogs while the case runs, and a scripted answer would show no window to
                    // measure.
                    ui::QtDialogs dialogs;
                    dialogs.input(QStringLiteral("Name der neuen Kategorie:"),
                        QStringLiteral("Neue Kategorie für die Notizen"), QString());
                }) },
        // Short messages, under the program's name and under a longer title.
        { "MessageBox",
            modal("MessageBox",
                [] {
                    ui::QtDialogs().message({ QStringLiteral("Gespeichert."), QString(),
                        ui::Icon::Information, ui::Buttons::Ok });
                }) },
        { "MessageBoxLongTitle",
            modal("MessageBox",
                [] {
                    ui::QtDialogs().message({ QStringLiteral("Fertig."),
                        QStringLiteral("Adressen aus einer CSV-Datei importieren"),
                        ui::Icon::Exclamation, ui::Buttons::OkCancel });
                }) },
        // A failed save of a file whose name has 255 bytes: no line of the path can break.
        { "MessageBoxLongPath",
            modal("MessageBox",
                [] {
                    // The 251 letters and the four characters of ".cvn" make the 255 bytes, one
                    // byte for each character. The name has no space or hyphen at which a line
                    // could be broken.
                    ui::QtDialogs().message(
                        { platform::saveFailedText(QStringLiteral("/home/benutzer/Dokumente/")
                                  + QString(251, u'K') + QStringLiteral(".cvn"),
                              QStringLiteral("Der Datenträger ist voll")),
                            QStringLiteral("Write_notesXMLData"), ui::Icon::Critical,
                            ui::Buttons::Ok });
                }) },
        { "PasswordChange",
            modal("PasswordChange",
                [] {
                    // The caption is passed in a global variable, so it has to be set before the
                    // opener is called.
                    records::PasswordCaption = QStringLiteral("Tagebuchpasswort ändern");
                    diary::showPasswordChange(nullptr);
                }) },
        { "DiaryDateRange",
            modal("Diary_Date_Dialog",
                [] {
                    diary::DateRangeCaption = QStringLiteral("Tagebuch nach HTML exportieren");
                    diary::showDiaryDateDialog(nullptr);
                }) },
        { "DiaryEditor", modal("DiaryNoteInput", [] { openDiaryEditor(0, 0); }) },
        // A size stored on a screen of 2400 x 1500 pixels.
        { "DiaryEditorStoredOnALargerScreen",
            modal("DiaryNoteInput", [] { openDiaryEditor(36000, 22500); }) },
        { "DiaryExport", modal("ExportDiary", [] { diary::showExportDiary(nullptr); }) },
        { "DiaryImport", modal("ImportDiary", [] { diary::File_import_diary_ZT_Click(nullptr); }) },
        { "ColourDaySet", shown<actions::Add_Delete_SpecialDays>("Add_Delete_SpecialDays", 1) },
        { "ColourDayRange",
            modal("Tage auswählen",
                [] {
                    // This window is never shown itself. It only supplies the button whose click
                    // opens the dialog; click() runs the connected code directly, so checkModal
                    // finds the dialog while the call is still going on.
                    actions::Add_Delete_SpecialDays window(1);
                    window.findChild<QAbstractButton *>(QStringLiteral("ButtonAdd"))->click();
                }) },
        { "SunAndMoon", shown<astro::AstroForm>("AstroForm") },
        { "CsvFieldChoice", shown<exchange::FieldSelect>("FieldSelect") },
        { "CsvImport", shown<exchange::CSV_Import>("CSV_Import") },
        { "AddressMerge", shown<exchange::ImportZTAddresses>("ImportZTAddresses") },
        { "PalmImport", shown<exchange::PalmImportForm>("PalmImportForm") },
        { "BirthdayCsvImport", shown<exchange::Import_Birthday_csv>("Import_Birthday_csv") },
        { "CalendarExport", shown<exchange::IcalExportDialog>("IcalExportDialog") },
        { "AddressExport", shown<exchange::CsvExportDialog>("CsvExportDialog") },
        { "OutlookRun",
            [] {
                // The import step is replaced by a callback that reports success, so the window is
                // measured without any Outlook data.
                exchange::OutlookDialog window(QStringLiteral("Outlook Kontakte importieren"),
                    [](const auto &) { return true; });
                checkShown(&window, QStringLiteral("OutlookDialog"));
            } },
        { "Intro", shown<Intro>("Intro") },
    };
    return cases;
}

// The scripted dialogs are a member, so they are in place before SetUp and last until the case is
// over.
class WindowFits : public ::testing::TestWithParam<WindowCase>
{
protected:
    void SetUp() override { prepareRecords(); }
    ui::ScopedScriptedDialogs dialogs;
};

// The same body serves all rows of the table; what is tested lies in the row's own check.
TEST_P(WindowFits, OnTheScreen)
{
    GetParam().check();
}

// The prefix EveryWindow is part of the full test name and of the filter with which ScreenSetups
// starts its test program. If one is renamed, the other has to follow, or the table is not run on
// the two screens.
INSTANTIATE_TEST_SUITE_P(EveryWindow, WindowFits, ::testing::ValuesIn(windowCases()),
    [](const ::testing::TestParamInfo<WindowCase> &info) { return info.param.name; });

// The start picture: a window without a frame, exactly as large as its picture (drawn in the
// screen's own pixels), and its texts apart from each other and on the picture.
TEST(StartPicture, FramelessSizedToItsPictureWithTextsApart)
{
    mainwindow::Intro intro;
    intro.show();
    QApplication::processEvents();
    EXPECT_EQ(intro.windowType(), Qt::SplashScreen);
    EXPECT_TRUE(intro.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(intro.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(intro.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The general checks apply here too, but without the demand for an answering button, which a
    // start picture does not have.
    expectFits(&intro, QStringLiteral("Intro"), false);

    const QPixmap picture = intro.imgLogo()->pixmap();
    EXPECT_EQ(intro.imgLogo()->geometry(), intro.rect());
    // The size is compared in the program's pixels: at a ratio of 2 a pixmap of 800 x 600 counts
    // as 400 x 300. The next check makes sure that the pixmap really carries the screen's ratio
    // and is not a small picture enlarged.
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), intro.size());
    EXPECT_EQ(picture.devicePixelRatio(), intro.devicePixelRatioF());

    const QList<QLabel *> texts { intro.lblName(), intro.lblPlatform(), intro.lblVersion() };
    EXPECT_EQ(intro.lblName()->text(), QStringLiteral("Corvessa ZT"));
    EXPECT_EQ(intro.lblPlatform()->text(), QStringLiteral("Linux"));
    // The version is a macro holding a string literal, which the compiler joins to the text before
    // it.
    EXPECT_EQ(intro.lblVersion()->text(), QStringLiteral("Version " CORVESSA_VERSION));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QLabel *label = texts.at(i);
        SCOPED_TRACE(label->text().toStdString());
        // The label's place is mapped to the window, since its own position is relative to its
        // parent and the labels could not be compared otherwise.
        const QRect place(label->mapTo(&intro, QPoint(0, 0)), label->size());
        EXPECT_TRUE(intro.rect().contains(place)) << describe(place).toStdString();
        EXPECT_TRUE(label->isVisible());
        // The whole text fits its label.
        EXPECT_GE(label->width(), label->sizeHint().width());
        EXPECT_GE(label->height(), label->sizeHint().height());
        // Starting at i + 1 compares each pair once and no label with itself: for three labels
        // these are 0 with 1, 0 with 2, and 1 with 2.
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const QRect other(texts.at(j)->mapTo(&intro, QPoint(0, 0)), texts.at(j)->size());
            EXPECT_FALSE(place.intersects(other))
                << describe(place).toStdString() << " and " << texts.at(j)->text().toStdString()
                << " at " << describe(other).toStdString();
        }
    }
    intro.close();
}

// The main window on a first start, and with sizes stored earlier.
class MainWindowFits : public ::testing::Test
{
protected:
    // Clears the user's stored settings, so a test begins as a first start, and then enters what
    // the main window needs in order to load without further questions.
    void SetUp() override
    {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.clear();
        // Four empty data files as the start files.
        const QString folder = testsupport::freshFolder(QStringLiteral("windowsizes"));
        // Each row ties the setting that names a start file to the file's name and to the document
        // type written into it.
        const struct
        {
            const char *setting, *file, *dtd;
        } files[] = { { "DefaultFilename", "k.cvk", "corvessa.dtd" },
            { "DefaultAddressFilename", "a.cva", "corvessa-address2.dtd" },
            { "DefaultDiaryFilename", "t.cvt", "corvessa-diary.dtd" },
            { "DefaultNotesFilename", "n.cvn", "corvessa-notes.dtd" } };
        for (const auto &f : files) {
            const QString path = QDir(folder).filePath(QLatin1String(f.file));
            // The file is a complete document with an empty root element.
            testsupport::writeBytes(path,
                QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"") + f.dtd
                    + "\">\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n");
            store.setValue(QLatin1String(f.setting), path);
        }
        store.setValue("NoSplashScreen", "1");
        store.setValue("PlaySound", "0");
        store.setValue("ShowOldEvents", "0");
    }

    // Starts the main window as the program would, with the given settings added to those already
    // stored; nothing is cleared, so values from an earlier start in the same test remain unless
    // they are overwritten. A test that starts twice has to close the first window before, because
    // the assignment to form destroys the old one only after the new one has been built.
    void start(const QList<std::pair<const char *, int>> &stored = {})
    {
        {
            // The store lives in a block of its own, so its values are written and the object is
            // gone before the main window is created.
            QSettings store(
                QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
            for (const auto &[name, value] : stored)
                store.setValue(QLatin1String(name), value);
        }
        // These globals outlast a window. They are put back to their initial state so that the new
        // one does not begin with an exit request or page writers of the one before.
        mainwindow::ExitRequested = 0;
        mainwindow::pageWriters() = mainwindow::PageWriters();
        form = std::make_unique<mainwindow::MainForm>();
        // The commands are registered before Form_Load, so they are in place for whatever loading
        // triggers.
        mainwindow::registerMainWindowCommands(*form);
        form->Form_Load(QString());
        QApplication::processEvents();
    }

    // Closes a window that the test left open, destroys it, and only then resets the toolbar's
    // global state, so that the window does not see the change. Without the reset the icon set
    // chosen in one test would carry over into the next.
    void TearDown() override
    {
        if (form && !form->hasEnded())
            form->closeBySystem();
        form.reset();
        settings::SettingToolbarIconSet = 0;
        mainwindow::toolbar::resetState();
    }

    // Declared before the form, so that it is destroyed after it and the scripted dialogs are
    // still there while the form goes away.
    ui::ScopedScriptedDialogs dialogs;
    std::unique_ptr<mainwindow::MainForm> form;
};

// Three starts follow one another in the same store: one without a stored size, one that relies on
// the size the first wrote when it closed, and one with a size entered by hand.
TEST_F(MainWindowFits, TheFirstStartShowsTheWholeToolbarAndLaterStartsTheStoredSize)
{
    // The larger pictures make the toolbar wider than the built-in window.
    start({ { "ToolbarIconSet", 1 } });
    expectFits(form.get(), QStringLiteral("main_form"), false);
    QToolBar *toolbar = form->toolbar();
    const QSize available = platform::availableWindowSize(form.get());
    // Which branch applies depends on the screen: where the whole toolbar has room it must be
    // shown whole, otherwise the window has to use the full width available.
    if (toolbar->sizeHint().width() <= available.width()) {
        EXPECT_GE(toolbar->width(), toolbar->sizeHint().width());
        // This is the name Qt gives the button that opens the hidden part of a toolbar. The button
        // exists even when everything fits, so its visibility is tested; the ASSERT guards the use
        // of the pointer.
        auto *overflow = toolbar->findChild<QWidget *>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(overflow, nullptr);
        EXPECT_FALSE(overflow->isVisible());
    } else {
        EXPECT_EQ(form->width(), available.width());
    }
    // Never smaller than the built-in size where that fits.
    const QSize builtIn(mainwindow::twipsToPixels(mainwindow::DefaultWindowWidthTwips),
        mainwindow::twipsToPixels(mainwindow::DefaultWindowHeightTwips));
    // The height must match exactly, while the width is only a lower limit, because the toolbar
    // may have widened the window.
    EXPECT_EQ(form->height(), std::min(builtIn.height(), available.height()));
    EXPECT_GE(form->width(), std::min(builtIn.width(), available.width()));

    // The size is stored, and the next start takes it.
    const QRect first = form->geometry();
    form->closeBySystem();
    start();
    EXPECT_EQ(form->geometry(), first);

    // A size the user chose wins over the toolbar's.
    form->closeBySystem();
    // At 15 twips to a pixel, 10500 x 6000 is 700 x 400, and 600 and 900 are 40 and 60. The right
    // and bottom edges at 740 and 460 also lie within a screen of 800 x 500, so nothing has to be
    // moved there.
    start({ { "MainFormWidth", 10500 }, { "MainFormHeight", 6000 }, { "MainFormLeft", 600 },
        { "MainFormTop", 900 } });
    EXPECT_EQ(form->geometry(), QRect(40, 60, 700, 400));
}

TEST_F(MainWindowFits, ASizeStoredOnALargerScreenIsBroughtInside)
{
    // In pixels this is a window of 4000 x 3000 at 2000,2000, so both its size and its position
    // lie beyond the screens used here.
    start({ { "MainFormWidth", 60000 }, { "MainFormHeight", 45000 }, { "MainFormLeft", 30000 },
        { "MainFormTop", 30000 } });
    expectFits(form.get(), QStringLiteral("main_form"), false);
    // And so it comes back from stand-by.
    settings::SettingMainFormWidth = 60000;
    // The settings are changed in memory and not in the store, because the same window is restored
    // and no new start reads the file.
    settings::SettingMainFormHeight = 45000;
    form->restoreFromTray();
    QApplication::processEvents();
    expectFits(form.get(), QStringLiteral("main_form from stand-by"), false);
}

TEST_F(MainWindowFits, TheDiaryTreeShowsADateWhole)
{
    start();
    auto *tree = qobject_cast<QTreeWidget *>(form->control(mainwindow::Control::TreeView));
    ASSERT_NE(tree, nullptr);
    settings::SettingTreeviewWidth = 1000; // narrowed as far as the buttons go
    mainwindow::DisplayMode = 15;
    // The new width and mode take effect only when the layout is computed again, so this has to
    // follow the two assignments.
    mainwindow::Form_Resize(*form);
    tree->clear();
    auto *root = new QTreeWidgetItem(tree, { QStringLiteral("Tagebuch") });
    auto *year = new QTreeWidgetItem(root, { QStringLiteral("2026") });
    auto *month = new QTreeWidgetItem(year, { QStringLiteral("Dezember") });
    const QString date = compute::FormatDateUser(platform::DateSerial(2026, 12, 28));
    auto *day = new QTreeWidgetItem(month, { date });
    // With these there are 40 days and 43 rows in all, meant to outgrow the tree's height so that
    // a vertical scroll bar takes its share of the width.
    for (int i = 1; i < 40; ++i)
        new QTreeWidgetItem(month, { date });
    tree->expandAll();
    QApplication::processEvents();
    // Qt's item views leave this margin on both sides of a text. With a margin of 3, a date 70
    // pixels wide needs a cell whose right edge is at least 76 beyond its left one, or it is
    // shortened with dots.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    // The day is three levels below the top, so its cell begins after the indentation, which is
    // where room is shortest.
    const QRect cell = tree->visualItemRect(day);
    EXPECT_GE(cell.right() - 2 * margin, cell.left() + tree->fontMetrics().horizontalAdvance(date));
    // The cell must also end within the viewport, or the date would be whole only after scrolling
    // sideways.
    EXPECT_LE(cell.right(), tree->viewport()->width());
}

// The side column in a window too low for all of it: the clock gives way first, then the moon
// frame, and nothing lies under the button at the column's foot.
TEST(SideColumn, ALowWindowGivesUpTheClockThenTheMoonFrame)
{
    const struct
    {
        // The heights show that the two are not dropped in one fixed sequence: at 6000 the frame
        // stays and the clock goes, at 5290 the frame no longer fits but the clock does, and at
        // 4000 there is room for neither.
        double height;
        bool clock, frame;
    } cases[] = { { 8000, true, true }, { 6000, false, true }, { 5290, true, false },
        { 4000, false, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        // The layout is computed from plain numbers, so no window is needed and the result does
        // not depend on the screen or its fonts. The measures are in twips.
        mainwindow::LayoutInput in;
        in.SW = 12000;
        in.SH = c.height;
        in.TB = 400;
        in.CW = 2800;
        in.CH = 2400;
        in.checkHeight = 300;
        in.pictureWidth = in.pictureHeight = 1485;
        in.pictureMoonTop = 180;
        in.pictureMoonHeight = 600;
        in.labelMoonHeight = 252;
        in.textDateHeight = 435;
        in.frameWidth = 1755;
        in.buttonWidth = 1455;
        in.displayMode = 4;
        std::map<std::pair<int, int>, double> value;
        // A later change to the same property replaces an earlier one, so the map ends with the
        // values a window would have after applying the list in order.
        for (const mainwindow::LayoutChange &change : mainwindow::computeLayout(in).changes)
            value[{ int(change.control), int(change.property) }] = change.value;
        const auto get = [&](mainwindow::Control control, mainwindow::Property property) {
            // at() throws if the layout has set no such property, so a missing change fails the
            // test instead of counting as zero.
            return value.at({ int(control), int(property) });
        };
        using C = mainwindow::Control;
        using P = mainwindow::Property;
        EXPECT_EQ(get(C::Picture1, P::Visible), c.clock ? 1 : 0);
        EXPECT_EQ(get(C::Frame1, P::Visible), c.frame ? 1 : 0);
        const double buttonTop = get(C::button_unload, P::Top);
        if (c.clock) {
            // The gap of 75 twips is 5 pixels. The clock's height is taken from the input, the
            // frame's from the computed changes; a hidden part is not tested, since it covers
            // nothing.
            EXPECT_LE(get(C::Picture1, P::Top) + in.pictureHeight, buttonTop - 75);
        }
        if (c.frame) {
            EXPECT_LE(get(C::Frame1, P::Top) + get(C::Frame1, P::Height), buttonTop - 75);
        }
    }
}

// The small screen and the scaled one, each in a test program of its own.
struct ScreenSetup
{
    // Width and height are in the screen's own pixels, and 96 dpi stands for 100 %. The name also
    // appears in the test's name and as the screen's name in the configuration.
    const char *name;
    int width, height, dpi;
};

void PrintTo(const ScreenSetup &s, std::ostream *os)
{
    *os << s.name;
}

class ScreenSetups : public ::testing::TestWithParam<ScreenSetup>
{
};

// Runs this same test program again with the screen described in a file, because a platform reads
// its screens only when the application starts.
TEST_P(ScreenSetups, EveryWindowFits)
{
    const ScreenSetup setup = GetParam();
    const QString folder = testsupport::freshFolder(QStringLiteral("screens"));
    // The offscreen platform of Qt 6.4 reads one "logicalDpi" per screen (not logicalDpiX and
    // logicalDpiY); 192 makes each of the program's pixels two of the screen's, as 200 % does.
    const QString config = QDir(folder).filePath(QStringLiteral("screen.json"));
    testsupport::writeBytes(config,
        QStringLiteral("{\"screens\": [{\"name\": \"%1\", \"x\": 0, \"y\": 0, \"width\": %2, "
                       "\"height\": %3, \"logicalDpi\": %4}]}")
            .arg(QLatin1String(setup.name))
            .arg(setup.width)
            .arg(setup.height)
            .arg(setup.dpi)
            .toUtf8());
    QProcess child;
    // Errors and normal output come back in one stream, so the message of a failed run shows both
    // in the order they arrived.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter names the window tests and the probe but not ScreenSetups, which keeps the
    // started program from starting further ones.
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral(
              "--gtest_filter=EveryWindow/*:MainWindowFits.*:StartPicture.*:ScreenProbe.*"),
            QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config });
    // Waits up to five minutes. This is an ASSERT because the output and exit code of a program
    // still running would mean nothing.
    ASSERT_TRUE(child.waitForFinished(300000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child ran on the screen of the setup.
    EXPECT_TRUE(output.contains(QStringLiteral("screen %1x%2")
                                    .arg(setup.width * 96 / setup.dpi)
                                    .arg(setup.height * 96 / setup.dpi)))
        << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(TwoScreens, ScreenSetups,
    ::testing::Values(ScreenSetup { "Small1280x800", 1280, 800, 96 },
        ScreenSetup { "Scaled1600x1000", 1600, 1000, 192 }),
    [](const ::testing::TestParamInfo<ScreenSetup> &info) { return info.param.name; });

// Checks nothing itself. It prints the line that ScreenSetups looks for in the output of the
// started program, so the wording here and the pattern there must stay the same.
TEST(ScreenProbe, NamesTheScreen)
{
    const QSize size = availableArea().size();
    std::cout << "screen " << size.width() << 'x' << size.height() << std::endl;
}

} // namespace
