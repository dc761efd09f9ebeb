// The list and search pages say their styles once, in the page's style sheet, and leave off
// names that nothing reads; what the user sees stays as it was. Each golden page is shown in
// a browser view beside the page as it was written before (markup-before beside the golden
// pages),
// and the two must agree in every visible text, where it stands, its look (colours, font,
// wrapping, pointer, underline), every element id with its element and text, and every
// tick box.

#include "addresses/addresslist.h"
#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "mainwindow/prompts.h"
#include "pagescript.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/textutils.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"
#include "testsupport.h"
#include "views/inlinerules.h"
#include "views/recordsearch.h"

#include <QStringList>
#include <gtest/gtest.h>

using platform::HtmlView;
using testsupport::evaluate;

namespace {

constexpr int TimeoutMs = 30000;

class ListMarkup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_view = new HtmlView;
        s_view->resize(900, 600);
        s_view->show();
        ASSERT_TRUE(s_view->waitForLoad(TimeoutMs));
    }
    static void TearDownTestSuite()
    {
        delete s_view;
        s_view = nullptr;
    }

    static QString pageFile(const QString &name)
    {
        return QString::fromUtf8(testsupport::readBytes(testsupport::dataPath(name)))
            .replace(QStringLiteral("<PROGRAM>"), platform::programFolder());
    }

    static QStringList rendered(const QString &page)
    {
        EXPECT_TRUE(testsupport::showPage(*s_view, page, TimeoutMs));
        return evaluate(*s_view, testsupport::RenderedPageScript, TimeoutMs)
            .toString()
            .split(u'\n');
    }

    static void expectSameRendering(const QString &before, const QString &now)
    {
        expectSamePages(pageFile(before), pageFile(now), now);
    }

    static void expectSamePages(const QString &before, const QString &now, const QString &name)
    {
        const QStringList was = rendered(before);
        const QStringList is = rendered(now);
        ASSERT_GT(was.size(), 1) << name.toStdString();
        EXPECT_EQ(was.size(), is.size()) << name.toStdString();
        for (qsizetype i = 0; i < std::min(was.size(), is.size()); ++i)
            ASSERT_EQ(was.at(i).toStdString(), is.at(i).toStdString())
                << name.toStdString() << ", line " << i;
    }

    static HtmlView *s_view;
};

HtmlView *ListMarkup::s_view = nullptr;

TEST_F(ListMarkup, PagesLookAsTheyDidBeforeTheirStylesMovedIntoTheStyleSheet)
{
    const char *pages[][2] = {
        { "views/markup-before/eventlist.html", "views/eventlist.html" },
        { "views/markup-before/todolist.html", "views/todolist.html" },
        { "views/markup-before/search.html", "views/search.html" },
        { "addresses/markup-before/addresslist.html", "addresses/addresslist.html" },
        { "addresses/markup-before/telefonlist.html", "addresses/telefonlist.html" },
        { "addresses/markup-before/userlist.html", "addresses/userlist.html" },
    };
    for (const auto &pair : pages)
        expectSameRendering(QString::fromLatin1(pair[0]), QString::fromLatin1(pair[1]));
}

// The searches mark their hits with a class of the page's style sheet where each hit carried
// the yellow style itself.
TEST_F(ListMarkup, SearchHitsLookAsWhenEachCarriedItsStyle)
{
    records::CalendarRecords = QList<records::CalendarRecord>(2);
    records::CalendarRecords[1].Id = 5;
    records::CalendarRecords[1].Summary = QStringLiteral("Rhein <b>Reise</b> & mehr");
    records::CalendarRecords[1].Text = QStringLiteral("Zur <i>Reise</i> an den Rhein");
    records::CalendarRecords[1].RecurrenceKind = QStringLiteral("none");
    records::CalendarRecords[1].StartDate = platform::DateSerial(2026, 3, 20);
    records::CalendarRecords[1].EndDate = platform::DateSerial(2026, 3, 20);
    records::CalendarRecords[1].Color = QStringLiteral("#C00000");
    records::CalendarRecords[1].DisplayText = QStringLiteral("Zur <i>Reise</i> an den Rhein");
    records::CalendarRecords[1].DisplaySummary = QStringLiteral("Rhein <b>Reise</b> &amp; mehr");
    records::AddressRecords = QList<records::AddressRecord>(2);
    records::AddressRecords[1].LastName = QStringLiteral("Reiser");
    records::AddressRecords[1].City = QStringLiteral("Rheinbach");
    records::AddressRecords[1].Birthday = 0.5;
    records::DiaryRecords = QList<records::DiaryRecord>(2);
    records::DiaryRecords[1].EntryDate = platform::DateSerial(2026, 3, 1);
    records::DiaryRecords[1].Title = QStringLiteral("Reisetag");
    records::DiaryRecords[1].RTFText = QStringLiteral(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs20 "
        "Am \\b Rhein\\b0 , \\cf1 rei\\cf0 se weiter\\par \\fs32 Reise\\par}");
    records::NoteRecords = QList<records::NoteRecord>(2);
    records::NoteRecords[1].Id = 7;
    records::NoteRecords[1].Title = QStringLiteral("Reise planen");
    records::NoteRecords[1].RTFText
        = QStringLiteral("{\\rtf1 \\i Reise\\i0  nach \\ul Rom\\ulnone\\par}");
    diary::DiaryLocked = false;
    mainwindow::SearchString = QStringLiteral("rei");
    const struct
    {
        const char *name;
        void (*search)();
    } searches[] = { { "diary search", diary::SearchDiary }, { "notes search", diary::SearchNotes },
        { "global search", diary::SearchGlobal }, { "address search", addresses::SearchAddress },
        { "record search", views::SearchText } };
    for (const auto &s : searches) {
        s.search();
        const QString now = platform::mainDocument().text();
        // The marks as they open, before the ids that the pages put into them.
        const QString mark = views::SearchHitOpening.chopped(1);
        ASSERT_TRUE(now.contains(mark)) << s.name;
        QString before = now;
        before.replace(mark, platform::HighlightOpening().chopped(1));
        ASSERT_EQ(platform::HighlightOpening(), addresses::addressHighlightOpening());
        before.remove(views::SearchHitRule);
        expectSamePages(before, now, QString::fromLatin1(s.name));
    }
    records::CalendarRecords = QList<records::CalendarRecord>(1);
    records::AddressRecords = QList<records::AddressRecord>(1);
    records::DiaryRecords = QList<records::DiaryRecord>(1);
    records::NoteRecords = QList<records::NoteRecord>(1);
}

} // namespace
