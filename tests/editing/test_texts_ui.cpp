// The record editor's texts as the user drives them (insert menu, toolbar, previews, the
// text that follows the summary) and the quick entries reached from the chooser, the menu
// commands and the tray menu.

#include "datefieldinput.h"
#include "dialogtesting.h"
#include "editing/linkwizard.h"
#include "editing/linkwizard_ui.h"
#include "editing/newentry.h"
#include "editing/quickentry_ui.h"
#include "editing/recorddetails_ui.h"
#include "editing/registerediting_ui.h"
#include "editingtesting.h"
#include "mainwindow/commands.h"
#include "mainwindow/tray.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/htmlview_ui.h"
#include "settings/categories.h"
#include "settings/languagetables.h"
#include "settings/ranges.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace editing;
using namespace editingtesting;
using namespace dialogtesting;

namespace {

// Waits by running a local event loop, so timers such as the one behind the delayed previews can
// fire meanwhile. A plain sleep would hold them back, and the check after it would see the old
// page. The timer is started before exec(), which returns once it has quit the loop.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// setText() emits textChanged but not textEdited, which Qt keeps for changes made by the user, so
// the helper emits it by hand to reach the handlers that react to typing. The text arrives in one
// step: no half typed state is seen on the way. Tests about such states use QTest::keyClicks
// instead.
void typeInto(QComboBox *box, const QString &text)
{
    box->lineEdit()->setText(text);
    emit box->lineEdit()->textEdited(text);
}

// Every action below the menu with the captions of its menus, "Tag/Start Datum/…".
void collect(QMenu *menu, const QString &path, QList<std::pair<QString, QAction *>> &out)
{
    // Depth first and in menu order, which the check of the first four captions relies on. An
    // entry that opens a submenu is not listed itself, only what lies below it, and separators
    // have no caption to list.
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The top level has no leading slash: "Tag", then "Tag/Start Datum". A caption may hold a
        // slash of its own, as "KW 11/2026" does, so a path is only good for comparing as a whole,
        // not for splitting again.
        const QString name = path.isEmpty() ? action->text() : path + u'/' + action->text();
        if (action->menu())
            collect(action->menu(), name, out);
        else
            out.append({ name, action });
    }
}

// The common ground of the tests here: German texts, four categories, one text pattern each for
// appointments and birthdays, a default duration of 60 minutes and a single stored record "Probe"
// of 2026-03-20. The tests count stored records from this one, so another record added here would
// shift their expected upper bounds and indexes.
class TextsUi : public CalendarFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the values below are laid over its own and not the
        // other way round.
        CalendarFixture::SetUp();
        // This function supplies the day the menu commands start from. The last test finds
        // 2026-04-02 again as the preset date of the birthday entry and as NewEntryDate after
        // "Edit_Event".
        registerEditing([] { return day("2026-04-02"); });
        settings::SettingLanguage = QStringLiteral("german");
        // The quick entries preselect their category by these captions: "Termin", "Geburtstag" and
        // "Sonstiges". The position counts too: "Termin" is at index 1 here and the records stored
        // with it are expected to have Group 2, so reordering the list breaks that check. Its
        // colour 0x0000FF is the one the appointment dialog must report.
        settings::EventCategories = { { QStringLiteral("Nicht abgelegt"), 0, 1, 0, QString(), 0 },
            { QStringLiteral("Termin"), 0x0000FF, 1, 0, QString(), 0 },
            { QStringLiteral("Geburtstag"), 0x00FF00, 1, 0, QString(), 0 },
            { QStringLiteral("Sonstiges"), 0, 1, 0, QString(), 0 } };
        // The typed text takes the place of %1. With this pattern an appointment's summary is just
        // what was typed, while the birthday pattern below turns "Anna Muster" into "Anna Muster
        // hat Geburtstag". The count has to match the number of entries filled.
        settings::EventTexts[0] = QStringLiteral("%1");
        settings::EventTextExamples[0] = QStringLiteral("Zahnarzt");
        settings::EventTextCount = 1;
        settings::SettingEventInputStandardView = 0;
        settings::BirthdayTexts[0] = QStringLiteral("%1 hat Geburtstag");
        settings::BirthdayTextExamples[0] = QStringLiteral("Anna hat Geburtstag");
        settings::BirthdayTextCount = 1;
        settings::SettingBirthdayAsAddress = 0;
        // The distance between start and end that the appointment tests calculate with: a start of
        // 10:00 opens with the end 11:00.
        settings::SettingDefaultDuration = 60;
        // A page other than the standard view, so the editor's insert target is the summary. Tests
        // that need the text box as target set 1 before they create the editor.
        mainwindow::DisplayMode = 3;
        store({ record(QStringLiteral("none"), "2026-03-20", QStringLiteral("none"),
            QStringLiteral("Probe")) });
        // The stored record is at index 1, not 0. While an editor is open, the edited text is
        // found at index 0, as the preview test checks.
        mainwindow::CurrentEventIndex = 1;
        mainwindow::CurrentEventDay = platform::NoDate;
    }
};

} // namespace

// Builds a map from the full menu path to the tag expected for it, then triggers each menu entry
// found in the map and compares the summary box. The counts at the end make sure that no expected
// path was missed and that the menu holds no further entries.
TEST_F(TextsUi, EveryInsertEntryPutsItsTagAtTheCaret)
{
    const QString q = QStringLiteral("\"");
    // Completes an opening that ends in "=" with the quoted value and the closing: "<start_time
    // format=" and "hh:mm" give <start_time format="hh:mm" />. Tags with no attribute or with two
    // are written out in full further down.
    auto tag = [&q](const char *opening, const char *value) {
        return QString::fromUtf8(opening) + q + QString::fromUtf8(value) + q
            + QStringLiteral(" />");
    };
    QMap<QString, QString> expected;
    expected[QStringLiteral("Zeit/Start")] = tag("<start_time format=", "hh:mm");
    expected[QStringLiteral("Zeit/Ende")] = tag("<end_time format=", "hh:mm");
    // Each date source is a submenu caption with the opening of its tag. The captions contain
    // umlauts, so they are read as UTF-8 and have to match the menu letter for letter.
    const std::pair<const char *, const char *> sources[]
        = { { "Start Datum", "<start_date format=" }, { "End Datum", "<end_date format=" },
              { "Nächste Fälligkeit", "<next_occurrence format=" },
              { "Vorherige Fälligkeit", "<last_occurrence format=" } };
    const std::pair<const char *, const char *> days[]
        = { { "Tag im Monat(1-31)", "d" }, { "Tag im Monat (01-31)", "dd" },
              { "Wochentag (So=1, Sa=7)", "w" }, { "Wochentag (So-Sa)", "ddd" },
              { "Wochentag (Sonntag,...)", "dddd" }, { "Tag im Jahr (1-366)", "y" } };
    const std::pair<const char *, const char *> months[] = { { "Monat (1-12)", "m" },
        { "Monat (01-12)", "mm" }, { "Monat (Jan-Dez)", "mmm" }, { "Monat (Januar...)", "mmmm" } };
    // Four sources with six day formats give 24 entries under "Tag". The other menus have three
    // sources each: 3 for the week, 3 times 4 for the month, 3 for the quarter and 3 times 2 for
    // the year. These are the numbers summed up at the end of the test.
    for (const auto &[source, opening] : sources) {
        const QString s = QString::fromUtf8(source);
        for (const auto &[caption, format] : days)
            expected[QStringLiteral("Tag/") + s + u'/' + QString::fromUtf8(caption)]
                = tag(opening, format);
        if (QString::fromUtf8(opening).startsWith(QLatin1String("<end_date")))
            continue; // only "Tag" offers the end date
        expected[QStringLiteral("Woche/") + s + QStringLiteral("/Woche (1-53)")]
            = tag(opening, "ww");
        for (const auto &[caption, format] : months)
            expected[QStringLiteral("Monat/") + s + u'/' + QString::fromUtf8(caption)]
                = tag(opening, format);
        expected[QStringLiteral("Quartal/") + s + QStringLiteral("/Quartal (1-4)")]
            = tag(opening, "q");
        expected[QStringLiteral("Jahr/") + s + QStringLiteral("/Jahr (00-99)")]
            = tag(opening, "yy");
        expected[QStringLiteral("Jahr/") + s + QStringLiteral("/Jahr (z.b. 1972)")]
            = tag(opening, "yyyy");
    }
    // Caption, opening and unit of 25 calculations, five units for each of five tags. With the
    // four text variants below they make the 29 entries counted under "Berechnungen".
    const char *calculations[][3] = {
        { "Tage vor Start Datum", "<before_start format=", "days" },
        { "Wochen vor Start Datum", "<before_start format=", "weeks" },
        { "Monate vor Start Datum", "<before_start format=", "months" },
        { "Jahre vor Start Datum (geht bis 1)", "<before_start format=", "years" },
        { "ganze Jahre vor Start Datum (geht bis 0)", "<before_start format=", "full_years" },
        { "Tage nach Start Datum", "<after_start format=", "days" },
        { "Wochen nach Start Datum", "<after_start format=", "weeks" },
        { "Monate nach Start Datum", "<after_start format=", "months" },
        { "Jahre nach Start Datum (beginnt bei 1)", "<after_start format=", "years" },
        { "ganze Jahre nach Start Datum (beginnt bei 0)", "<after_start format=", "full_years" },
        { "Tage vor nächster Fälligkeit", "<before_next_occurrence format=", "days" },
        { "Wochen vor nächster Fälligkeit", "<before_next_occurrence format=", "weeks" },
        { "Monate vor nächster Fälligkeit", "<before_next_occurrence format=", "months" },
        { "Jahre vor nächster Fälligkeit", "<before_next_occurrence format=", "years" },
        { "ganze Jahre vor nächster Fälligkeit", "<before_next_occurrence format=", "full_years" },
        { "Tage seit vorheriger Fälligkeit", "<after_last_occurrence format=", "days" },
        { "Wochen seit vorheriger Fälligkeit", "<after_last_occurrence format=", "weeks" },
        { "Monate seit vorheriger Fälligkeit", "<after_last_occurrence format=", "months" },
        { "Jahre seit vorheriger Fälligkeit", "<after_last_occurrence format=", "years" },
        { "ganze Jahre seit vorheriger Fälligkeit",
            "<after_last_occurrence format=", "full_years" },
        { "Tage vor End Datum", "<before_end format=", "days" },
        { "Wochen vor End Datum", "<before_end format=", "weeks" },
        { "Monate vor End Datum", "<before_end format=", "months" },
        { "Jahre vor End Datum", "<before_end format=", "years" },
        { "ganze Jahre vor End Datum", "<before_end format=", "full_years" },
    };
    for (const auto &row : calculations)
        expected[QStringLiteral("Berechnungen/") + QString::fromUtf8(row[0])] = tag(row[1], row[2]);
    // The two text variants of a tag differ only in the case of the word they ask for, and carry a
    // second attribute that the tag helper cannot write.
    expected[QStringLiteral("Berechnungen/Tage (text) vor nächster Fälligkeit")]
        = QStringLiteral("<before_next_occurrence format=\"days\" text=\"lcase\" />");
    expected[QStringLiteral("Berechnungen/Tage (Text) vor nächster Fälligkeit")]
        = QStringLiteral("<before_next_occurrence format=\"days\" text=\"ucase\" />");
    expected[QStringLiteral("Berechnungen/Tage (text) vor End Datum")]
        = QStringLiteral("<before_end format=\"days\" text=\"lcase\" />");
    expected[QStringLiteral("Berechnungen/Tage (Text) vor End Datum")]
        = QStringLiteral("<before_end format=\"days\" text=\"ucase\" />");
    expected[QStringLiteral("Astronomisches/Morgendämmerung Beginn z.B. 05:10")]
        = QStringLiteral("<dawn value=\"1\" />");
    expected[QStringLiteral("Astronomisches/Sonnenaufgang: z.B. 06:32")]
        = QStringLiteral("<sunrise />");
    expected[QStringLiteral("Astronomisches/Sonnenuntergang: z.B. 20:10")]
        = QStringLiteral("<sunset />");
    expected[QStringLiteral("Astronomisches/Abendämmerung Ende: z.B. 21:00")]
        = QStringLiteral("<dusk value=\"1\" />");
    expected[QStringLiteral("Astronomisches/Tageslänge: z.B. 16 h 10 m")]
        = QStringLiteral("<length_of_day />");
    expected[QStringLiteral("Astronomisches/Mondaufgang: z.B. 06:32")]
        = QStringLiteral("<moonrise />");
    expected[QStringLiteral("Astronomisches/Monduntergang: z.B. 20:10")]
        = QStringLiteral("<moonset />");
    expected[QStringLiteral("Astronomisches/Ort")] = QStringLiteral("<location />");
    // The shipped language file's combined formats; a quoted literal is escaped instead.
    expected[QStringLiteral("Kombiniert/Start Datum/14.03.2026")]
        = tag("<start_date format=", "dd.mm.yyyy");
    expected[QStringLiteral("Kombiniert/Vorherige Fälligkeit/KW 11/2026")]
        = tag("<last_occurrence format=", "\\K\\W\\ ww/yyyy");

    Record_Details editor;
    QPlainTextEdit *summary = child<QPlainTextEdit>(&editor, "TextSummary");
    // Must hold before anything is triggered: the loop reads the summary box, and with another
    // target each comparison would fail for a reason unrelated to the tags.
    ASSERT_EQ(editor.InsertTarget, summary); // opened from a page other than the standard view
    QList<std::pair<QString, QAction *>> actions;
    collect(editor.Insert, QString(), actions);
    QStringList captions;
    int checked = 0;
    for (const auto &[name, action] : actions) {
        captions << name;
        // Entries without an expected tag are passed over: the four top entries, and 54 of the
        // combined ones.
        if (!expected.contains(name))
            continue;
        // At the caret between "A" and "B", and over a selection.
        summary->setPlainText(QStringLiteral("AB"));
        // setPlainText() puts the caret at the start, so it has to be moved between the two
        // letters for each entry anew. The tag must then split "AB" without swallowing either
        // letter.
        QTextCursor cursor = summary->textCursor();
        cursor.setPosition(1);
        summary->setTextCursor(cursor);
        action->trigger();
        EXPECT_EQ(summary->toPlainText(), u'A' + expected.value(name) + u'B') << name.toStdString();
        // The second run starts with everything selected, so the tag has to replace the "A", the
        // first tag and the "B", leaving itself alone in the box.
        summary->selectAll();
        action->trigger();
        EXPECT_EQ(summary->toPlainText(), expected.value(name)) << name.toStdString();
        ++checked;
    }
    // The loop skips unknown captions silently, so an expected path that the menu lacks, for
    // instance because of a changed caption, shows up only here. A path found twice in the menu
    // would raise the count and fail as well.
    EXPECT_EQ(checked, expected.size());
    // The top entries, and 14 combined entries in each of the four submenus.
    EXPECT_EQ(captions.mid(0, 4),
        (QStringList { QStringLiteral("ausschneiden"), QStringLiteral("kopieren"),
            QStringLiteral("einfügen"), QStringLiteral("Link Wizard") }));
    EXPECT_EQ(captions.filter(QRegularExpression(QStringLiteral("^Kombiniert/"))).size(), 56);
    // In order: top entries, "Zeit", "Tag", "Woche", "Monat", "Quartal", "Jahr", "Kombiniert",
    // "Berechnungen" and "Astronomisches", 147 in all. An entry added to a menu has to be added to
    // its number here, and to the map if its tag is to be checked.
    EXPECT_EQ(actions.size(), 4 + 2 + 24 + 3 + 12 + 3 + 6 + 56 + 29 + 8);
    editor.reject();
}

// The two previews are observed through their documents: text() is the page last written, and
// serial() tells whether it has been written again. Comparing serials catches a superfluous write
// even when the page would have come out the same.
TEST_F(TextsUi, PreviewsFollowTypingAfterAPause)
{
    // The fractional size must reach the style with a decimal point although the language is
    // German, and the font name must lose the blanks around it.
    settings::SettingHTMLFontSize = 10.5;
    settings::SettingHTMLFontName = QStringLiteral("  Arial ");
    Record_Details editor;
    platform::HtmlDocument &text = editor.BrowserPreview->document();
    platform::HtmlDocument &summaryPage = editor.BrowserText->document();
    // Written at opening, at once.
    EXPECT_TRUE(text.text().contains(QStringLiteral("Probe")));
    EXPECT_TRUE(text.text().contains(QStringLiteral("font-size:10.5pt; font-family: 'Arial',")));
    EXPECT_TRUE(text.text().contains(QStringLiteral("left:0px;\">Probe</div>")));

    QPlainTextEdit *record = child<QPlainTextEdit>(&editor, "TextRecord");
    const quint64 serial = text.serial();
    record->moveCursor(QTextCursor::End);
    // One insertion per character makes 38 separate changes, as typing would. If each change wrote
    // the preview, the serial would have moved on by 38.
    for (const QChar ch : QStringLiteral(" am <start_date format=\"dd.mm.yyyy\" />"))
        record->insertPlainText(QString(ch));
    // Nothing written while typing goes on.
    EXPECT_EQ(text.serial(), serial);
    // Has to last longer than the pause the editor waits for after the last change. The event loop
    // inside lets its timer run; the 38 changes together must then have caused exactly one write.
    wait(350);
    EXPECT_EQ(text.serial(), serial + 1);
    // The preview shows the tag resolved with the record's start date, 2026-03-20 as 20.03.2026,
    // while the record checked next keeps the tag itself. A resolved date stored there would no
    // longer follow the record when it is moved.
    EXPECT_TRUE(text.text().contains(QStringLiteral("Probe am 20.03.2026")))
        << text.text().toStdString();
    EXPECT_EQ(CalendarRecords.at(0).Text,
        QStringLiteral("Probe am <start_date format=\"dd.mm.yyyy\" />"));

    // A summary typed over two lines shows both lines in its preview.
    QPlainTextEdit *summary = child<QPlainTextEdit>(&editor, "TextSummary");
    summary->setPlainText(QStringLiteral("Eins\nZwei"));
    // Writes waiting previews at once, so this part needs no second wait. The line break of the
    // box has to become a <br/>, as HTML would show a bare one as a blank.
    editor.flushPreviews();
    EXPECT_TRUE(summaryPage.text().contains(QStringLiteral("Eins<br/>Zwei")));
    editor.reject();
}

TEST_F(TextsUi, AnEmptyTextFollowsTheSummaryUntilItIsChanged)
{
    // Emptied before the editor is created, because the editor decides from the record it opens
    // with whether the text follows the summary.
    CalendarRecords[1].Text.clear();
    Record_Details editor;
    editor.show();
    // The focus changes below only take effect in the active window. Without this line the text
    // box would never gain and lose the focus, and the visit without a change would prove nothing.
    QApplication::setActiveWindow(&editor);
    QPlainTextEdit *summary = child<QPlainTextEdit>(&editor, "TextSummary");
    QPlainTextEdit *record = child<QPlainTextEdit>(&editor, "TextRecord");
    summary->setPlainText(QStringLiteral("Arzt"));
    EXPECT_EQ(record->toPlainText(), QStringLiteral("Arzt"));
    // A visit to the text without a change keeps it following.
    record->setFocus();
    summary->setFocus();
    summary->setPlainText(QStringLiteral("Arzt 10 Uhr"));
    EXPECT_EQ(record->toPlainText(), QStringLiteral("Arzt 10 Uhr"));
    record->setFocus();
    record->moveCursor(QTextCursor::End);
    // The first change made in the text box itself ends the following for good: the summary
    // becomes "Zahnarzt" below while the text keeps "Arzt 10 Uhr!".
    record->insertPlainText(QStringLiteral("!"));
    summary->setFocus();
    summary->setPlainText(QStringLiteral("Zahnarzt"));
    EXPECT_EQ(record->toPlainText(), QStringLiteral("Arzt 10 Uhr!"));
    editor.reject();
}

// The actions are triggered directly, without a click on their buttons, so this test covers what
// they do to the target box. Where the focus goes after a real click is the subject of a separate
// test below.
TEST_F(TextsUi, ToolbarAndLinkWizardActOnTheTarget)
{
    mainwindow::DisplayMode = 1; // the standard view: the text is the target
    Record_Details editor;
    QPlainTextEdit *record = child<QPlainTextEdit>(&editor, "TextRecord");
    ASSERT_EQ(editor.InsertTarget, record);
    QToolBar *toolbar = child<QToolBar>(&editor, "Toolbar");
    record->selectAll();
    child<QAction>(toolbar, "cut")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Probe"));
    EXPECT_EQ(record->toPlainText(), QString());
    // The cut has left the box empty. Each paste puts the caret behind what it inserted and leaves
    // nothing selected, so the second one appends and does not replace: "ProbeProbe".
    child<QAction>(toolbar, "paste")->trigger();
    child<QAction>(toolbar, "paste")->trigger();
    EXPECT_EQ(record->toPlainText(), QStringLiteral("ProbeProbe"));
    // Copying nothing leaves the clipboard empty.
    child<QAction>(toolbar, "copy")->trigger();
    // QPlainTextEdit's own copy() does nothing when no text is selected and would leave "Probe"
    // from the cut on the clipboard. The toolbar's copy is expected to empty it.
    EXPECT_EQ(QApplication::clipboard()->text(), QString());

    // Stands in for the modal wizard, so that no dialog opens. A returned string is inserted at
    // the caret; the empty optional further down means the wizard was cancelled and must leave the
    // text as it is.
    editor.showLinkWizard
        = [] { return std::optional<QString>(QStringLiteral("[[datum:2026-01-01|x]]")); };
    child<QAction>(toolbar, "link")->trigger();
    EXPECT_EQ(record->toPlainText(), QStringLiteral("ProbeProbe[[datum:2026-01-01|x]]"));
    editor.showLinkWizard = [] { return std::nullopt; };
    child<QAction>(toolbar, "link")->trigger();
    EXPECT_EQ(record->toPlainText(), QStringLiteral("ProbeProbe[[datum:2026-01-01|x]]"));
    editor.reject();
}

// What is typed as the editor opens goes into the text box its tab shows: the text from the
// standard view, the summary from any other page.
TEST_F(TextsUi, TypingAsTheEditorOpensGoesIntoItsTextBox)
{
    // Mode 1 opens with the text box in front and mode 3 with the summary. In both, the stored
    // record must have the typed word in summary and text alike, whichever of the two boxes
    // received it.
    for (const int mode : { 1, 3 }) {
        SCOPED_TRACE(mode);
        mainwindow::DisplayMode = mode;
        bool shown = false;
        // Set up before newEventRecord() is called, since that call shows the editor and the
        // handler has to run and close it before the saved record can be read.
        whenShown("Record_Details", [&shown, mode](QWidget *editor) {
            shown = true;
            // A failed ASSERT returns from the function it stands in. Inside this inner lambda it
            // leaves only the typing checks, and the clicks after it still close the editor.
            // Without it, a failure would leave the editor open and the test stuck.
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
                QPlainTextEdit *box
                    = child<QPlainTextEdit>(editor, mode == 1 ? "TextRecord" : "TextSummary");
                ASSERT_NE(QApplication::focusWidget(), nullptr);
                // The keys go to whichever widget has the focus, not to the expected box, because
                // that is the very thing tested: keys sent to the box directly would arrive there
                // in any case.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zahnarzt"));
                EXPECT_EQ(box->toPlainText(), QStringLiteral("Zahnarzt"));
            }();
            click(editor, "ButtonOK");
            if (editor->isVisible())
                click(editor, "ButtonCancel");
        });
        mainwindow::newEventRecord(day("2026-03-20"), false);
        EXPECT_TRUE(shown);
        // Each pass adds a record, so the newest one is read from the end and not by a fixed
        // index.
        const CalendarRecord &saved = CalendarRecords.last();
        EXPECT_EQ(saved.Summary, QStringLiteral("Zahnarzt"));
        EXPECT_EQ(saved.Text, QStringLiteral("Zahnarzt"));
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

// The link wizard reached by a click on the toolbar, from another field: when it closes, with
// a link or without, the focus is in the text box, after the link, and typing goes on there.
TEST_F(TextsUi, TheFocusComesBackToTheTextBoxAfterTheLinkWizard)
{
    mainwindow::DisplayMode = 1;
    // Opens the wizard with the web site kind, whose address box the handler fills in.
    settings::SettingLinkWizardSelection = 4;
    Record_Details editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QPlainTextEdit *record = child<QPlainTextEdit>(&editor, "TextRecord");
    // Moves the caret behind "Probe", where the link is expected later. The click into the
    // priority field takes the focus away but must not disturb this caret.
    QTest::keyClick(record, Qt::Key_End, Qt::ControlModifier);
    // The user was at another field meanwhile.
    QLineEdit *priority = child<QLineEdit>(&editor, "TextPriority");
    QTest::mouseClick(priority, Qt::LeftButton);
    ASSERT_TRUE(priority->hasFocus());
    QToolBar *toolbar = child<QToolBar>(&editor, "Toolbar");
    // The button that the toolbar made for the action. A mouse click on it goes through the focus
    // handling of a real click, which trigger() on the action would bypass.
    QWidget *link = toolbar->widgetForAction(child<QAction>(toolbar, "link"));
    ASSERT_NE(link, nullptr);

    // First with a link, then cancelled. The passes build on each other: "!" is typed behind the
    // new link, and "?" in the second pass lands behind the "!", which gives the "!?" at the end
    // of the expected text.
    for (const bool built : { true, false }) {
        SCOPED_TRACE(built);
        bool wizardShown = false;
        whenShown("LinkWizard", [&wizardShown, built](QWidget *wizard) {
            wizardShown = true;
            ASSERT_TRUE(QTest::qWaitForWindowActive(wizard));
            if (!built) {
                QTest::mouseClick(child<QPushButton>(wizard, "ButtonCancel"), Qt::LeftButton);
                return;
            }
            QLineEdit *site = child<QLineEdit>(wizard, "TextWebSite");
            QTest::mouseClick(site, Qt::LeftButton);
            QTest::keyClicks(site, QStringLiteral("example.org"));
            QTest::mouseClick(child<QPushButton>(wizard, "ButtonOK"), Qt::LeftButton);
        });
        QTest::mouseClick(link, Qt::LeftButton);
        EXPECT_TRUE(wizardShown);
        // The editor comes to the front again, with the focus where it left it.
        QApplication::setActiveWindow(&editor);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // The text box must have the focus although the priority field had it before the first
        // click. The type of the widget found is printed, since a bare pointer would say little
        // about where the focus went.
        ASSERT_EQ(QApplication::focusWidget(), record)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        QTest::keyClicks(record, built ? QStringLiteral("!") : QStringLiteral("?"));
    }
    EXPECT_EQ(record->toPlainText(),
        QStringLiteral(
            "Probe<a href=\"http://example.org\" id='http://example.org'>example.org</a>!?"));
    editor.reject();
}

// The wizard hands its result over in LinkWizardText and LinkWizardCancelled, which outlive it,
// and stores the chosen kind in the settings. Each dialog therefore lives in a block of its own,
// and the results are read after it has gone.
TEST_F(TextsUi, TheLinkWizardDialogBuildsAndRemembersItsKind)
{
    settings::SettingLinkWizardSelection = 4;
    {
        LinkWizard wizard;
        EXPECT_TRUE(wizard.OptionTypeOfLink[4]->isChecked());
        // The wizard is never shown here, so isVisible() would be false for each frame.
        // isVisibleTo() tells whether the frame would be seen if the wizard were. Option and frame
        // of a kind share the same index.
        EXPECT_TRUE(wizard.FrameLink[4]->isVisibleTo(&wizard));
        EXPECT_FALSE(wizard.FrameLink[0]->isVisibleTo(&wizard));
        wizard.OptionTypeOfLink[5]->click();
        EXPECT_TRUE(wizard.FrameLink[5]->isVisibleTo(&wizard));
        wizard.chooseFile = [] { return std::optional<QString>(QStringLiteral("/tmp/Brief.odt")); };
        wizard.ButtonOpenFile->click();
        EXPECT_EQ(wizard.TextDescription->text(), QStringLiteral("Brief.odt"));
        wizard.ButtonOK->click();
    }
    EXPECT_FALSE(LinkWizardCancelled);
    EXPECT_EQ(LinkWizardText, QStringLiteral("[[datei:file:///tmp/Brief.odt|Brief.odt]]"));
    EXPECT_EQ(settings::SettingLinkWizardSelection, 5);
    {
        LinkWizard wizard;
        wizard.OptionTypeOfLink[0]->click();
        wizard.ButtonOK->click(); // "Kein Name!": stays open
        // True although the first wizard ended with false: an "OK" that was refused does not count
        // as a result, and a caller looking now must not use the text left over from the first
        // link.
        EXPECT_TRUE(LinkWizardCancelled);
        wizard.ButtonCancel->click();
    }
    EXPECT_TRUE(LinkWizardCancelled);
    // Still 5 although the second wizard was switched to kind 0: a kind is remembered only when
    // its link was built, not when it was merely clicked.
    EXPECT_EQ(settings::SettingLinkWizardSelection, 5);
    EXPECT_TRUE(dialogs.texts().contains(QStringLiteral("Kein Name!")));
}

// What is typed as the wizard opens goes into the box of the kind it preselects: a web
// address typed at once and Return build that link, where the keys went to the kinds.
TEST_F(TextsUi, TypingAsTheLinkWizardOpensGoesIntoTheBoxOfItsKind)
{
    // A fresh wizard for each of the six kinds, since the preselection is read from the setting as
    // it opens. The focus only has to be somewhere inside the frame of the kind, as the frames
    // hold different boxes.
    for (int kind = 0; kind < 6; ++kind) {
        settings::SettingLinkWizardSelection = qint16(kind);
        LinkWizard wizard;
        wizard.show();
        wizard.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(wizard.FrameLink[kind]->isAncestorOf(focus)) << kind;
        // Only for this kind are typing and Return followed to the end: the text must land in the
        // address box without a click, and Return must work like "OK" and close the wizard.
        if (kind == LinkWebSite) {
            QTest::keyClicks(focus, QStringLiteral("example.org/wetter"));
            QTest::keyClick(focus, Qt::Key_Return);
            EXPECT_FALSE(wizard.isVisible());
            EXPECT_FALSE(LinkWizardCancelled);
            EXPECT_TRUE(LinkWizardText.contains(QLatin1String("http://example.org/wetter")))
                << LinkWizardText.toStdString();
        }
    }
}

// Follows two appointments through one dialog: the chooser opens it with the preset time, start
// and duration are changed, "CommandNext" stores the first and "ButtonOK" the second.
TEST_F(TextsUi, TheChooserOpensTheAppointmentEntry)
{
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    // Late enough that the default hour would pass midnight. The end is cut to 23:59, so the
    // duration opens as 29 minutes and not 60.
    mainwindow::NewEntryTime = platform::TimeSerial(23, 30, 0);
    whenShown("Select_new_record_type", [](QWidget *chooser) {
        EXPECT_TRUE(child<QRadioButton>(chooser, "Option1_1")->isChecked());
        // Set up from within the chooser's handler, before the click on its "OK" opens the entry.
        // The two dialogs are open one inside the other, and chooseNewEntry() comes back after
        // both have closed.
        whenShown("Event_Input", [](QWidget *dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Termin eingeben"));
            auto *input = static_cast<Event_Input *>(dialog);
            EXPECT_EQ(input->ComboStartTime->currentText(), QStringLiteral("23:30"));
            EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("23:59"));
            EXPECT_EQ(input->ComboDuration->currentText(), QStringLiteral("29"));
            EXPECT_EQ(input->ComboCategory->currentText(), QStringLiteral("Termin"));
            EXPECT_EQ(input->colour(), 0x0000FF);
            // The duration the opening cut to fit stays the distance.
            typeInto(input->ComboStartTime, QStringLiteral("09:00"));
            EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("09:29"));
            // A changed duration moves the end and leaves the start: 09:00 and 45 minutes give
            // 09:45. Both records are later expected with these times.
            typeInto(input->ComboDuration, QStringLiteral("45"));
            EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("09:45"));
            typeInto(input->TextEvent, QStringLiteral("A"));
            // Stores the first appointment and keeps the dialog open. The text box is emptied for
            // the next one while the typed "A" goes to the top of its list; date, times and
            // category stay, so the second record differs only in its text and number.
            click(dialog, "CommandNext");
            EXPECT_EQ(input->TextEvent->currentText(), QString());
            EXPECT_EQ(input->TextEvent->itemText(0), QStringLiteral("A"));
            typeInto(input->TextEvent, QStringLiteral("B"));
            click(dialog, "ButtonOK");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    // The record from the fixture is at 1, so the two new ones are at 2 and 3, in the order in
    // which they were entered.
    ASSERT_EQ(records::upperBound(CalendarRecords), 3);
    for (int i : { 2, 3 }) {
        const CalendarRecord &r = CalendarRecords.at(i);
        EXPECT_EQ(iso(r.StartDate), QStringLiteral("2026-05-04"));
        EXPECT_EQ(r.StartTime, platform::TimeSerial(9, 0, 0));
        EXPECT_EQ(r.EndTime, platform::TimeSerial(9, 45, 0));
        EXPECT_EQ(r.Group, 2);
    }
    EXPECT_EQ(CalendarRecords.at(2).Summary, QStringLiteral("A"));
    EXPECT_EQ(CalendarRecords.at(3).Summary, QStringLiteral("B"));
    EXPECT_EQ(CalendarRecords.at(3).Id, CalendarRecords.at(2).Id + 1);
}

// A click into the middle of the start time and a whole time typed there: the appointment
// starts then, and its end follows with the duration.
TEST_F(TextsUi, AWholeTimeTypedIntoTheAppointmentsStartIsThatTime)
{
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    mainwindow::NewEntryTime = platform::TimeSerial(10, 0, 0);
    whenShown("Select_new_record_type", [](QWidget *chooser) {
        whenShown("Event_Input", [](QWidget *dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            auto *input = static_cast<Event_Input *>(dialog);
            ASSERT_EQ(input->ComboStartTime->currentText(), QStringLiteral("10:00"));
            // Position 3 in "10:00" is behind the colon, before the minutes. A whole time typed
            // there must be taken as the new time and not squeezed into the minutes; the end then
            // moves from 11:00 to 12:30, keeping the 60 minutes.
            datefieldinput::clickAt(input->ComboStartTime->lineEdit(), 3);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("11:30"));
            EXPECT_EQ(input->ComboStartTime->currentText(), QStringLiteral("11:30"));
            EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("12:30"));
            typeInto(input->TextEvent, QStringLiteral("Zahnarzt"));
            click(dialog, "ButtonOK");
            // A time refused keeps the entry open: it goes, so that the test can end.
            if (dialog->isVisible())
                click(dialog, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(2).StartTime, platform::TimeSerial(11, 30, 0));
    EXPECT_EQ(CalendarRecords.at(2).EndTime, platform::TimeSerial(12, 30, 0));
}

namespace {

// The first line of each message: a refused time's own word, before the reason.
QStringList firstLines(const QStringList &texts)
{
    // A text without a line break comes back whole, and no texts give an empty list. The tests can
    // therefore compare with an empty QStringList to say that no message appeared.
    QStringList lines;
    for (const QString &text : texts)
        lines << text.section(QStringLiteral("\r\n"), 0, 0);
    return lines;
}

// Keys typed into the appointment's start "10:00" (duration 60) from a click at a position,
// or over the whole text; what start and end show while the start box has the focus, and
// after Tab has left it.
struct StartTyping
{
    const char *name;
    int position; // -1: the whole text chosen
    const char *keys;
    const char *start;
    const char *end;
    // Must be written as two digits, a colon and two digits: the test also reads the stored
    // record's expected times from this field and the next.
    const char *startLeft;
    const char *endLeft;
    bool refused; // by Tab, with "Falsche Startzeit"
};

// GoogleTest finds this overload through the parameter's type and uses it to print the case.
// Without it a failure would list the bytes of the struct.
void PrintTo(const StartTyping &t, std::ostream *os)
{
    *os << t.name;
}

// TextsUi is an ordinary fixture, so the parameter interface is added beside it. Each case runs
// with its own SetUp and thus starts from the single stored record.
class AppointmentStart : public TextsUi, public testing::WithParamInterface<StartTyping>
{
};

} // namespace

// The end follows only a start that is a time: not one half typed, nor one that is none, which
// Tab then refuses, the start and end as they were; "OK" stores those.
TEST_P(AppointmentStart, TheEndFollowsOnlyAWholeTime)
{
    const StartTyping t = GetParam();
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    mainwindow::NewEntryTime = platform::TimeSerial(10, 0, 0);
    // The handlers may hold t by reference, because they run while chooseNewEntry() below has not
    // yet returned.
    whenShown("Select_new_record_type", [&t](QWidget *chooser) {
        whenShown("Event_Input", [&t](QWidget *dialog) {
            auto *input = static_cast<Event_Input *>(dialog);
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                QLineEdit *start = input->ComboStartTime->lineEdit();
                ASSERT_EQ(start->text(), QStringLiteral("10:00"));
                ASSERT_EQ(input->ComboEndTime->currentText(), QStringLiteral("11:00"));
                // The position -1 cannot be clicked, so the click goes to 0 and Ctrl+A then
                // selects the whole text, which the first key replaces.
                datefieldinput::clickAt(start, std::max(t.position, 0));
                if (t.position < 0)
                    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(t.keys));
                // Converted to std::string, the text is compared by content with the const char
                // pointer, and a failure prints it readably.
                EXPECT_EQ(start->text().toStdString(), t.start);
                EXPECT_EQ(input->ComboEndTime->currentText().toStdString(), t.end);
                // Leaving the box is what settles the time. A half typed one is completed, "10:7"
                // to "10:07", and the end follows now; one that is none brings the message and
                // restores the last valid start and end.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(start->text().toStdString(), t.startLeft);
                EXPECT_EQ(input->ComboEndTime->currentText().toStdString(), t.endLeft);
                // A slip said puts the user back in the box, chosen whole.
                if (t.refused) {
                    // Focus and selection may return only after the key press has been dealt with,
                    // so they are waited for. The limit only bounds a failure: the wait ends as
                    // soon as the condition holds.
                    ASSERT_TRUE(QTest::qWaitFor(
                        [start] {
                            return start->hasFocus() && start->selectedText() == start->text();
                        },
                        30000));
                }
                typeInto(input->TextEvent, QStringLiteral("Zahnarzt"));
                QTest::mouseClick(input->ButtonOK, Qt::LeftButton);
            }();
            if (dialog->isVisible())
                click(dialog, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    EXPECT_EQ(firstLines(dialogs.texts()),
        t.refused ? QStringList { QStringLiteral("Falsche Startzeit") } : QStringList());
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    // Reads "10:07" as its first two characters, 10, and everything after the colon, 07. This only
    // works with two digit hours, which the expected texts have even where the typed one did not.
    const auto time = [](const char *text) {
        return platform::TimeSerial(QByteArray(text, 2).toInt(), QByteArray(text + 3).toInt(), 0);
    };
    EXPECT_EQ(CalendarRecords.at(2).StartTime, time(t.startLeft));
    EXPECT_EQ(CalendarRecords.at(2).EndTime, time(t.endLeft));
}

// To read a row, take the minute half typed: "7" at position 3 makes the start "10:7" while the
// end stays 11:00; Tab turns them into 10:07 and 11:07. A whole time moves the end while it is
// typed. "8:30" has only one digit for the hour, so its end waits for Tab.
INSTANTIATE_TEST_SUITE_P(Typings, AppointmentStart,
    testing::Values(StartTyping { "an hour that is none", 0, "25:00", "25:00", "11:00", "10:00",
                        "11:00", true },
        StartTyping { "a minute that is none", 3, "75", "10:75", "11:00", "10:00", "11:00", true },
        // "10:00" typed on the way moved the end; the start refused takes that back.
        StartTyping { "a time with a letter behind it", -1, "12:00x", "12:00x", "13:00", "10:00",
            "11:00", true },
        StartTyping {
            "a time with seconds", -1, "12:00:30", "12:00:30", "13:00", "10:00", "11:00", true },
        StartTyping { "an hour half typed", 0, "2", "2:00", "11:00", "02:00", "03:00", false },
        StartTyping { "a minute half typed", 3, "7", "10:7", "11:00", "10:07", "11:07", false },
        StartTyping { "a whole time", 3, "11:30", "11:30", "12:30", "11:30", "12:30", false },
        StartTyping { "a time in another form over the whole text", -1, "8:30", "8:30", "11:00",
            "08:30", "09:30", false }));

namespace {

// Keys typed into the appointment's end "11:00" (start 10:00, duration 60) from a click at a
// position, or over the whole text; what end and duration show while the end box has the
// focus, and after Tab has left it.
struct EndTyping
{
    const char *name;
    int position; // -1: the whole text chosen
    const char *keys;
    const char *end;
    const char *duration;
    // Stored as the record's end, and therefore written with two digits on both sides of the
    // colon; the test cuts it up by position.
    const char *endLeft;
    const char *durationLeft;
    bool refused; // by Tab, with "Falsche Endzeit"
};

void PrintTo(const EndTyping &t, std::ostream *os)
{
    *os << t.name;
}

class AppointmentEnd : public TextsUi, public testing::WithParamInterface<EndTyping>
{
};

} // namespace

// The duration follows only an end that is a time: not one half typed ("11:7" of "11:75"),
// nor one that is none, which is said when the box is left, the end and duration as they were;
// it was put back to the end "11:07" taken from its half typed minute, and stored so.
TEST_P(AppointmentEnd, TheDurationFollowsOnlyAWholeTime)
{
    const EndTyping t = GetParam();
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    mainwindow::NewEntryTime = platform::TimeSerial(10, 0, 0);
    settings::SettingDefaultDuration = 60;
    whenShown("Select_new_record_type", [&t](QWidget *chooser) {
        whenShown("Event_Input", [&t](QWidget *dialog) {
            auto *input = static_cast<Event_Input *>(dialog);
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                QLineEdit *end = input->ComboEndTime->lineEdit();
                ASSERT_EQ(end->text(), QStringLiteral("11:00"));
                ASSERT_EQ(input->ComboDuration->currentText(), QStringLiteral("60"));
                datefieldinput::clickAt(end, std::max(t.position, 0));
                if (t.position < 0)
                    QTest::keyClick(end, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(t.keys));
                EXPECT_EQ(end->text().toStdString(), t.end);
                EXPECT_EQ(input->ComboDuration->currentText().toStdString(), t.duration);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(end->text().toStdString(), t.endLeft);
                EXPECT_EQ(input->ComboDuration->currentText().toStdString(), t.durationLeft);
                // Changing the end must stretch or shrink the appointment, not move it, whether
                // the new end was accepted or refused.
                EXPECT_EQ(input->ComboStartTime->currentText(), QStringLiteral("10:00"));
                if (t.refused) {
                    ASSERT_TRUE(QTest::qWaitFor(
                        [end] { return end->hasFocus() && end->selectedText() == end->text(); },
                        30000));
                }
                typeInto(input->TextEvent, QStringLiteral("Zahnarzt"));
                QTest::mouseClick(input->ButtonOK, Qt::LeftButton);
            }();
            if (dialog->isVisible())
                click(dialog, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    EXPECT_EQ(firstLines(dialogs.texts()),
        t.refused ? QStringList { QStringLiteral("Falsche Endzeit") } : QStringList());
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(2).StartTime, platform::TimeSerial(10, 0, 0));
    EXPECT_EQ(CalendarRecords.at(2).EndTime,
        platform::TimeSerial(
            QByteArray(t.endLeft, 2).toInt(), QByteArray(t.endLeft + 3).toInt(), 0));
}

// The expected durations count from the start 10:00: 11:07 gives 67, 11:30 gives 90 and 12:05
// gives 125 minutes. "11:30" is complete as typed and changes the duration at once, whereas "12:5"
// still shows 60 until Tab has made it "12:05".
INSTANTIATE_TEST_SUITE_P(Typings, AppointmentEnd,
    testing::Values(
        EndTyping { "an hour that is none", 0, "25:00", "25:00", "60", "11:00", "60", true },
        EndTyping { "a minute that is none", 3, "75", "11:75", "60", "11:00", "60", true },
        // "12:00" typed on the way moved the duration; the end refused takes that back.
        EndTyping {
            "a time with a letter behind it", -1, "12:00x", "12:00x", "120", "11:00", "60", true },
        EndTyping { "a minute half typed", 3, "7", "11:7", "60", "11:07", "67", false },
        EndTyping { "a whole time", 3, "30", "11:30", "90", "11:30", "90", false },
        EndTyping { "a time in another form over the whole text", -1, "12:5", "12:5", "60", "12:05",
            "125", false }));

// A duration that is none ("120x") is said as its box is left by Tab: the end that followed
// the "120" typed on the way went with it unsaid, and was stored so.
TEST_F(TextsUi, AppointmentDurationRefusedPutsTheEndBack)
{
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    mainwindow::NewEntryTime = platform::TimeSerial(10, 0, 0);
    settings::SettingDefaultDuration = 60;
    whenShown("Select_new_record_type", [this](QWidget *chooser) {
        whenShown("Event_Input", [this](QWidget *dialog) {
            auto *input = static_cast<Event_Input *>(dialog);
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                QLineEdit *duration = input->ComboDuration->lineEdit();
                QTest::mouseClick(duration, Qt::LeftButton);
                QTest::keyClick(duration, Qt::Key_A, Qt::ControlModifier);
                // The end follows the valid "120" to 12:00. The "x" makes the entry invalid but
                // does not yet take the end back; that happens when Tab leaves the box, where end
                // and duration return to 11:00 and 60.
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120x"));
                EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("12:00"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(dialogs.texts(),
                    QStringList(settings::rangeMessage(settings::AppointmentMinutes)));
                // The one expected message is removed here, so that the check after the dialog can
                // demand an empty list and notice any further message, such as one from "OK".
                dialogs.clear();
                EXPECT_EQ(input->ComboStartTime->currentText(), QStringLiteral("10:00"));
                EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("11:00"));
                EXPECT_EQ(duration->text(), QStringLiteral("60"));
                ASSERT_TRUE(QTest::qWaitFor(
                    [duration] {
                        return duration->hasFocus()
                            && duration->selectedText() == QLatin1String("60");
                    },
                    30000));
                typeInto(input->TextEvent, QStringLiteral("Zahnarzt"));
                QTest::mouseClick(input->ButtonOK, Qt::LeftButton);
            }();
            if (dialog->isVisible())
                click(dialog, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    EXPECT_EQ(CalendarRecords.at(2).StartTime, platform::TimeSerial(10, 0, 0));
    EXPECT_EQ(CalendarRecords.at(2).EndTime, platform::TimeSerial(11, 0, 0));
}

namespace {

// The values index the array of names in PrintTo below, so both have to be kept in the same order.
enum class Leaving { Return, ClickOnOk, ClickOnNext };

// A start or end that is no time, typed twice in a row and each time left the case's way.
struct RefusedTime
{
    // The object name of the combo box. It is used to find the box in the dialog and, at the end
    // of the test, to decide which times the record must have.
    const char *box;
    const char *typed;
    const char *message;
    const char *kept; // what the box shows after the message
    const char *accepted; // then typed and stored
    Leaving leaving;
};

void PrintTo(const RefusedTime &r, std::ostream *os)
{
    static const char *ways[] = { "Return", "a click on OK", "a click on Nächster" };
    *os << '"' << r.typed << "\" in " << r.box << ", then " << ways[int(r.leaving)];
}

class AppointmentRefusedTime : public TextsUi, public testing::WithParamInterface<RefusedTime>
{
};

} // namespace

// After "Falsche Startzeit" or "Falsche Endzeit" the entry stays open with the focus back in
// the box, which shows the time it held last, chosen whole, as in the record editor: the box
// kept "25:00" and the focus stayed on "OK", so that what was typed next went nowhere. A
// second slip is met alike, and the time typed then is stored.
TEST_P(AppointmentRefusedTime, IsMetWithTheFocusBackInTheBox)
{
    const RefusedTime r = GetParam();
    settings::SettingEventEntrySelect = 2;
    mainwindow::NewEntryDate = day("2026-05-04");
    mainwindow::NewEntryTime = platform::TimeSerial(10, 0, 0);
    whenShown("Select_new_record_type", [this, &r](QWidget *chooser) {
        whenShown("Event_Input", [this, &r](QWidget *dialog) {
            auto *input = static_cast<Event_Input *>(dialog);
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
                // The appointment gets its text first, so that the time is all the dialog has left
                // to object to.
                QTest::keyClicks(input->TextEvent->lineEdit(), QStringLiteral("Zahnarzt"));
                QLineEdit *box = child<QComboBox>(dialog, r.box)->lineEdit();
                QTest::mouseClick(box, Qt::LeftButton);
                ASSERT_TRUE(box->hasFocus());
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                // Only the first attempt is prepared by the click and Ctrl+A above. The second
                // types straight away and thus depends on the refusal having returned the focus
                // with the whole text selected; otherwise its keys would be added to the old time
                // or go elsewhere.
                for (int attempt = 1; attempt <= 2; ++attempt) {
                    SCOPED_TRACE(attempt);
                    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.typed));
                    ASSERT_EQ(box->text().toStdString(), r.typed);
                    if (r.leaving == Leaving::Return)
                        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                    else
                        QTest::mouseClick(
                            r.leaving == Leaving::ClickOnOk ? input->ButtonOK : input->CommandNext,
                            Qt::LeftButton);
                    ASSERT_TRUE(dialog->isVisible());
                    // Exactly one message each time: leaving the box by a click on a button must
                    // not report the slip once for the lost focus and again for the button. The
                    // messages contain German quotation marks and are read as UTF-8.
                    EXPECT_EQ(dialogs.texts(), QStringList(QString::fromUtf8(r.message)));
                    dialogs.clear();
                    EXPECT_EQ(box->text().toStdString(), r.kept);
                    // Nothing the slip made on its way stays: the end followed "12:00" of
                    // "12:00x" and was kept so, and the next Return stored the start 12:00.
                    EXPECT_EQ(input->ComboStartTime->currentText(), QStringLiteral("10:00"));
                    EXPECT_EQ(input->ComboEndTime->currentText(), QStringLiteral("11:00"));
                    EXPECT_EQ(input->ComboDuration->currentText(), QStringLiteral("60"));
                    ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 30000));
                    ASSERT_TRUE(QTest::qWaitFor(
                        [box, &r] { return box->selectedText() == QLatin1String(r.kept); }, 30000))
                        << box->selectedText().toStdString();
                    // A refused time stores nothing, by "Next" as little as by "OK" or Return: the
                    // fixture's record is still the only one.
                    EXPECT_EQ(records::upperBound(CalendarRecords), 1);
                }
                // Typed over the selection left by the second refusal. This Return must store the
                // appointment and close the dialog.
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(r.accepted));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_FALSE(dialog->isVisible());
            }();
            if (dialog->isVisible())
                click(dialog, "ButtonCancel");
        });
        click(chooser, "ButtonOK");
    });
    EXPECT_TRUE(chooseNewEntry());
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    // A new start moves the end along: 09:30 with the 60 minutes gives 10:30. A new end leaves the
    // start alone: 10:00 to 12:30.
    const bool start = QLatin1String(r.box) == u"ComboStartTime";
    EXPECT_EQ(CalendarRecords.at(2).StartTime,
        start ? platform::TimeSerial(9, 30, 0) : platform::TimeSerial(10, 0, 0));
    EXPECT_EQ(CalendarRecords.at(2).EndTime,
        start ? platform::TimeSerial(10, 30, 0) : platform::TimeSerial(12, 30, 0));
}

// The message depends on what is wrong: an hour above 23, a minute above 59, seconds that were
// added, or a text that is no time. The kept value is always the box's opening one, also for
// "12:00x", where a valid 12:00 was passed on the way.
INSTANTIATE_TEST_SUITE_P(Slips, AppointmentRefusedTime,
    testing::Values(RefusedTime { "ComboStartTime", "25:00",
                        "Falsche Startzeit"
                        "\r\nDie Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.",
                        "10:00", "09:30", Leaving::ClickOnOk },
        RefusedTime { "ComboStartTime", "10:75",
            "Falsche Startzeit"
            "\r\nDie Uhrzeit 10:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            "10:00", "09:30", Leaving::Return },
        RefusedTime { "ComboEndTime", "25:00",
            "Falsche Endzeit"
            "\r\nDie Uhrzeit 25:00 gibt es nicht. Die Stunden gehen nur von 00 bis 23.",
            "11:00", "12:30", Leaving::ClickOnNext },
        RefusedTime { "ComboEndTime", "11:75",
            "Falsche Endzeit"
            "\r\nDie Uhrzeit 11:75 gibt es nicht. Die Minuten gehen nur von 00 bis 59.",
            "11:00", "12:30", Leaving::Return },
        RefusedTime { "ComboStartTime", "12:00x",
            "Falsche Startzeit\r\n„12:00x“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 "
            "eingeben.",
            "10:00", "09:30", Leaving::Return },
        RefusedTime { "ComboStartTime", "12:00:30",
            "Falsche Startzeit\r\nDie Uhrzeit 12:00:30 hat Sekunden. Hier wird sie nur mit "
            "Stunden und Minuten eingegeben, zum Beispiel 12:00.",
            "10:00", "09:30", Leaving::ClickOnOk },
        RefusedTime { "ComboEndTime", "12:00x",
            "Falsche Endzeit\r\n„12:00x“ ist keine Uhrzeit. Bitte eine Uhrzeit wie 07:30 "
            "eingeben.",
            "11:00", "12:30", Leaving::ClickOnNext }));

// Runs the commands one after another on the same list of records, so each part builds on the
// upper bound the one before it left: 2 after the birthday, 3 after the task, and still 3 at the
// end.
TEST_F(TextsUi, MenuCommandsAndTrayOpenTheirEntries)
{
    // "Geburtstage eingeben" presets the navigation calendar's day.
    whenShown("Birthday_Input", [](QWidget *dialog) {
        auto *input = static_cast<Birthday_Input *>(dialog);
        EXPECT_EQ(input->DTPicker1->date(), QDate(2026, 4, 2));
        EXPECT_EQ(input->ComboCategory->currentText(), QStringLiteral("Geburtstag"));
        input->TextName->setText(QStringLiteral("Anna"));
        input->TextSurname->setText(QStringLiteral("Muster"));
        input->CheckAge->setChecked(true);
        // Stores the birthday and empties the name for the next one. The date goes back to today
        // rather than to the preset day, while the choice about the age stays. The cancel that
        // follows gives up only the second, empty entry, so one record has been added.
        click(dialog, "CommandNext");
        EXPECT_EQ(input->TextName->text(), QString());
        EXPECT_EQ(input->DTPicker1->date(), QDate(2026, 3, 14)); // today
        EXPECT_TRUE(input->CheckAge->isChecked());
        click(dialog, "ButtonCancel");
    });
    mainwindow::runCommand(QStringLiteral("Edit_Birthday"));
    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    // First name and surname, joined by a blank, take the place of %1 in the pattern from the
    // fixture.
    EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("Anna Muster hat Geburtstag"));
    EXPECT_EQ(iso(CalendarRecords.at(2).StartDate), QStringLiteral("2026-04-02"));
    EXPECT_FALSE(NewAddressIsBirthday);

    whenShown("ToDo_Input", [](QWidget *dialog) {
        auto *input = static_cast<ToDo_Input *>(dialog);
        EXPECT_EQ(input->ComboCategory->currentText(), QStringLiteral("Sonstiges"));
        input->TextEvent->setText(QStringLiteral("Steuer"));
        input->ComboPriority->setEditText(QStringLiteral("3"));
        click(dialog, "ButtonOK");
    });
    mainwindow::runCommand(QStringLiteral("Edit_Todo"));
    ASSERT_EQ(records::upperBound(CalendarRecords), 3);
    EXPECT_EQ(CalendarRecords.at(3).RecurrenceKind, QStringLiteral("todo"));
    EXPECT_EQ(CalendarRecords.at(3).Priority, 3);

    // As an address: the address book's command runs, with the birthday preset flag set.
    settings::SettingBirthdayAsAddress = 1;
    bool flagged = false;
    // The address command is replaced by a probe that notes the flag at the moment it runs.
    // Reading the flag afterwards would not do, as it has to be down again by then, so that an
    // address added later is not taken for a birthday.
    mainwindow::registerCommand(
        QStringLiteral("AddAddress"), [&flagged] { flagged = NewAddressIsBirthday; });
    mainwindow::trayCommands().newBirthday();
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(NewAddressIsBirthday);
    // The probe refers to a local variable of this test. It is replaced by an empty function
    // before that variable goes out of scope, or a later run of the command would write to it.
    mainwindow::registerCommand(QStringLiteral("AddAddress"), {});

    whenShown("Event_Input", [](QWidget *dialog) { click(dialog, "ButtonCancel"); });
    mainwindow::runCommand(QStringLiteral("Edit_Event"));
    // The command sets the preset date and time even though the entry was cancelled, while the
    // number of records stays as it was.
    EXPECT_EQ(iso(mainwindow::NewEntryDate), QStringLiteral("2026-04-02"));
    EXPECT_EQ(mainwindow::NewEntryTime, platform::TimeSerial(9, 30, 0));
    EXPECT_EQ(records::upperBound(CalendarRecords), 3);
}
