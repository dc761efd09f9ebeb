/*
 * Tests turning a CSV list of names and birth dates into yearly calendar records. After a check of
 * the number parsing, each test writes a small file, hands it to the Import_Birthday_csv dialog,
 * presses its import button and looks at CalendarRecords and the captured messages. Refused input
 * and a failed write must leave the records as they were.
 */
#include "exchange/birthdaycsv.h"
#include "exchange/birthdaycsv_ui.h"
#include "importtesting.h"
#include "platform/oledate.h"

#include <QComboBox>
#include <QLineEdit>

using namespace exchange;
using records::CalendarRecord;
using records::CalendarRecords;

// A half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Point and comma both separate
// decimals, text after the number is ignored, and empty text counts as 0. The dialog is stricter
// and refuses "2,5" and empty text before importing.
TEST(DaysBeforeFromText, RoundsHalfToEven)
{
    EXPECT_EQ(daysBeforeFromText(QStringLiteral("2.5")), 2);
    EXPECT_EQ(daysBeforeFromText(QStringLiteral("3.5")), 4);
    EXPECT_EQ(daysBeforeFromText(QStringLiteral("3,5")), 4);
    EXPECT_EQ(daysBeforeFromText(QString()), 0);
    EXPECT_EQ(daysBeforeFromText(QStringLiteral("7 Tage")), 7);
}

class BirthdayImportTest : public importtesting::ImportFixture
{
};

TEST_F(BirthdayImportTest, ListBecomesYearlyBirthdays)
{
    // The four lines cover a heading, a plain entry, an entry whose date can't be read, and a
    // quoted name with markup characters and a two-digit year, where 80 becomes 1980. Two records
    // result, and the skipped entry is reported by its line number in the file, 3, with the
    // heading counted.
    const QString path = file(QStringLiteral("geburtstage.csv"),
        "Name,Datum\r\n"
        "Anna Muster, 24.12.1970\r\n"
        "Otto, kein Datum\r\n"
        "\"<b>Jan</b> & Co\",1.2.80\r\n");
    Import_Birthday_csv dialog;
    ASSERT_TRUE(dialog.setFile(path));
    dialog.templates()->setCurrentIndex(1);
    // Whole days: a fraction is a slip the dialog says (ImportRefusesLeadDaysThatAreNoDays).
    dialog.daysBefore()->setText(QStringLiteral("4"));
    dialog.setColor(QColor(255, 0, 0));
    dialogs.clear();
    ASSERT_TRUE(dialog.ButtonImport_Click());
    // The heading passes unnoticed; the line without a date is named.
    EXPECT_EQ(dialogs.texts(),
        QStringList({ " 2 Geburtstage importiert, 1 Zeile ohne gültiges Datum übersprungen "
                      "(Zeile 3)." }));

    ASSERT_EQ(records::upperBound(CalendarRecords), 2);
    const CalendarRecord &anna = CalendarRecords.at(1);
    EXPECT_EQ(anna.Summary, QStringLiteral("Anna Muster"));
    EXPECT_EQ(platform::toQDate(anna.StartDate), QDate(1970, 12, 24));
    EXPECT_EQ(anna.RecurrenceKind, QStringLiteral("yearly_exact"));
    EXPECT_EQ(anna.YearlyExactInterval, 1);
    EXPECT_EQ(anna.EndKind, QStringLiteral("none"));
    EXPECT_EQ(anna.Color, QStringLiteral("#FF0000"));
    EXPECT_EQ(anna.DaysBefore, 4);
    EXPECT_EQ(anna.Group, 1);
    EXPECT_EQ(anna.Category, QStringLiteral("Geburtstag"));
    // QString::replace changes the string it is called on, so the template is copied first and the
    // shared setting stays intact. Index 1 is the template chosen in the dialog above.
    QString expected = settings::BirthdayTexts[1];
    EXPECT_EQ(anna.Text, expected.replace(QStringLiteral("%1"), QStringLiteral("Anna Muster")));
    // Every imported record has its next occurrence at once.
    EXPECT_EQ(platform::toQDate(anna.NextOccurrence).year(), 2026);

    // The name is plain text: escaped in the record's markup text, as it is in the summary.
    const CalendarRecord &jan = CalendarRecords.at(2);
    EXPECT_EQ(jan.Summary, QStringLiteral("<b>Jan</b> & Co"));
    EXPECT_TRUE(jan.Text.contains(QStringLiteral("&lt;b&gt;Jan&lt;/b&gt; &amp; Co")))
        << qPrintable(jan.Text);
    EXPECT_EQ(platform::toQDate(jan.StartDate), QDate(1980, 2, 1));
    // The skipped line between the two entries uses up no id.
    EXPECT_EQ(jan.Id, anna.Id + 1);
    EXPECT_EQ(birthdayRuns, 1);
}

// Lead days that are no whole number of the range are said, and nothing is read: "-1" and
// "abc" were every birthday's 0 lead days, "2,5" their 2.
TEST_F(BirthdayImportTest, ImportRefusesLeadDaysThatAreNoDays)
{
    const QString path = file(QStringLiteral("geburtstage.csv"), "Anna Muster, 24.12.1970\r\n");
    Import_Birthday_csv dialog;
    ASSERT_TRUE(dialog.setFile(path));
    const qsizetype before = CalendarRecords.size();
    // 32768 is one past the upper limit, and the empty text shows that a blank field is not taken
    // as 0 here.
    for (const char *typed : { "-1", "abc", "2,5", "32768", "" }) {
        SCOPED_TRACE(typed);
        dialog.daysBefore()->setText(QString::fromLatin1(typed));
        dialogs.clear();
        EXPECT_FALSE(dialog.ButtonImport_Click());
        EXPECT_EQ(dialogs.texts(),
            QStringList { QStringLiteral("Bitte eine Zahl von 0 bis 32767 eingeben.") });
        EXPECT_EQ(CalendarRecords.size(), before);
    }
}

TEST_F(BirthdayImportTest, TwoNamePartsAndNoFile)
{
    const QString path = file(QStringLiteral("namen.csv"), "Muster; Anna; 1.2.1980\n");
    Import_Birthday_csv dialog;
    // In this shape the first two columns are both name parts; they are joined in file order with
    // one space, so "Muster; Anna" becomes "Muster Anna".
    dialog.setShape(BirthdayShape::NameNameDate);
    // No file chosen: nothing is read.
    dialogs.clear();
    EXPECT_FALSE(dialog.ButtonImport_Click());
    EXPECT_TRUE(dialogs.texts().constLast().startsWith(QStringLiteral("Datei existiert nicht: ")));
    ASSERT_TRUE(dialog.setFile(path));
    ASSERT_TRUE(dialog.ButtonImport_Click());
    ASSERT_EQ(records::upperBound(CalendarRecords), 1);
    EXPECT_EQ(CalendarRecords.at(1).Summary, QStringLiteral("Muster Anna"));
    // No colour was set on this dialog, so the record gets black.
    EXPECT_EQ(CalendarRecords.at(1).Color, QStringLiteral("#000000"));
}

TEST_F(BirthdayImportTest, FailedWriteChangesNothing)
{
    const QString path = file(QStringLiteral("g.csv"), "Anna,24.12.1970\n");
    const QByteArray before = testsupport::readBytes(records::CurrentCalendarFile);
    Import_Birthday_csv dialog;
    ASSERT_TRUE(dialog.setFile(path));
    dialogs.clear();
    platform::setFailingWritesForTest(true);
    // An EXPECT rather than an ASSERT, so that the next line is reached even on failure; otherwise
    // the switch would stay on and later writes would fail too.
    EXPECT_FALSE(dialog.ButtonImport_Click());
    platform::setFailingWritesForTest(false);
    EXPECT_EQ(testsupport::readBytes(records::CurrentCalendarFile), before);
    // The stored file and the list in memory are checked separately, since a record added before
    // the failed write would show only here.
    EXPECT_EQ(records::upperBound(CalendarRecords), 0);
    EXPECT_FALSE(dialogs.texts().join(u'|').contains(QStringLiteral("Geburtstage importiert")));
    EXPECT_EQ(dialogs.texts().constLast(), QStringLiteral("Fehler beim Import"));
}
