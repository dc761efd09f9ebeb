// The searches keep the converted texts of diary entries and notes from one search to the
// next. The pages are the same whether the texts were kept or converted afresh, also after an
// entry's text was changed in place, replaced, emptied or its entry removed; and an entry is
// found as the plain text followed by the title finds it, also where the plain text ends in
// half a character pair that the title's first unit completes.

#include "diary/diary.h"
#include "diary/globalsearch.h"
#include "diary/notes.h"
#include "diary/rtfplaintext.h"
#include "diary/searchtexts.h"
#include "diarytesting.h"
#include "mainwindow/prompts.h"
#include "platform/htmldocument.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/notesfile.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>

using platform::DateSerial;

namespace {

QString rtf(const QString &text)
{
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + text
        + QStringLiteral("\\par}");
}

struct SearchTexts : testing::Test
{
    void SetUp() override
    {
        records::CalendarRecords = QList<records::CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::DiaryRecords = QList<records::DiaryRecord>(6);
        records::NoteRecords = QList<records::NoteRecord>(6);
        for (int i = 1; i <= 5; ++i) {
            records::DiaryRecord &e = records::DiaryRecords[i];
            e.EntryDate = DateSerial(2026, 3, i);
            e.Title = QStringLiteral("Tag %1").arg(i);
            e.RTFText = rtf(QStringLiteral("Am \\b Rhein\\b0  k\\'fchl, Eintrag %1").arg(i));
            records::NoteRecord &n = records::NoteRecords[i];
            n.Id = 10 + i;
            n.EntryDate = DateSerial(2026, 3, i) + 0.5;
            n.Title = QStringLiteral("Notiz %1").arg(i);
            n.RTFText = rtf(QStringLiteral("Rhein \\i und\\i0  Mosel %1").arg(i));
        }
        diary::DiaryLocked = false;
        mainwindow::SearchString = QStringLiteral("rhein");
    }
    void TearDown() override { diary::SearchTextsKept = true; }

    // The page of the search, with the texts kept (twice: the second finds them kept) and
    // converted afresh; all three must agree.
    static void expectSamePages(const std::function<void()> &search, const char *what)
    {
        diary::SearchTextsKept = true;
        search();
        const QString first = platform::mainDocument().text();
        search();
        const QString kept = platform::mainDocument().text();
        diary::SearchTextsKept = false;
        search();
        const QString fresh = platform::mainDocument().text();
        diary::SearchTextsKept = true;
        EXPECT_EQ(first, fresh) << what;
        EXPECT_EQ(kept, fresh) << what;
    }

    void expectAllSearchesAgree()
    {
        expectSamePages(diary::SearchDiary, "diary");
        expectSamePages(diary::SearchNotes, "notes");
        expectSamePages(diary::SearchGlobal, "global");
    }
};

TEST_F(SearchTexts, KeptTextsGiveThePagesOfFreshOnes)
{
    expectAllSearchesAgree();
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("Mosel 5")));
}

TEST_F(SearchTexts, ChangedEntriesAreConvertedAnew)
{
    expectAllSearchesAgree();
    // In place (the entry's text is not shared with anything but the kept copy).
    records::DiaryRecords[2].RTFText.replace(QStringLiteral("Rhein"), QStringLiteral("Main"));
    records::NoteRecords[3].RTFText[records::NoteRecords[3].RTFText.indexOf(u'M')] = u'X';
    expectAllSearchesAgree();
    diary::SearchDiary();
    EXPECT_FALSE(platform::mainDocument().text().contains(QStringLiteral("Eintrag 2")));
    diary::SearchNotes();
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("Xosel 3")));
    // Replaced, emptied, removed, and a new entry with the text of another.
    records::DiaryRecords[1].RTFText = rtf(QStringLiteral("rhein neu"));
    records::DiaryRecords[3].RTFText.clear();
    records::NoteRecords.removeAt(4);
    records::NoteRecords.append(records::NoteRecords.at(1));
    records::NoteRecords.last().Id = 99;
    expectAllSearchesAgree();
    diary::SearchDiary();
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("</span> neu")));
}

TEST_F(SearchTexts, EntriesFoundAsPlainTextAndTitleTogetherFindThem)
{
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    const QStringList texts { QString(), QStringLiteral("Rhein"), QStringLiteral("rh"),
        QStringLiteral("\\u55357?"), QStringLiteral("a\\u55357?"), QStringLiteral("RHEIN ÄÖÜ"),
        QStringLiteral("\\'c4"), QStringLiteral("\\u931?") };
    const QStringList titles { QString(), QStringLiteral("ein"), low, low + QStringLiteral("x"),
        QStringLiteral("EIN"), QStringLiteral("Σ"), high };
    const QStringList matches { QStringLiteral("rhein"), QStringLiteral("ein"),
        high.toLower() + low, QStringLiteral("a") + high, QStringLiteral("σ"), QStringLiteral("ä"),
        low, QStringLiteral(" ") };
    for (const QString &text : texts) {
        const QString stored = text.isEmpty() ? QString() : rtf(text);
        for (const QString &title : titles) {
            for (const QString &match : matches) {
                const bool general
                    = (diary::RtfToPlainText(stored) + title).toLower().contains(match);
                for (const bool kept : { true, false }) {
                    diary::SearchTextsKept = kept;
                    EXPECT_EQ(
                        diary::entryHolds(diary::SearchBook::Diary, stored, title, match), general)
                        << text.toStdString() << " / " << title.toStdString() << " / "
                        << match.toStdString();
                }
                diary::SearchTextsKept = true;
            }
        }
    }
}

} // namespace
