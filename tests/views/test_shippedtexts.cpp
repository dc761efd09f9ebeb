// The texts the program ships (the language file's templates and the appointment quick
// entry's defaults) and texts users give it (names with markup characters, a less-than sign
// in a record), as the pages show them. Each page is written and read back as a reader sees
// it, with Qt's own HTML reader standing in for the browser, on every day an entry is shown.

#include "addresses/addressbook.h"
#include "compute/daylists.h"
#include "compute/displaytexts.h"
#include "compute/occurrences.h"
#include "editing/quickentry.h"
#include "editing/quickentry_ui.h"
#include "mainwindow/history.h"
#include "mainwindow/neweventrecord.h"
#include "mainwindow/sidepanel.h"
#include "memorystore.h"
#include "platform/folders.h"
#include "records/addressrecord.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "settings/settingsstore.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "views/yearview.h"
#include "viewsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace textsupport;
using platform::OleDate;
using records::CalendarRecord;

namespace {

// What a reader sees of a page or of a piece of it.
QString shown(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

records::AddressRecord person(const QString &first, const QString &last, OleDate birthday)
{
    records::AddressRecord a;
    a.FirstName = first;
    a.LastName = last;
    a.Birthday = birthday;
    a.ShowBirthday = -1;
    a.BirthdayDaysBefore = 3;
    a.Category = QStringLiteral("Familie");
    a.Uid = first + last;
    return a;
}

// The templates of the language file before they named the day: they stand in a user's own
// language file.
const char OldTemplates[] = "[texts-event]\r\n"
                            "0-example=Zahnarzt\r\n0-text=%1\r\n"
                            "1-example=10:00 Zahnarzt\r\n"
                            "1-text=<start_time format=\"hh:nn\"> %1\r\n"
                            "2-example=10:00 - 11:00 Zahnarzt\r\n"
                            "2-text=<start_time format=\"hh:nn\"> - <end_time "
                            "format=\"hh:nn\"> %1\r\n"
                            "3-example=bis 11:00: Zahnarzt\r\n"
                            "3-text=bis <end_time format=\"hh:nn\">: %1\r\n";

class ShippedTexts : public testing::Test
{
protected:
    void SetUp() override
    {
        settings::SaveSettings(m_saved);
        m_birthdayTexts = settings::BirthdayTexts;
        m_birthdayExamples = settings::BirthdayTextExamples;
        m_shortTexts = settings::BirthdayShortTexts;
        m_shortExamples = settings::BirthdayShortTextExamples;
        m_eventTexts = settings::EventTexts;
        m_eventExamples = settings::EventTextExamples;
        m_counts = { settings::BirthdayTextCount, settings::BirthdayShortTextCount,
            settings::EventTextCount };
        m_dayWords = settings::DayDiffTexts;

        // A fresh installation: every setting at its default, the shipped language file.
        settings::LoadSettings(MemoryStore());
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
        settings::ReadConfigFiles();
        views::BuildStyleSheets();
        mainwindow::clearHistory();

        const QString folder = testsupport::freshFolder(QStringLiteral("shippedtexts"));
        records::CurrentCalendarFile = QDir(folder).filePath(QStringLiteral("kalender.cvk"));
        records::calendarFileChosen();
        ASSERT_TRUE(records::NewCalendarFile(records::CurrentCalendarFile));
        records::ReadCalendarFile(records::CurrentCalendarFile);
        records::AddressRecords = QList<records::AddressRecord>(1);
    }
    void TearDown() override
    {
        QFile::remove(userLanguageFile());
        settings::LoadSettings(m_saved);
        settings::BirthdayTexts = m_birthdayTexts;
        settings::BirthdayTextExamples = m_birthdayExamples;
        settings::BirthdayShortTexts = m_shortTexts;
        settings::BirthdayShortTextExamples = m_shortExamples;
        settings::EventTexts = m_eventTexts;
        settings::EventTextExamples = m_eventExamples;
        settings::BirthdayTextCount = m_counts[0];
        settings::BirthdayShortTextCount = m_counts[1];
        settings::EventTextCount = m_counts[2];
        settings::DayDiffTexts = m_dayWords;
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        platform::setProgramFolder(QStringLiteral(CORVESSA_PROGRAM_DIR));
    }

    static QString userLanguageFile()
    {
        return QDir(platform::userConfigFolder())
            .filePath(QStringLiteral("CorvessaZT/german-user.ini"));
    }

    // The birthday entry of one address, with its texts built for the day shown.
    static CalendarRecord birthdayShownOn(const records::AddressRecord &address, OleDate shownOn)
    {
        records::CalendarRecords = QList<CalendarRecord>(1);
        records::AddressRecords = QList<records::AddressRecord>(1);
        records::AddressRecords << address;
        addresses::AddBirthdayEvents();
        EXPECT_EQ(records::upperBound(records::CalendarRecords), 1);
        compute::ComputeNextOccurrences(records::CalendarRecords, 1, 1, shownOn);
        compute::BuildDisplayTexts(records::CalendarRecords, 1, 1, shownOn, false);
        return records::CalendarRecords.at(1);
    }

    MemoryStore m_saved;
    std::array<QString, 21> m_birthdayTexts, m_birthdayExamples, m_shortTexts, m_shortExamples,
        m_eventTexts, m_eventExamples;
    std::array<qint16, 3> m_counts {};
    decltype(settings::DayDiffTexts) m_dayWords;
    viewsupport::ScopedRecordingWindow m_window;
};

// The standard view on Saturday 14 March 2026: birthdays of people with "&", "<", ">" and a
// quote in their names (and one whose name is "&amp;" as typed) on that day and the three
// days after, an appointment stored by the quick entry as it opens, and a record whose text
// compares with "<" and ">".
TEST_F(ShippedTexts, TheStandardViewShowsWhatTheTextsSay)
{
    CalendarRecord compare = record(QStringLiteral("none"), at(2026, 3, 14, 0, 0));
    compare.Text = compare.Summary = QStringLiteral("a < b & c > d");
    compare.Category = QStringLiteral("Termin");
    compare.Id = 1;
    records::CalendarRecords.append(compare);

    mainwindow::NewEntryDate = day(2026, 3, 14);
    mainwindow::NewEntryTime = platform::TimeSerial(20, 13, 0);
    {
        editing::Event_Input input;
        input.TextEvent->setEditText(QStringLiteral("Alarmtest Termin"));
        input.ButtonOK->click();
    }
    ASSERT_EQ(records::upperBound(records::CalendarRecords), 2);

    records::AddressRecords
        << person(QStringLiteral("Evil&Co"), QStringLiteral("Firma"), day(1980, 3, 14))
        << person(QStringLiteral("A<b>B"), QStringLiteral("Test"), day(1981, 3, 15))
        << person(QStringLiteral("Q\"uote"), QStringLiteral("Zitat"), day(1982, 3, 16))
        << person(QStringLiteral("Lit&amp;"), QStringLiteral("Wort"), day(1983, 3, 17))
        << person(QStringLiteral("Gt>x"), QStringLiteral("Pfeil"), day(1984, 3, 14));
    addresses::AddBirthdayEvents();

    views::Show_Classic();
    const QString page = shown(platform::mainDocument().text());
    for (const char *line :
        { "a < b & c > d", "20:13 Alarmtest Termin", "Evil&Co Firma hat heute Geburtstag (wird 46)",
            "Gt>x Pfeil hat heute Geburtstag (wird 42)",
            "A<b>B Test hat morgen Geburtstag (wird 45)",
            "Q\"uote Zitat hat übermorgen Geburtstag (wird 44)",
            "Lit&amp; Wort hat in 3 Tagen Geburtstag (wird 43)" })
        EXPECT_TRUE(page.contains(QString::fromUtf8(line))) << line << "\n" << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("20:13")), 1) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("21:13"))) << page.toStdString();

    // The day's pop-ups beside the page and in the year view are plain text.
    for (const QString &popup :
        { mainwindow::dayEntries(day(2026, 3, 14)).text, views::dayPopup(day(2026, 3, 14)).text }) {
        for (const char *line :
            { "a < b & c > d", "20:13 Alarmtest Termin", "Evil&Co Firma (46)", "Gt>x Pfeil (42)" })
            EXPECT_TRUE(popup.contains(QString::fromUtf8(line))) << line << "\n"
                                                                 << popup.toStdString();
    }
    EXPECT_TRUE(mainwindow::dayEntries(day(2026, 3, 17))
                    .text.contains(QStringLiteral("Lit&amp; Wort (43)")));
}

// Every birthday template of the language file, shown on the birthday and on each of the
// three days before it (the lead days of a new address): a text that names the day names the
// right one, and none says that the birthday is today before it is. Each template's example
// is what it shows for Anna Beispiel, born 14 March 1986, three days before her birthday.
TEST_F(ShippedTexts, BirthdayTemplatesAreRightOnEveryDayTheyAreShown)
{
    ASSERT_GE(settings::BirthdayTextCount, 6);
    ASSERT_GE(settings::BirthdayShortTextCount, 4);
    const OleDate birthday = day(2026, 3, 14);
    const QString words[] = { QStringLiteral("heute"), QStringLiteral("morgen"),
        QString::fromUtf8("übermorgen"), QStringLiteral("in 3 Tagen") };
    const auto names = [](const QString &text, const QString &word) {
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
            if (at == 0 || !text.at(at - 1).isLetter())
                return true;
        }
        return false;
    };
    for (int i = 0; i < 21; ++i) {
        const bool isLong = i < settings::BirthdayTextCount;
        const bool isShort = i < settings::BirthdayShortTextCount;
        if (!isLong && !isShort)
            break;
        records::AddressRecord anna
            = person(QStringLiteral("Anna"), QStringLiteral("Beispiel"), day(1986, 3, 14));
        anna.BirthdayLong = qint16(isLong ? i : 0);
        anna.BirthdayShort = qint16(isShort ? i : 0);
        for (int before = 0; before <= 3; ++before) {
            const CalendarRecord entry = birthdayShownOn(anna, birthday - before);
            for (const QString &text : { shown(entry.DisplayText), shown(entry.DisplaySummary) }) {
                for (int other = 0; other <= 3; ++other) {
                    if (other != before) {
                        EXPECT_FALSE(names(text, words[other]))
                            << i << ": " << text.toStdString() << ", " << before << " days before";
                    }
                }
                if (before > 0) {
                    EXPECT_FALSE(text.contains(QStringLiteral("hat Geburtstag"))
                        || text.contains(QStringLiteral("hat heute")))
                        << i << ": " << text.toStdString() << ", " << before << " days before";
                }
            }
        }
        const CalendarRecord example = birthdayShownOn(anna, birthday - 3);
        if (isLong) {
            EXPECT_EQ(shown(example.DisplayText), settings::BirthdayTextExamples.at(size_t(i)));
        }
        if (isShort) {
            EXPECT_EQ(
                shown(example.DisplaySummary), settings::BirthdayShortTextExamples.at(size_t(i)));
        }
    }
}

// Every text format of the appointment quick entry with every choice of its two boxes, with
// the shipped language file and with one of a user's own that still holds the formats with
// times: the record's text and its short text each show the start and the end time at most
// once, and the times the boxes ask for are there. Each shipped format's example is what it
// shows for a dentist's appointment on Saturday 14 March 2026, three days before.
TEST_F(ShippedTexts, AppointmentFormatsShowEachTimeOnce)
{
    for (const bool ownFile : { false, true }) {
        if (ownFile) {
            QDir().mkpath(QFileInfo(userLanguageFile()).absolutePath());
            testsupport::writeBytes(userLanguageFile(), QByteArray(OldTemplates));
            settings::ReadConfigFiles();
        }
        ASSERT_GE(settings::EventTextCount, ownFile ? 4 : 5);
        for (int format = 0; format < settings::EventTextCount; ++format) {
            for (const bool startBox : { false, true }) {
                for (const bool endBox : { false, true }) {
                    records::CalendarRecords = QList<CalendarRecord>(1);
                    editing::EventEntry entry;
                    entry.text = QStringLiteral("Alarmtest Termin");
                    entry.date = day(2026, 3, 14);
                    entry.startText = QStringLiteral("20:13");
                    entry.endText = QStringLiteral("21:13");
                    entry.alarmText = QStringLiteral("5");
                    entry.addStartTime = startBox;
                    entry.addEndTime = endBox;
                    entry.category = QStringLiteral("Termin");
                    entry.format = format;
                    entry.daysBeforeText = QStringLiteral("3");
                    ASSERT_EQ(editing::AddEventRecord(entry), editing::EntryResult::Stored);
                    QStringList days;
                    compute::BuildPeriodEntries(
                        records::CalendarRecords, day(2026, 3, 14), day(2026, 3, 14), days);
                    const CalendarRecord &r = records::CalendarRecords.at(1);
                    for (const QString &text : { shown(r.DisplayText), shown(r.DisplaySummary),
                             shown(days.join(QString())) }) {
                        const QString what = QStringLiteral("%1 format %2 boxes %3%4: %5")
                                                 .arg(ownFile ? "own" : "shipped")
                                                 .arg(format)
                                                 .arg(startBox)
                                                 .arg(endBox)
                                                 .arg(text);
                        EXPECT_LE(text.count(QStringLiteral("20:13")), 1) << what.toStdString();
                        EXPECT_LE(text.count(QStringLiteral("21:13")), 1) << what.toStdString();
                        if (startBox) {
                            EXPECT_EQ(text.count(QStringLiteral("20:13")), 1) << what.toStdString();
                        }
                        if (startBox && endBox) {
                            EXPECT_EQ(text.count(QStringLiteral("21:13")), 1) << what.toStdString();
                        }
                    }
                }
            }
            if (ownFile)
                continue;
            CalendarRecord dentist = record(QStringLiteral("none"), at(2026, 3, 14, 10, 0));
            dentist.Text = QString(settings::EventTexts.at(size_t(format)))
                               .replace(QStringLiteral("%1"), QStringLiteral("Zahnarzt"));
            records::CalendarRecords = calendar({ dentist });
            compute::ComputeNextOccurrences(records::CalendarRecords, 1, 1, day(2026, 3, 11));
            compute::BuildDisplayTexts(records::CalendarRecords, 1, 1, day(2026, 3, 11), false);
            EXPECT_EQ(shown(records::CalendarRecords.at(1).DisplayText),
                settings::EventTextExamples.at(size_t(format)));
        }
    }
}

} // namespace
