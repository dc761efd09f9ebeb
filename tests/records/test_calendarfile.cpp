// Reading the calendar file: every field and rule of a fixture, the defaults and
// conversions of hand-made bodies, additional files, the built-in entry, protected files,
// and damaged or foreign files.

#include "calendarfiletesting.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "records/appstate.h"
#include "records/textcipher.h"
#include "settings/languagetables.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

#include <unistd.h>

using namespace records;
using namespace calendartesting;

namespace {

class CalendarRead : public ::testing::Test
{
protected:
    void SetUp() override { resetCalendarState(); }
    void TearDown() override { resetCalendarState(); }
    QString folder() const
    {
        return testsupport::freshFolder(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    ui::ScopedScriptedDialogs dialogs;
    CategoriesGuard categories;
};

// Day counts from 1899-12-30 (python: (date(y, m, d) - date(1899, 12, 30)).days).
struct ExpectedRecord
{
    qint32 id;
    const char *category;
    qint32 group;
    const char *kind;
    const char *endKind;
    double start; // day count plus time of day
    double end;
    qint16 special;
    qint32 priority;
    Flag addTime;
    Flag addEndTime;
    qint32 daysBefore;
    qint32 daysAfter;
    qint32 alarmBefore;
    const char *text;
};

const ExpectedRecord EveryKind[] = {
    { 1, "Termin", 2, "none", "date", 46032 + 18.5 / 24, 46032 + 21.0 / 24, 1, 2, True, True, 0, 0,
        30, "Neujahrsempfang im Rathaus<br/>mit der Bürgermeisterin" },
    { 2, "Reise", 0, "overnight", "none", 46066 + 22.0 / 24, 46067 + 6.0 / 24, 0, 0, True, False, 0,
        0, 0, "Nachtzug nach Wien" },
    { 3, "Nicht abgelegt", 0, "always", "date", 46023, 46023, 0, 0, False, False, 0, 0, 0,
        "Heute ist <start_date format=\"dddd\" />" },
    { 4, "Aufgabe", 0, "todo", "date", 46082, 46082, 0, 1, False, False, 0, 0, 0,
        "Steuererklärung abgeben" },
    { 5, "Nicht abgelegt", 0, "daily", "10", 46083 + 7.25 / 24, 46083 + 7.75 / 24, 0, 0, False,
        False, 0, 0, -5, "Joggen łąka" },
    { 6, "Nicht abgelegt", 0, "daily", "none", 46083 + 8.0 / 24, 46083 + 8.0 / 24, 0, 0, False,
        False, 2, 1, 0, "Zeitung lesen" },
    { 7, "Nicht abgelegt", 0, "weekly", "date", 46083 + 19.0 / 24, 46203 + 20.5 / 24, 0, 0, True,
        False, 0, 0, 0, "Chorprobe, Stück <record> üben" },
    { 8, "Nicht abgelegt", 5, "monthly_exact", "none", 46053, 46053, 0, 0, False, False, 3, 0, 0,
        "Miete überweisen" },
    { 9, "Sonstiges", 0, "monthly_variable", "24", 46052, 46052, 0, 0, False, False, 0, 0, 0,
        "Stammtisch" },
    { 10, "Geburtstag", 1, "yearly_exact", "none", -657298, -657298, 0, 0, False, False, 7, 0, 0,
        "Oma Grete hat Geburtstag" },
    { 11, "Nicht abgelegt", 0, "yearly_variable", "none", 46152, 46152, 1, 0, False, False, 0, 0, 0,
        "Muttertag" },
    { 12, "Nicht abgelegt", 0, "", "date", 46113 + 9.0 / 24, 46113 + 9.0 / 24, 0, 0, False, False,
        0, 0, 0, "Ohne Regel" },
};

} // namespace

TEST_F(CalendarRead, EveryFieldAndRuleOfTheFixture)
{
    ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(upperBound(CalendarRecords), int(std::size(EveryKind)));
    for (int i = 1; i <= upperBound(CalendarRecords); ++i) {
        const CalendarRecord &r = CalendarRecords.at(i);
        const ExpectedRecord &e = EveryKind[i - 1];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.Id, e.id);
        EXPECT_EQ(r.Category, QString::fromUtf8(e.category));
        EXPECT_EQ(r.Group, e.group);
        EXPECT_EQ(r.RecurrenceKind, QLatin1String(e.kind));
        EXPECT_EQ(r.EndKind, QLatin1String(e.endKind));
        EXPECT_NEAR(r.StartDate, e.start, 1e-9);
        EXPECT_NEAR(r.StartTime, e.start - std::floor(e.start), 1e-9);
        EXPECT_NEAR(r.EndDate, e.end, 1e-9);
        EXPECT_EQ(r.SpecialEvent, e.special);
        EXPECT_EQ(r.Priority, e.priority);
        EXPECT_EQ(r.AddTime, e.addTime);
        EXPECT_EQ(r.AddEndTime, e.addEndTime);
        EXPECT_EQ(r.DaysBefore, e.daysBefore);
        EXPECT_EQ(r.DaysAfter, e.daysAfter);
        EXPECT_EQ(r.AlarmBefore, e.alarmBefore);
        EXPECT_EQ(r.Text, QString::fromUtf8(e.text));
        EXPECT_EQ(r.Uid.size(), 32);
        EXPECT_TRUE(r.Source.isEmpty());
    }
    const QList<CalendarRecord> &r = CalendarRecords;
    EXPECT_EQ(r[1].Icon, QStringLiteral("graphics/sekt.png"));
    EXPECT_EQ(r[1].Color, QStringLiteral("#c00000"));
    EXPECT_EQ(r[1].Summary, QStringLiteral("Empfang"));
    EXPECT_EQ(r[4].Color, QStringLiteral("#0000ff"));
    EXPECT_EQ(r[5].DailyInterval, 2);
    EXPECT_EQ(r[5].Exceptions, QStringLiteral("2026-03-04|2026-03-08|"));
    EXPECT_EQ(r[6].DailyInterval, 0); // "weekday": every working day
    EXPECT_EQ(r[7].WeeklyInterval, 2);
    EXPECT_EQ(QList<Flag>(r[7].Weekdays.begin(), r[7].Weekdays.end()),
        QList<Flag>({ 0, True, 0, True, 0, True, 0, 0 }));
    EXPECT_EQ(r[8].MonthlyExactInterval, 1);
    EXPECT_EQ(r[9].MonthlyVariableInterval, 1);
    EXPECT_EQ(r[9].MonthlyCount, QStringLiteral("last"));
    EXPECT_EQ(r[9].MonthlyWeekday, QStringLiteral("friday"));
    EXPECT_EQ(r[10].YearlyExactInterval, 1);
    EXPECT_EQ(r[10].Summary, QStringLiteral("Geburtstag: Oma Grete"));
    EXPECT_EQ(r[11].YearlyVariableInterval, 1);
    EXPECT_EQ(r[11].YearlyCount, QStringLiteral("second"));
    EXPECT_EQ(r[11].YearlyWeekday, QStringLiteral("sunday"));
    EXPECT_EQ(AddFiles, QStringList { QString() });
    EXPECT_EQ(CalendarRecordCount, 12);
    EXPECT_EQ(LastOccurrenceUpdate, platform::Now());
    EXPECT_TRUE(calendarWritable(fixture(QStringLiteral("every-kind.cvk"))));
}

// Ids are read in the whole 32-bit range. A record without an id, with one that an earlier
// record holds, or with one below 1 (the marks of additional files and generated entries)
// gets an id that no record of the file holds, at least 1: past the greatest id, the smallest
// free ones. Every other record keeps the id it holds, also when a record before it needed a
// new one. A new entry then gets a free id as well.
TEST_F(CalendarRead, EveryRecordGetsAnIdOfItsOwnOverTheWholeRange)
{
    const char *const none = nullptr;
    const struct
    {
        const char *name;
        std::vector<const char *> stored; // none: the record has no id element
        QList<qint32> ids;
        qint32 newId;
    } cases[] = {
        { "greatest, repeated and missing", { "2147483647", "2147483647", none },
            { 2147483647, 1, 2 }, 3 },
        { "greatest with small ids taken", { "2", "2147483647", "1", none, "4", "2147483647" },
            { 2, 2147483647, 1, 3, 4, 5 }, 6 },
        { "missing before the ids it would take", { none, "1", "2147483647" }, { 2, 1, 2147483647 },
            3 },
        { "below 1", { "-2147483648", "0", "-5", "3" }, { 4, 5, 6, 3 }, 7 },
        { "next to the greatest", { "2147483646", none, none }, { 2147483646, 2147483647, 1 }, 2 },
        { "repeated ordinary", { "7", "7", "8" }, { 7, 9, 8 }, 10 },
    };
    const QString path = folder() + QStringLiteral("/ids.cvk");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList bodies;
        for (const char *id : c.stored) {
            QString record = body(
                QStringLiteral("<text>Eintrag</text>"), id ? QString::fromLatin1(id) : QString());
            if (!id)
                record.remove(0, record.indexOf(u'\n') + 1);
            bodies << record;
        }
        testsupport::writeBytes(path, calendarFile(bodies));
        dialogs.clear();
        ReadCalendarFile(path);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        QList<qint32> ids;
        for (int i = 1; i <= upperBound(CalendarRecords); ++i)
            ids << CalendarRecords.at(i).Id;
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(NewEventId(), c.newId);
        EXPECT_TRUE(calendarWritable(path));
    }
}

TEST_F(CalendarRead, HandMadeBodiesGetTheirDefaultsAndConversions)
{
    const auto groupNames = settings::GroupNamesSingular;
    settings::GroupNamesSingular[2] = QStringLiteral("Termin");
    settings::GroupNamesSingular[3] = QString();
    const QString uid = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString otherUid = QStringLiteral("fedcba9876543210fedcba9876543210");
    const QString path = folder() + QStringLiteral("/hand.cvk");
    testsupport::writeBytes(path,
        calendarFile({
            // 1: repeated below; group 2 names the category
            body(QStringLiteral("<group value=\"2\" /><uid>") + uid + QStringLiteral("<uid/>"),
                QStringLiteral("5")),
            // 2: the same id and the same uid: both are replaced
            body(QStringLiteral("<group value=\"3\" /><uid>") + uid + QStringLiteral("<uid/>"),
                QStringLiteral("5")),
            // 3: no id; a uid closed as XML closes it, as the writer writes it
            body(
                QStringLiteral("<uid>") + otherUid + QStringLiteral("</uid>"), QStringLiteral("0")),
            // 4: weekly 0 is every week; "sundday" is Sunday; add_time with no value
            body(QStringLiteral("<recurrence><weekly value=\"0\" ><weekday "
                                "value=\"sundday\" /><weekday value=\"Monday\" />"
                                "</weekly><add_time /></recurrence>\n<text>\n  zwei \n"
                                "   Zeilen   hier \n</text>"),
                QStringLiteral("9")),
            // 5: an end with a count, and a year left out
            body(QStringLiteral("<end><date month=\"6\" day=\"1\" /><time hour=\"1\" />"
                                "<occurrences value=\" 12 \" /></end><recurrence>"
                                "<monthly><monthly_exact value=\"0\" /></monthly>"
                                "</recurrence>"),
                QStringLiteral("2.5")),
        }));
    ReadCalendarFile(path);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(upperBound(CalendarRecords), 5);
    const QList<CalendarRecord> &r = CalendarRecords;
    // A record keeps its id when no earlier one holds it; the others get new ids after the
    // largest of the file; 2.5 rounds half to even.
    EXPECT_EQ(QList<qint32>({ r[1].Id, r[2].Id, r[3].Id, r[4].Id, r[5].Id }),
        QList<qint32>({ 5, 10, 11, 9, 2 }));
    EXPECT_EQ(r[1].Uid, uid);
    EXPECT_NE(r[2].Uid, uid);
    EXPECT_EQ(r[3].Uid, otherUid);
    // A record without a uid of its own gets one made from its body: the same at every load.
    QStringList uids;
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(r[i].Uid.size(), 32) << i;
        EXPECT_EQ(r[i].StoredUid, r[i].Uid) << i;
        EXPECT_EQ(uids.count(r[i].Uid), 0) << i;
        uids << r[i].Uid;
    }
    ReadCalendarFile(path);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(CalendarRecords.at(i).Uid, uids.at(i - 1)) << i;
    EXPECT_EQ(r[1].Category, QStringLiteral("Termin"));
    EXPECT_EQ(r[2].Category, QStringLiteral("Nicht abgelegt"));
    EXPECT_EQ(r[1].Color, QStringLiteral("#000000"));
    EXPECT_EQ(r[4].WeeklyInterval, 1);
    EXPECT_EQ(QList<Flag>(r[4].Weekdays.begin(), r[4].Weekdays.end()),
        QList<Flag>({ 0, 0, 0, 0, 0, 0, 0, True }));
    EXPECT_EQ(r[4].AddTime, True);
    EXPECT_EQ(r[4].Text, QStringLiteral("zwei Zeilen hier"));
    EXPECT_EQ(r[5].EndKind, QStringLiteral("12"));
    EXPECT_NEAR(r[5].EndDate, -657283 + 1.0 / 24, 1e-9); // 100-06-01 01:00
    EXPECT_EQ(r[5].RecurrenceKind, QStringLiteral("monthly_exact"));
    EXPECT_EQ(r[5].MonthlyExactInterval, 1);
    settings::GroupNamesSingular = groupNames;
}

TEST_F(CalendarRead, AdditionalFilesFollowTheOpenFile)
{
    const QString dir = folder();
    const QString add1 = dir + QStringLiteral("/eins.cvk");
    const QString add2 = dir + QStringLiteral("/zwei.cvk");
    testsupport::writeBytes(add1,
        calendarFile(
            { body(QString(), QStringLiteral("1")), body(QString(), QStringLiteral("2")) }));
    testsupport::writeBytes(
        add2, calendarFile({ body(QString()), body(QString()), body(QString()) }));
    const QString head = QStringLiteral("  <addfile>%1</addfile>\n  <addfile> %2 </addfile>\n"
                                        "  <addfile>%1</addfile>\n  <addfile>%3</addfile>\n"
                                        "  <addfile></addfile>\n")
                             .arg(add1, add2, dir + QStringLiteral("/EINS.cvk"));
    const QString main = dir + QStringLiteral("/haupt.cvk");
    testsupport::writeBytes(main,
        calendarFile(
            { body(QString(), QStringLiteral("1")), body(QString(), QStringLiteral("2")),
                body(QString(), QStringLiteral("3")), body(QString(), QStringLiteral("4")) },
            head));
    ReadCalendarFile(main);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    // Each path once (letter case counts); a file that is not there is passed over.
    EXPECT_EQ(AddFiles,
        QStringList({ QString(), add1, add2, dir + QStringLiteral("/EINS.cvk"), QString() }));
    ASSERT_EQ(upperBound(CalendarRecords), 9);
    for (int i = 1; i <= 9; ++i) {
        const CalendarRecord &r = CalendarRecords.at(i);
        const int index = i <= 4 ? 0 : i <= 6 ? 1 : 2;
        SCOPED_TRACE(i);
        EXPECT_EQ(r.SourceIndex, index);
        EXPECT_EQ(r.Source, index == 0 ? QString() : AddFiles.at(index));
        EXPECT_EQ(r.Id, index == 0 ? i : -index);
    }
}

// A calendar that names itself among its additional files (by hand, a sync tool, an older
// version) under any name of the file: its entries are read once, so they show and ring once.
// A file whose name differs only in letter case is another file here, and is read.
TEST_F(CalendarRead, TheCalendarListedAmongItsAdditionalFilesIsReadOnce)
{
    const QString dir = folder();
    const QString main = dir + QStringLiteral("/haupt.cvk");
    const QString link = dir + QStringLiteral("/verweis.cvk");
    const QString hardLink = dir + QStringLiteral("/zweitname.cvk");
    const QString otherCase = dir + QStringLiteral("/Haupt.cvk");
    testsupport::writeBytes(otherCase, calendarFile({ body(QString(), QStringLiteral("7")) }));
    const QString fromProgram = QDir(platform::programFolder()).relativeFilePath(main);
    const QStringList names { main, dir + QStringLiteral("/./haupt.cvk"),
        dir + QStringLiteral("/unter/../haupt.cvk"), fromProgram, link, hardLink, otherCase };
    QString head;
    for (const QString &name : names)
        head += QStringLiteral("  <addfile>") + name + QStringLiteral("</addfile>\n");
    testsupport::writeBytes(main,
        calendarFile(
            { body(QString(), QStringLiteral("1")), body(QString(), QStringLiteral("2")) }, head));
    ASSERT_TRUE(QFile::link(main, link));
    ASSERT_EQ(
        ::link(QFile::encodeName(main).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_FALSE(fromProgram.startsWith(u'/'));
    for (const QString &opened : { main, link }) {
        SCOPED_TRACE(opened.toStdString());
        resetCalendarState();
        ReadCalendarFile(opened);
        EXPECT_TRUE(dialogs.texts().isEmpty())
            << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        // The list stays as the file has it.
        EXPECT_EQ(AddFiles, QStringList { QString() } + names);
        ASSERT_EQ(upperBound(CalendarRecords), 3);
        EXPECT_EQ(CalendarRecords.at(1).Id, 1);
        EXPECT_EQ(CalendarRecords.at(2).Id, 2);
        EXPECT_EQ(CalendarRecords.at(3).Source, otherCase);
        EXPECT_EQ(CalendarRecords.at(3).SourceIndex, names.size());
    }
}

TEST_F(CalendarRead, BuiltInEntryOnlyFromTheTwentiethToTheTwentyThirdOfJanuary)
{
    const struct
    {
        int day;
        bool present;
    } cases[] = { { 19, false }, { 20, true }, { 23, true }, { 24, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.day);
        ScopedClock clock(QDateTime(QDate(2026, 1, c.day), QTime(23, 59, 0)));
        ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
        EXPECT_TRUE(dialogs.texts().isEmpty());
        ASSERT_EQ(upperBound(CalendarRecords), 12 + (c.present ? 1 : 0));
        const CalendarRecord &last = CalendarRecords.last();
        EXPECT_EQ(last.BuiltIn, c.present);
        if (!c.present)
            continue;
        EXPECT_EQ(last.Id, 0);
        EXPECT_EQ(last.Category, QStringLiteral("Geburtstag"));
        EXPECT_EQ(last.Group, 1);
        EXPECT_EQ(last.RecurrenceKind, QStringLiteral("yearly_exact"));
        EXPECT_EQ(last.YearlyExactInterval, 1);
        EXPECT_EQ(last.EndKind, QStringLiteral("none"));
        EXPECT_EQ(last.DaysBefore, 3);
        EXPECT_EQ(last.StartDate, -341); // 1899-01-23
        EXPECT_TRUE(last.Summary.endsWith(
            QStringLiteral("<a href=\"") + BuiltInEntryLink + QStringLiteral("\"> hier</a>.")));
        EXPECT_TRUE(last.Text.contains(
            QStringLiteral("<before_next_occurrence format=\"days\" text=\"lcase\" /> am "
                           "<next_occurrence format=\"d. mmmm\" /> Geburtstag!<br/>")));
        EXPECT_TRUE(last.Text.contains(BuiltInEntryLink));
        EXPECT_EQ(last.Uid.size(), 32);
    }
}

// Damaged and foreign files: each gets its messages, no record that was not read whole,
// and a calendar that refuses to be written over unless nothing could be lost.
TEST_F(CalendarRead, DamagedAndForeignFiles)
{
    const struct
    {
        const char *file; // nullptr: a file that does not exist
        QStringList titles;
        QList<int> ids; // of the records read, in order
        bool writable;
    } cases[] = {
        { nullptr, { QStringLiteral("Get_XML_File"), QStringLiteral("Datei öffnen") }, {}, true },
        // A file that holds something of another kind stays as it is.
        { "address.cva", { QStringLiteral("Datei öffnen") }, {}, false },
        { "foreign.txt", { QStringLiteral("Datei öffnen") }, {}, false },
        // An empty one may become the calendar file.
        { "empty.cvk", { QStringLiteral("Datei öffnen") }, {}, true },
        // Cut off in the fifth record: the four before are read.
        { "truncated.cvk", { QStringLiteral("Get_XMLRecords") }, { 1, 2, 3, 4 }, false },
        // The third record has no end: every other record is read.
        { "unclosed.cvk", { QStringLiteral("Get_XMLRecords") },
            { 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, false },
        // The sixth record's group is out of range: it alone is left out.
        { "overflow.cvk", { QStringLiteral("Get_XMLData") }, { 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12 },
            false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "missing");
        const QString path = c.file ? copyOf(QString::fromLatin1(c.file), folder())
                                    : folder() + QStringLiteral("/fehlt.cvk");
        const QByteArray before = testsupport::readBytes(path);
        dialogs.clear();
        ReadCalendarFile(path);
        QStringList titles;
        for (const ui::Message &m : dialogs.messages)
            titles.append(m.title);
        EXPECT_EQ(titles, c.titles) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        QList<int> ids;
        for (int i = 1; i <= upperBound(CalendarRecords); ++i)
            ids.append(CalendarRecords.at(i).Id);
        EXPECT_EQ(ids, c.ids);
        // Each report names the file it is about.
        for (const ui::Message &m : dialogs.messages) {
            EXPECT_TRUE(m.text.contains(c.file ? path : QStringLiteral("fehlt.cvk")))
                << m.text.toStdString();
        }
        EXPECT_EQ(calendarWritable(path), c.writable);

        dialogs.clear();
        EXPECT_EQ(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)), c.writable);
        if (!c.writable) {
            ASSERT_EQ(dialogs.messages.size(), 1);
            EXPECT_EQ(dialogs.messages.at(0).title, QStringLiteral("Write_XMLData"));
            EXPECT_TRUE(dialogs.messages.at(0).text.contains(path));
            EXPECT_EQ(testsupport::readBytes(path), before);
            EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".bak")));
        }
    }
}

TEST_F(CalendarRead, FileThatCannotBeOpenedIsNotWrittenOver)
{
    const QString path = copyOf(QStringLiteral("every-kind.cvk"), folder());
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    if (QFile(path).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "runs with rights that read every file";
    ReadCalendarFile(path);
    EXPECT_EQ(upperBound(CalendarRecords), 0);
    EXPECT_FALSE(calendarWritable(path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(CalendarRead, ProtectedFileAsksItsPasswordBeforeItIsLoaded)
{
    // A prompt left with "Abbrechen" is no wrong password, and a calendar whose entries were
    // not read at all says so when a change is refused, not that it was not read whole.
    const QString cancelled
        = QStringLiteral("Die Passworteingabe für %1 wurde abgebrochen; die Datei wurde nicht "
                         "gelesen.");
    const QString notReadCancelled = QStringLiteral(
        "Die verschlüsselten Einträge des Kalenders %1 wurden nicht gelesen, weil die "
        "Passworteingabe abgebrochen wurde. Damit keine Einträge verloren gehen, nimmt der "
        "Kalender keine Änderungen und keine neuen Einträge an.\r\n\r\nÖffnen Sie die Datei "
        "erneut (Datei > Öffnen > Kalenderdatei öffnen) und geben Sie ihr Passwort ein, oder "
        "speichern Sie den Kalender unter einem anderen Namen (Datei > Speichern unter).");
    const QString notReadWrong = QStringLiteral(
        "Die verschlüsselten Einträge des Kalenders %1 wurden ohne das richtige Passwort nicht "
        "gelesen. Damit keine Einträge verloren gehen, nimmt der Kalender keine Änderungen und "
        "keine neuen Einträge an.\r\n\r\nÖffnen Sie die Datei erneut (Datei > Öffnen > "
        "Kalenderdatei öffnen) und geben Sie ihr Passwort ein, oder speichern Sie den "
        "Kalender unter einem anderen Namen (Datei > Speichern unter).");
    const struct
    {
        std::optional<QString> answer;
        int records;
        bool writable;
        QString said;
        QString saveRefused;
    } cases[] = {
        { QStringLiteral("geheim"), 12, true, QString(), QString() },
        { QStringLiteral("Geheim"), 0, false, QStringLiteral("Falsches Passwort"), notReadWrong },
        { std::nullopt, 0, false, cancelled, notReadCancelled },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("(abgebrochen)")).toStdString());
        resetCalendarState();
        dialogs.clear();
        const QString path = copyOf(QStringLiteral("protected.cvk"), folder());
        ScriptedPrompt prompt({ c.answer });
        ReadCalendarFile(path);
        EXPECT_EQ(prompt.captions, QStringList { QStringLiteral("Corvessa Kalender Passwort") });
        EXPECT_EQ(upperBound(CalendarRecords), c.records);
        EXPECT_EQ(calendarWritable(path), c.writable);
        EXPECT_EQ(CalendarEncrypted, c.writable ? True : False);
        EXPECT_EQ(CalendarPassword, c.writable ? QStringLiteral("geheim") : QString());
        EXPECT_EQ(dialogs.texts().join(u'\n').toStdString(),
            QString(c.said).replace(QStringLiteral("%1"), path).toStdString());
        if (!c.writable) {
            const QByteArray before = testsupport::readBytes(path);
            dialogs.clear();
            EXPECT_FALSE(Write_XMLData(path, CalendarRecords, upperBound(CalendarRecords)));
            EXPECT_EQ(dialogs.texts().join(u'\n').toStdString(),
                QString(c.saveRefused).replace(QStringLiteral("%1"), path).toStdString());
            EXPECT_EQ(testsupport::readBytes(path), before);
        }
        if (c.writable) {
            ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
            const QStringList plain = storedFieldsOfAll(CalendarRecords);
            ReadCalendarFile(path);
            EXPECT_EQ(storedFieldsOfAll(CalendarRecords), plain);
            // A password accepted for a file is not asked again at the next load.
            EXPECT_EQ(prompt.captions.size(), 1);
        } else {
            // A refusal is asked again at the next reload, so a mistyped password does not
            // leave the calendar empty for the rest of the run.
            prompt.answer(QStringLiteral("geheim"));
            ReadCalendarFile(path);
            EXPECT_EQ(prompt.captions.size(), 2);
            EXPECT_EQ(upperBound(CalendarRecords), 12);
            EXPECT_TRUE(calendarWritable(path));
        }
    }
}

TEST_F(CalendarRead, BodiesThatDoNotDecipherAreLeftOutAndKeepTheFile)
{
    const QString dir = folder();
    // One body of the protected file damaged; and an enciphered body in a file that holds
    // no check value, so that there is no password to read it with.
    QByteArray protectedBytes = testsupport::readBytes(fixture(QStringLiteral("protected.cvk")));
    qsizetype third = -1;
    for (int i = 0; i < 3; ++i)
        third = protectedBytes.indexOf("<record>\r\n", third + 1);
    const qsizetype lineStart = third + 10;
    protectedBytes.replace(lineStart, protectedBytes.indexOf("\r\n", lineStart) - lineStart,
        "QUJDREVGR0hJSktMTU5PUFFS");
    const QString damaged = dir + QStringLiteral("/beschaedigt.cvk");
    testsupport::writeBytes(damaged, protectedBytes);
    QByteArray unkeyed = protectedBytes;
    unkeyed.replace(unkeyed.indexOf("<password>"), 55, "");
    const QString noCheck = dir + QStringLiteral("/ohne-pruefwert.cvk");
    testsupport::writeBytes(noCheck, unkeyed);

    const struct
    {
        QString path;
        int records;
    } cases[] = { { damaged, 11 }, { noCheck, 0 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        resetCalendarState();
        dialogs.clear();
        ScriptedPrompt prompt({ QStringLiteral("geheim") });
        ReadCalendarFile(c.path);
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Fehler beim Öffnen des Kalenders.\r\nBitte Datei ")
                + c.path + QStringLiteral(" prüfen") });
        EXPECT_EQ(upperBound(CalendarRecords), c.records);
        for (int i = 1; i <= c.records; ++i)
            EXPECT_GT(CalendarRecords.at(i).Id, 0);
        EXPECT_FALSE(calendarWritable(c.path));
    }
}

TEST_F(CalendarRead, ProtectedAdditionalFileAsksItsOwnPassword)
{
    const QString dir = folder();
    const QString add = dir + QStringLiteral("/add-protected.cvk");
    QFile::copy(fixture(QStringLiteral("add-protected.cvk")), add);
    const QString main = dir + QStringLiteral("/haupt.cvk");
    testsupport::writeBytes(main,
        calendarFile({ body(QString()) }, QStringLiteral("  <addfile>%1</addfile>\n").arg(add)));
    const struct
    {
        std::optional<QString> answer;
        int records;
        QStringList messages;
    } cases[] = {
        { QStringLiteral("anders"), 3, {} },
        { QStringLiteral("geheim"), 1, { QStringLiteral("Falsches Passwort") } },
    };
    for (const auto &c : cases) {
        resetCalendarState();
        dialogs.clear();
        ScriptedPrompt prompt({ c.answer });
        ReadCalendarFile(main);
        EXPECT_EQ(prompt.captions,
            QStringList { QStringLiteral("Corvessa Kalender Passwort: add-protected.cvk") });
        EXPECT_EQ(upperBound(CalendarRecords), c.records);
        EXPECT_EQ(dialogs.texts(), c.messages);
        // The open calendar itself was read whole and stays writable and unprotected.
        EXPECT_TRUE(calendarWritable(main));
        EXPECT_EQ(CalendarEncrypted, False);
        // Reloading does not ask again.
        ReadCalendarFile(main);
        EXPECT_EQ(prompt.captions.size(), 1);
        EXPECT_EQ(upperBound(CalendarRecords), c.records);
        if (c.records == 3) {
            EXPECT_EQ(CalendarRecords.at(2).Text, QStringLiteral("Nachtzug nach Wien"));
            EXPECT_EQ(CalendarRecords.at(3).Id, -1);
        }
    }
}

TEST_F(CalendarRead, ProtectionFollowsTheFileThatIsRead)
{
    CalendarEncrypted = True;
    CalendarPassword = QStringLiteral("vorher");
    ReadCalendarFile(fixture(QStringLiteral("every-kind.cvk")));
    EXPECT_EQ(CalendarEncrypted, False);
    EXPECT_EQ(CalendarPassword, QString());
}
