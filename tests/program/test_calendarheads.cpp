// The calendar as the start and "Öffnen" take it: a calendar whose head a tool left marks
// before (two byte order marks, or one cut short) is the user's calendar, read whole and
// saved into; a protected calendar opened from the menu asks its password in the prompt the
// start shows. The start took such a calendar for a file of another kind and saved new
// entries beside it, or kept it and its reader then refused it.

#include "programfixture.h"

#include "mainwindow/passwordinput_ui.h"
#include "platform/cp1252.h"
#include "platform/folders.h"
#include "records/appstate.h"
#include "records/calendarfile.h"
#include "records/calendarrecord.h"
#include "records/passwordprompt.h"
#include "records/protection.h"
#include "settings/settings.h"

#include <QDir>
#include <QInputDialog>
#include <QRegularExpression>
#include <QSettings>
#include <algorithm>

using namespace programtesting;

namespace {

QByteArray shippedCalendar()
{
    return testsupport::readBytes(QStringLiteral(CORVESSA_PROGRAM_DIR "/kalender-beispiel.cvk"));
}

// The summaries of the file's entries, in file order.
QStringList summariesIn(const QByteArray &bytes)
{
    QStringList summaries;
    static const QRegularExpression summary(
        QStringLiteral("<summary>(.*?)</summary>"), QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &m : summary.globalMatch(platform::fromCp1252(bytes)))
        summaries.append(m.captured(1).simplified());
    return summaries;
}

// The summaries of the calendar's own entries as the program holds them, sorted.
QStringList summariesHeld()
{
    QStringList summaries;
    for (int i = 1; i <= records::upperBound(records::CalendarRecords); ++i) {
        const records::CalendarRecord &r = records::CalendarRecords.at(i);
        if (r.SourceIndex == 0 && !r.BuiltIn && r.Id > 0)
            summaries.append(r.Summary.simplified());
    }
    summaries.sort();
    return summaries;
}

struct MarkedHead
{
    const char *name;
    const char *marks;
};

const MarkedHead MarkedHeads[] = {
    { "TwoMarks", "\xEF\xBB\xBF\xEF\xBB\xBF" },
    { "LoneFirstByteAndLineEnd", "\xEF\r\n" },
    { "TwoBytesOfTheMark", "\xEF\xBB" },
    { "ABrokenMarkBeforeAWholeOne", "\xEF\xBB\xEF\xBB\xBF" },
};

class MarkedCalendarAtTheStart : public ProgramFixture,
                                 public testing::WithParamInterface<MarkedHead>
{
protected:
    void prepareFiles() override
    {
        QDir().mkpath(folder + QStringLiteral("/Dokumente"));
        calendar = folder + QStringLiteral("/Dokumente/termine.cvk");
        testsupport::writeBytes(calendar, QByteArray(GetParam().marks) + shippedCalendar());
        QFile::setPermissions(calendar, QFile::ReadOwner | QFile::WriteOwner);
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
        store.setValue(QStringLiteral("DefaultFilename"), calendar);
        store.sync();
    }

    testsupport::ScopedVariable dataHome { "XDG_DATA_HOME",
        testsupport::freshFolder(QStringLiteral("calendarheads-home")) };
    QString calendar;
};

} // namespace

// The start keeps the file as the calendar without a word, every entry is there, and an entry
// saved goes into it (no "(2)" file beside it); the next start reads it as it was saved.
TEST_P(MarkedCalendarAtTheStart, IsTheCalendarReadWholeAndSavedInto)
{
    QStringList shipped = summariesIn(shippedCalendar());
    ASSERT_FALSE(shipped.isEmpty());
    shipped.sort();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(records::CurrentCalendarFile, calendar);
    EXPECT_EQ(settings::SettingDefaultFilename, calendar);
    EXPECT_EQ(summariesHeld().join(u'|').toStdString(), shipped.join(u'|').toStdString());
    EXPECT_TRUE(records::calendarWritable(calendar));

    const auto first = std::find_if(records::CalendarRecords.begin() + 1,
        records::CalendarRecords.end(), [&](const records::CalendarRecord &r) {
            return r.Summary.simplified() == shipped.first();
        });
    ASSERT_NE(first, records::CalendarRecords.end());
    first->Summary = QStringLiteral("Zahnarzt um 9");
    dialogs.clear();
    ASSERT_TRUE(records::Write_XMLData(records::CurrentCalendarFile, records::CalendarRecords,
        records::upperBound(records::CalendarRecords)));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    const QByteArray saved = testsupport::readBytes(calendar);
    EXPECT_TRUE(saved.startsWith("<?xml")) << saved.left(20).toHex().toStdString();
    EXPECT_TRUE(saved.contains("Zahnarzt um 9"));
    EXPECT_EQ(QDir(folder + QStringLiteral("/Dokumente"))
                  .entryList(QDir::Files | QDir::Hidden)
                  .filter(QStringLiteral(".cvk")),
        (QStringList { QStringLiteral("termine.cvk"), QStringLiteral("termine.cvk.bak") }));

    dialogs.clear();
    startAgain();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(records::CurrentCalendarFile, calendar);
    QStringList expected = shipped;
    expected[0] = QStringLiteral("Zahnarzt um 9");
    expected.sort();
    EXPECT_EQ(summariesHeld().join(u'|').toStdString(), expected.join(u'|').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Heads, MarkedCalendarAtTheStart, testing::ValuesIn(MarkedHeads),
    [](const testing::TestParamInfo<MarkedHead> &info) { return std::string(info.param.name); });

namespace {

class OpenedCalendar : public ProgramFixture
{
protected:
    void prepareFiles() override
    {
        protectedCalendar = folder + QStringLiteral("/geschuetzt.cvk");
        testsupport::writeBytes(protectedCalendar,
            testsupport::readBytes(testsupport::dataPath("calendar/protected.cvk")));
        QFile::setPermissions(protectedCalendar, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override
    {
        records::setPasswordPromptHandler(nullptr);
        ProgramFixture::TearDown();
    }
    QString protectedCalendar;
};

} // namespace

// "Kalenderdatei öffnen" of such a calendar, with the program's own file dialog, takes it
// without a word, and every entry with it.
TEST_F(OpenedCalendar, LedByMarksIsTakenWhole)
{
    QStringList shipped = summariesIn(shippedCalendar());
    shipped.sort();
    watchDialogs();
    for (const MarkedHead &head : MarkedHeads) {
        SCOPED_TRACE(head.name);
        const QString calendar = folder + u'/' + QLatin1String(head.name) + QStringLiteral(".cvk");
        testsupport::writeBytes(calendar, QByteArray(head.marks) + shippedCalendar());
        answers.clear();
        answers.push_back({ QStringLiteral("Datei öffnen"),
            [calendar](QWidget *w) { testsupport::enterIntoFileDialog(w, calendar); } });
        dialogs.clear();
        mainwindow::runCommand(QStringLiteral("File_Open_Calendar"));
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(records::CurrentCalendarFile, calendar);
        EXPECT_EQ(summariesHeld().join(u'|').toStdString(), shipped.join(u'|').toStdString());
        EXPECT_TRUE(records::calendarWritable(calendar));
    }
}

// "Kalenderdatei öffnen" of a protected calendar, with the program's own file dialog and
// password prompt: the prompt bears the calendar's title, as at the start, and the password
// typed there opens the calendar.
TEST_F(OpenedCalendar, ProtectedAsksInThePromptTheStartShows)
{
    mainwindow::installPasswordInput();
    // As after a start that asked no password.
    records::PasswordCaption.clear();
    watchDialogs();
    answers.push_back({ QStringLiteral("Datei öffnen"),
        [this](QWidget *w) { testsupport::enterIntoFileDialog(w, protectedCalendar); } });
    answers.push_back({ QStringLiteral("QInputDialog"), [](QWidget *w) {
                           auto *prompt = static_cast<QInputDialog *>(w);
                           prompt->setTextValue(QStringLiteral("geheim"));
                           prompt->accept();
                       } });
    dialogs.clear();
    mainwindow::runCommand(QStringLiteral("File_Open_Calendar"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(opened.filter(QStringLiteral("QInputDialog")),
        QStringList { QStringLiteral("QInputDialog Corvessa Kalender Passwort") })
        << opened.join(u'|').toStdString();
    EXPECT_EQ(records::CurrentCalendarFile, protectedCalendar);
    EXPECT_EQ(records::CalendarPassword, QStringLiteral("geheim"));
    EXPECT_GT(records::upperBound(records::CalendarRecords), 0);
}
