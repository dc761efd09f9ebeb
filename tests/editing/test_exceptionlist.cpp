// The exception dates as the exceptions dialog reads, edits and writes them.

#include "editing/exceptionlist.h"

#include <gtest/gtest.h>

using namespace editing;

namespace {

platform::OleDate day(const char *iso)
{
    platform::OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(iso), &date));
    return date;
}

} // namespace

TEST(ExceptionList, ReadsSortedAndWritesBack)
{
    struct Case
    {
        const char *stored, *written;
    };
    const Case cases[] = {
        { "2024-04-01|2024-03-15|", "2024-03-15|2024-04-01|" },
        { "", "" },
        { "2024-03-15", "" }, // no "|": no item
        { "2024-03-15|2024-04-01", "2024-03-15|" }, // text after the last "|" is no item
        // Items that are no date are passed over; every date around them is kept.
        { "|2024-03-15|", "2024-03-15|" },
        { "2024-03-15||xx|2024-02-30|2024-04-01|", "2024-03-15|2024-04-01|" },
        { "2024-03-15|2024-03-15|", "2024-03-15|2024-03-15|" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(writeExceptionDates(readExceptionDates(QString::fromLatin1(c.stored))),
            QString::fromLatin1(c.written))
            << c.stored;
    }
}

TEST(ExceptionList, AddsEachDayOnceInOrder)
{
    auto entries = readExceptionDates(QStringLiteral("2024-03-15|2024-04-01|"));
    EXPECT_FALSE(addExceptionDay(entries, day("2024-03-15") + 0.75));
    EXPECT_TRUE(addExceptionDay(entries, day("2024-01-02") + 0.5));
    EXPECT_EQ(writeExceptionDates(entries), QStringLiteral("2024-01-02|2024-03-15|2024-04-01|"));
    EXPECT_EQ(appendExceptionDay(QStringLiteral("2024-03-15|"), day("2024-03-13")),
        QStringLiteral("2024-03-15|2024-03-13|"));
}
