// A calendar path that names a pipe or a device: the calendar is reported, never opened,
// and never written over, as the address, notes and diary files are.

#include "platform/messages.h"
#include "records/calendarfile.h"
#include "records/protection.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace records;

namespace {

bool isFifo(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(CalendarNoFile, PipeIsReportedAndRefusesSavesUntilAnotherFileIsChosen)
{
    ui::ScopedScriptedDialogs dialogs;
    calendarFileChosen();
    clearCalendarProtection();
    const QString folder = testsupport::freshFolder(QStringLiteral("calendar-pipe"));
    const QString fifo = folder + QStringLiteral("/kalender.cvk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QElapsedTimer clock;
    clock.start();
    ReadCalendarFile(fifo);
    EXPECT_LT(clock.elapsed(), 5000);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    for (const ui::Message &message : dialogs.messages)
        EXPECT_TRUE(message.text.contains(fifo)) << message.text.toStdString();
    EXPECT_EQ(upperBound(CalendarRecords), 0);
    EXPECT_FALSE(calendarWritable(fifo));

    // A record added afterwards is not saved over the pipe; the user is told why.
    CalendarRecords.append(CalendarRecord());
    CalendarRecords[1].Id = 1;
    CalendarRecords[1].StartDate = platform::DateSerial(2026, 3, 1);
    CalendarRecords[1].Text = QStringLiteral("Zahnarzt");
    dialogs.clear();
    EXPECT_FALSE(Write_XMLData(fifo, CalendarRecords, 1));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.first().text.contains(fifo));
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
        QStringList { QStringLiteral("kalender.cvk") });

    // Saving under another name is possible; choosing a file ends the refusal.
    const QString other = folder + QStringLiteral("/anders.cvk");
    EXPECT_TRUE(Write_XMLData(other, CalendarRecords, 1));
    calendarFileChosen();
    EXPECT_TRUE(calendarWritable(fifo));
    EXPECT_TRUE(isFifo(fifo));
}

// A device is no calendar file either: reported by name and kept from being written.
TEST(CalendarNoFile, DeviceIsReportedAndMarkedNotWritable)
{
    ui::ScopedScriptedDialogs dialogs;
    calendarFileChosen();
    clearCalendarProtection();
    const QString device = QStringLiteral("/dev/zero");
    ReadCalendarFile(device);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.first().text.contains(device));
    EXPECT_EQ(upperBound(CalendarRecords), 0);
    EXPECT_FALSE(calendarWritable(device));
    calendarFileChosen();
}

} // namespace
