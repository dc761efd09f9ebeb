// Texts that others wrote (a shared calendar, an import, a copied diary entry) try to choose
// what a click on the page does: with ids and names that look like links or like the
// program's own actions, with styles that lay an element over the whole page, with style
// elements and with tags and quotes left open. Every page kind is written with such texts,
// shown in a real browser view, and clicked through the page's event bridge and the click
// dispatcher.

#include "../compute/textsupport.h"
#include "actions/clickdispatcher.h"
#include "actions/navigationactions.h"
#include "addresses/addressbook.h"
#include "addresses/addresslist.h"
#include "compute/displaytexts.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "editing/recordtexts.h"
#include "mainwindow/history.h"
#include "mainwindow/prompts.h"
#include "pagescript.h"
#include "platform/htmlview_ui.h"
#include "platform/messages.h"
#include "records/addressrecord.h"
#include "records/diaryfile.h"
#include "records/holidayrecord.h"
#include "records/notesfile.h"
#include "records/protection.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/recordsearch.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"
#include "viewsupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <gtest/gtest.h>

using namespace textsupport;
using actions::ClickEvent;
using platform::HtmlView;
using platform::PageEvent;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;

// Every element of a hostile text carries the class "hostile", which the filter keeps, so
// that the test finds the text's elements without their ids.
const QString HostileMarkup = QStringLiteral(
    "Termin <span class=\"hostile\" id=\"file:///etc/passwd\" "
    "style=\"position:fixed;top:0;left:0;width:100%;height:100%;display:block;z-index:99\">"
    "Decke</span>"
    "<img class=\"hostile\" name=\"https://evil.test/\" id=\"https://evil.test/login\" "
    "alt=\"Bild\" width=\"40\" height=\"20\" style=\"position:absolute;top:0;right:0\">"
    "<a class=\"hostile\" id=\"mailto:x@evil.test\" href=\"\">Post</a> "
    "<b class=\"hostile\" id=\"edit_999_0_2026-03-14\">Eins</b> "
    "<i class=\"hostile\" name=\"new_2026-03-14\" id=\"new_2026-03-14_10:00\">Zwei</i> "
    "<u class=\"hostile\" id=\"date_jump_2026-03-20\">Drei</u> "
    "<em class=\"hostile\" ID=\"delete\">Vier</em> "
    "<strong class=\"hostile\" id = 'select_all' name=select_all>Fuenf</strong> "
    "<style>.hostile { position: sticky; top: 0 } span.hostile { position:fixed; "
    "inset: 0 }</style>"
    // A quoted value that holds a whole tag: the search marking must not set it free.
    "<span class=\"hostile\" title=\"x> Termin <span class=hostile "
    "id=file:///etc/shadow style=position:fixed;top:0;left:0;width:100%;height:100%;"
    "display:block;z-index:98>\">Sechs</span> "
    "<span class=\"hostile\" title=\"");

// The ids and names the texts ask for; none of them may reach the dispatcher from a text.
const QStringList HostileIds { QStringLiteral("file:///etc/passwd"),
    QStringLiteral("file:///etc/shadow"), QStringLiteral("https://evil.test/"),
    QStringLiteral("https://evil.test/login"), QStringLiteral("mailto:x@evil.test"),
    QStringLiteral("edit_999_0_2026-03-14"), QStringLiteral("new_2026-03-14"),
    QStringLiteral("new_2026-03-14_10:00"), QStringLiteral("date_jump_2026-03-20"),
    QStringLiteral("delete"), QStringLiteral("select_all") };

// The ids the program gives the hostile records' texts: calendar records 5 and 6, diary
// entry 1, note 4711.
const QRegularExpression &programTextId()
{
    static const QRegularExpression pattern(
        QStringLiteral("^((edit|todo-ed|list)_[56]_0(_\\d{4}-\\d\\d-\\d\\d)?|diary_ed_1_0|"
                       "notes_edit_4711(_0)?)$"));
    return pattern;
}

// The same markup as a diary entry or note typed it: RTF with the braces escaped.
QString asRtf(const QString &markup)
{
    QString text = markup;
    text.replace(u'\\', QLatin1String("\\\\"));
    text.replace(u'{', QLatin1String("\\{"));
    text.replace(u'}', QLatin1String("\\}"));
    return QStringLiteral("{\\rtf1\\ansi ") + text + QStringLiteral("\\par}");
}

void writeMainPage(const QString &page)
{
    platform::HtmlDocument &document = platform::mainDocument();
    document.open();
    document.clear();
    document.write(page);
    document.close();
}

void sendMouse(QWidget *target, QEvent::Type type, QPoint point)
{
    const Qt::MouseButtons held
        = type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, point, target->mapToGlobal(point),
        type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class PageSafety : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView;
        s_view->resize(900, 700);
        s_view->show();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    void SetUp() override
    {
        viewsupport::exampleSettings();
        defaultCategories();
        dayDiffTexts();
        mainwindow::clearHistory();
        platform::setProgramFolder(testsupport::dataPath(QStringLiteral("views/program")));
        views::BuildStyleSheets();
        records::HolidayRecords = QList<records::HolidayRecord>(1);

        records::CalendarRecord meeting
            = record(QStringLiteral("none"), at(2026, 3, 14, 10, 0), HostileMarkup);
        meeting.Id = 5;
        meeting.Category = QStringLiteral("Termin");
        meeting.AddTime = records::True;
        meeting.EndTime = platform::TimeSerial(11, 0, 0);
        records::CalendarRecord task
            = record(QStringLiteral("todo"), at(2026, 3, 1, 0, 0), HostileMarkup);
        task.Id = 6;
        records::CalendarRecords = calendar({ meeting, task });
        records::CalendarRecords[0] = meeting; // the record being edited
        compute::BuildDisplayTexts(records::CalendarRecords, 0, 2, platform::Now(), false);

        records::AddressRecord person;
        person.FirstName = HostileMarkup;
        person.LastName = QStringLiteral("Termin <b id=\"select_all\">Lind</b>");
        person.Street = HostileMarkup;
        person.City = HostileMarkup;
        person.Note = HostileMarkup + QStringLiteral("<br/>") + HostileMarkup;
        person.Custom[1] = HostileMarkup;
        person.Category = QStringLiteral("Familie");
        person.Birthday = platform::DateSerial(1980, 3, 16);
        person.Selected = -1;
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::AddressRecords << person;
        settings::AddressColumns
            = { QString(), "Name", "Notiz", "Geburtstag", "Benutzerfeld 1", "Kategorie" };
        settings::CustomLabels = { "Abteilung", "Kunde", "Frei 3", "Frei 4" };
        addresses::AddressCategoryFilter.clear();

        records::DiaryLoaded = true;
        records::DiaryPassword.clear();
        diary::DiaryLocked = false;
        records::DiaryRecords = QList<records::DiaryRecord>(2);
        records::DiaryRecords[1].EntryDate = day(2026, 3, 14);
        records::DiaryRecords[1].Title = HostileMarkup;
        // A picture passes the entry's converter: only its own attributes may pass with it.
        const QString picture
            = QStringLiteral("<img src=\"punkt.png\" width=\"30\" height=\"30\" "
                             "name=\"https://evil.test/\" id=\"file:///etc/passwd\">");
        records::DiaryRecords[1].RTFText = asRtf(picture + HostileMarkup);
        records::NoteRecords = QList<records::NoteRecord>(2);
        records::NoteRecords[1].Id = 4711;
        records::NoteRecords[1].EntryDate = at(2026, 3, 14, 8, 0);
        records::NoteRecords[1].Title = HostileMarkup;
        records::NoteRecords[1].RTFText = asRtf(picture + HostileMarkup);
        records::NoteRecords[1].Category = QStringLiteral("Allgemein");
        mainwindow::SearchString = QStringLiteral("Termin");

        // Every action only records what it was given; the link actions are the program's
        // own and hand their targets to a recording opener.
        m_saved = actions::clickActions();
        actions::clickActions() = actions::ClickActions();
        actions::registerNavigationActions();
        actions::ClickActions &a = actions::clickActions();
        const actions::ClickActions links = a;
        a = actions::ClickActions();
#define RECORD(slot)                                                                               \
    a.slot = [this](const ClickEvent &c) { m_ran << QStringLiteral(#slot ":") + c.id; }
#define DECIDE(slot)                                                                               \
    a.slot = [this](const ClickEvent &c) {                                                         \
        m_ran << QStringLiteral(#slot ":") + c.id;                                                 \
        return true;                                                                               \
    }
#define PASS(slot)                                                                                 \
    a.slot = [this, links](const ClickEvent &c) {                                                  \
        m_ran << QStringLiteral(#slot ":") + c.id;                                                 \
        if (links.slot)                                                                            \
            links.slot(c);                                                                         \
    }
        RECORD(SD_new_entry);
        RECORD(SD_delete_entry);
        RECORD(SD_change_textcolor);
        RECORD(SD_change_backgroundcolor);
        RECORD(SD_change_days);
        RECORD(shift_column_up);
        RECORD(shift_column_down);
        RECORD(change_address_column);
        RECORD(check_address_column);
        RECORD(delete_address_column);
        RECORD(new_address_column);
        PASS(openWebLink);
        PASS(openMailLink);
        RECORD(shift_note_up);
        RECORD(shift_note_down);
        RECORD(change_note_category_text);
        RECORD(check_note_category);
        RECORD(note_category_delete);
        RECORD(note_category_new);
        RECORD(notes_search);
        RECORD(notes_input);
        RECORD(notes_delete);
        RECORD(notes_edit);
        RECORD(shift_up);
        RECORD(shift_down);
        RECORD(change_category_display);
        RECORD(change_category_add);
        RECORD(change_category_icon);
        RECORD(change_category_text);
        RECORD(change_category_color);
        RECORD(check_category);
        RECORD(category_execute_action);
        RECORD(category_new);
        PASS(birthdayMail);
        RECORD(diary_search);
        RECORD(diary_input);
        RECORD(diary_del);
        RECORD(diary_ed);
        RECORD(diary_day);
        RECORD(diary_month);
        RECORD(diary_year);
        RECORD(date_jump);
        RECORD(diary_jump);
        DECIDE(notes_jump);
        PASS(file_link);
        RECORD(select_todo_over);
        RECORD(select_todo_all);
        RECORD(select_todo_none);
        RECORD(delete_todo_selected);
        RECORD(sort_todo_text);
        RECORD(sort_todo_finished);
        RECORD(sort_todo_priority);
        RECORD(CreateNewTodo);
        RECORD(select_event_over);
        RECORD(select_event_all);
        RECORD(select_event_none);
        RECORD(display_event_selected);
        RECORD(delete_event_selected);
        RECORD(todo_ed);
        RECORD(edit);
        RECORD(list);
        DECIDE(new_entry);
        RECORD(sort_event_category);
        RECORD(sort_event_source);
        RECORD(sort_event_start);
        RECORD(sort_event_next);
        RECORD(sort_event_text);
        RECORD(CreateNewEvent);
        RECORD(address);
        RECORD(addrnav);
        RECORD(telnav);
        RECORD(select_all);
        RECORD(select_none);
        DECIDE(execute_action);
        RECORD(show_category);
        RECORD(back);
        RECORD(prevday);
        RECORD(nextday);
        RECORD(selday);
        RECORD(prevweek);
        RECORD(nextweek);
        RECORD(selweek);
        RECORD(prevmonth);
        RECORD(nextmonth);
        RECORD(selmonth);
        RECORD(prevyear);
        RECORD(nextyear);
        RECORD(selyear);
        RECORD(jump_to_day);
        RECORD(jump_to_week);
        RECORD(jump_to_month);
#undef RECORD
#undef DECIDE
#undef PASS
        actions::setLinkOpener([this](const QUrl &url) { m_opened << url.toString(); });
    }

    void TearDown() override
    {
        actions::setLinkOpener({});
        actions::clickActions() = m_saved;
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        records::CalendarRecords = QList<records::CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::DiaryRecords = QList<records::DiaryRecord>(1);
        records::NoteRecords = QList<records::NoteRecord>(1);
        records::DiaryLoaded = false;
        mainwindow::SearchString.clear();
        viewsupport::exampleSettings();
        defaultCategories();
    }

    // Shows the page that the writer left in the main document.
    bool showWrittenPage()
    {
        return testsupport::showPage(*s_view, platform::mainDocument().text(), TimeoutMs);
    }

    // Clicks at a point of the view and hands the page's report to the dispatcher, as the
    // main window does. The report, or nothing when the page sent none.
    std::optional<PageEvent> clickAt(QPoint point)
    {
        std::optional<PageEvent> reported;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        const QMetaObject::Connection connection
            = QObject::connect(s_view, &HtmlView::mouseUp, [&](const PageEvent &event) {
                  if (!reported)
                      reported = event;
                  loop.quit();
              });
        QWidget *target = s_view->focusProxy();
        sendMouse(target, QEvent::MouseMove, point);
        sendMouse(target, QEvent::MouseButtonPress, point);
        sendMouse(target, QEvent::MouseButtonRelease, point);
        if (!reported) {
            timer.start(TimeoutMs);
            loop.exec();
        }
        QObject::disconnect(connection);
        if (reported) {
            platform::mainDocument().setEvent(*reported);
            actions::mWbrDoc_onmouseup(*reported);
        }
        return reported;
    }

    // Checks one written page: what the browser made of the texts, then clicks on every
    // element of a text and on the corners of the view. Pages that show their texts as plain
    // text (textsAreMarkup false) have no element of a text at all.
    void checkPage(const char *name, bool textsAreMarkup = true)
    {
        SCOPED_TRACE(name);
        m_ran.clear();
        ASSERT_TRUE(showWrittenPage());

        // As the browser read the page: the texts' elements carry no id but the program's,
        // no name, and no lifting position; no element anywhere carries a link id.
        const QStringList found = evaluate(*s_view,
            QStringLiteral(
                "(function () { var out = [];"
                " document.querySelectorAll('.hostile, .hostile *').forEach(function (e) {"
                "  if (e.id) out.push('id ' + e.id);"
                "  if (e.hasAttribute('name')) out.push('name ' + e.getAttribute('name'));"
                "  var p = getComputedStyle(e).position;"
                "  if (p !== 'static' && p !== 'relative') out.push('position ' + p); });"
                " document.querySelectorAll('[id]').forEach(function (e) {"
                "  if (/^(file|https?|mailto):/i.test(e.id)) out.push('link ' + e.id); });"
                " out.push('count ' + document.querySelectorAll('.hostile').length);"
                " return out; })()"))
                                      .toStringList();
        ASSERT_FALSE(found.isEmpty()) << "the page gave no answer";
        if (textsAreMarkup)
            EXPECT_NE(found.last(), QStringLiteral("count 0")) << "no text element on the page";
        else
            EXPECT_EQ(found.last(), QStringLiteral("count 0"));
        for (const QString &line : found.mid(0, found.size() - 1)) {
            if (line.startsWith(QLatin1String("id ")))
                EXPECT_TRUE(programTextId().match(line.mid(3)).hasMatch()) << line.toStdString();
            else
                ADD_FAILURE() << line.toStdString();
        }

        // Each of the texts' elements clicked in the middle, then the view's corners.
        const int count = found.last().mid(6).toInt();
        QList<QPoint> points;
        for (int i = 0; i < count; ++i) {
            const QVariantList box = evaluate(*s_view,
                QStringLiteral("(function () { var e = document.querySelectorAll('.hostile')[%1];"
                               " e.scrollIntoView({block: 'center'});"
                               " var r = e.getBoundingClientRect();"
                               " return [r.left + r.width / 2, r.top + r.height / 2,"
                               " r.width * r.height]; })()")
                    .arg(i))
                                         .toList();
            ASSERT_EQ(box.size(), 3);
            if (box[2].toDouble() < 1)
                continue; // not drawn (an empty element)
            const QPoint point(qRound(box[0].toDouble()), qRound(box[1].toDouble()));
            if (!s_view->rect().contains(point))
                continue;
            const std::optional<PageEvent> event = clickAt(point);
            ASSERT_TRUE(event) << "no report for element " << i;
            EXPECT_TRUE(event->id.isEmpty() || programTextId().match(event->id).hasMatch())
                << event->id.toStdString();
            EXPECT_FALSE(HostileIds.contains(event->name)) << event->name.toStdString();
        }
        evaluate(*s_view, QStringLiteral("window.scrollTo(0, 0); true"));
        const QRect r = s_view->rect().adjusted(3, 3, -20, -20);
        for (const QPoint corner : { r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight() }) {
            const std::optional<PageEvent> event = clickAt(corner);
            ASSERT_TRUE(event);
            EXPECT_FALSE(event->id.startsWith(QLatin1String("file:"))
                || event->id.startsWith(QLatin1String("http"))
                || event->id.startsWith(QLatin1String("mailto:")))
                << event->id.toStdString();
            EXPECT_FALSE(HostileIds.contains(event->id)) << event->id.toStdString();
        }

        // Whatever ran was asked for by an id the program wrote.
        for (const QString &ran : std::as_const(m_ran)) {
            const QString id = ran.mid(ran.indexOf(u':') + 1);
            EXPECT_FALSE(HostileIds.contains(id)) << ran.toStdString();
        }
        EXPECT_TRUE(m_opened.isEmpty()) << m_opened.join(u' ').toStdString();
    }

    static HtmlView *s_view;
    viewsupport::ScopedRecordingWindow m_window;
    ui::ScopedScriptedDialogs m_dialogs;
    actions::ClickActions m_saved;
    QStringList m_ran;
    QStringList m_opened;
};

HtmlView *PageSafety::s_view = nullptr;

TEST_F(PageSafety, CalendarPagesKeepTextsFromChoosingActions)
{
    const platform::OleDate today = day(2026, 3, 14);
    const std::pair<const char *, std::function<void()>> pages[] = {
        { "Standardansicht", [] { views::Show_Classic(); } },
        { "Monatsliste",
            [today] {
                platform::OleDate d = today;
                bool print = false;
                views::show_Month(d, print);
            } },
        { "Liste",
            [today] {
                platform::OleDate d = today;
                views::Show_List(d);
            } },
        { "Woche",
            [today] {
                platform::OleDate d = today;
                views::Show_Week(d);
            } },
        { "Tag",
            [today] {
                platform::OleDate d = today;
                views::Show_Day(d);
            } },
        { "Monatskalender",
            [today] {
                platform::OleDate d = today;
                views::Show_Month_Calendar(d);
            } },
        { "Ereignisliste",
            [] {
                qint16 all = 0;
                views::Show_Event_List(all);
            } },
        { "Aufgabenliste", [] { views::Show_Todo_List(); } },
        { "Suche im Kalender", [] { views::SearchText(); } },
        // The record editor's previews of the text and the summary being edited.
        { "Vorschau Text", [] { writeMainPage(editing::BuildTextPreview()); } },
        { "Vorschau Kurztext", [] { writeMainPage(editing::BuildSummaryPreview()); } },
    };
    for (const auto &[name, write] : pages) {
        write();
        checkPage(name);
    }
}

TEST_F(PageSafety, YearViewShowsNoTextElement)
{
    platform::OleDate d = day(2026, 3, 14);
    views::Show_Year(d);
    // The year view shows marks, not texts: nothing of a text may be on it.
    EXPECT_FALSE(platform::mainDocument().text().contains(QLatin1String("hostile")));
    m_ran.clear();
    ASSERT_TRUE(showWrittenPage());
    const QRect r = s_view->rect().adjusted(3, 3, -20, -20);
    for (const QPoint corner : { r.topLeft(), r.center(), r.bottomRight() })
        ASSERT_TRUE(clickAt(corner));
    for (const QString &ran : std::as_const(m_ran))
        EXPECT_FALSE(HostileIds.contains(ran.mid(ran.indexOf(u':') + 1))) << ran.toStdString();
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(PageSafety, AddressDiaryNotesAndSearchPagesKeepTextsFromChoosingActions)
{
    // Address fields are plain text, and diary entries and notes keep only a few rebuilt
    // tags: on their pages a text's markup is shown, never read as elements. The global
    // search also shows the calendar's texts, which are markup.
    struct Page
    {
        const char *name;
        bool textsAreMarkup;
        std::function<void()> write;
    };
    const Page pages[] = {
        { "Adressliste", false,
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("addresslist")); } },
        { "Telefonliste", false,
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("telefonlist")); } },
        { "eigene Adressliste", false,
            [] { addresses::Show_Configurable_Address_List(QStringLiteral("userlist")); } },
        { "Adresssuche", false, [] { addresses::SearchAddress(); } },
        { "Tagebuch", false,
            [] {
                platform::OleDate d = day(2026, 3, 14);
                diary::Show_Diary(d);
            } },
        { "Tagebuchsuche", false, [] { diary::SearchDiary(); } },
        { "Notizen", false,
            [] {
                qint32 id = 4711;
                diary::Show_Notes(id);
            } },
        { "Notizsuche", false, [] { diary::SearchNotes(); } },
        { "globale Suche", true, [] { diary::SearchGlobal(); } },
    };
    for (const Page &page : pages) {
        page.write();
        EXPECT_TRUE(platform::mainDocument().text().contains(QLatin1String("&lt;"))) << page.name;
        checkPage(page.name, page.textsAreMarkup);
    }
}

} // namespace
