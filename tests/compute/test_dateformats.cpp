#include "compute/dateformats.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <array>

using platform::OleDate;

namespace {

// The four formats that formatting and reading understand: the international one, the
// program's German one, and the two with slashes (month first, day first).
struct Setting
{
    const char *dateFormat;
    const char *dayMonthFormat;
};
constexpr std::array<Setting, 4> Settings = { { { "yyyy-MM-dd", "MM-dd" },
    { "dd.MM.yyyy", "dd.MM." }, { "MM/dd/yyyy", "MM/dd" }, { "dd/MM/yyyy", "dd/MM" } } };
constexpr std::array<const char *, 4> SettingNames
    = { "international", "German", "American", "British" };

void choose(const QString &pattern, bool international)
{
    compute::setSystemShortDatePattern(pattern);
    settings::SettingUseInternationalDate = international;
    compute::SetDateFormat();
    compute::SetDayMonthFormat();
}

void choose(const Setting &setting)
{
    compute::DateFormat = QString::fromLatin1(setting.dateFormat);
    compute::DayMonthFormat = QString::fromLatin1(setting.dayMonthFormat);
}

OleDate iso(const char *text)
{
    OleDate date = 0;
    EXPECT_TRUE(platform::parseIsoDate(QString::fromLatin1(text), &date)) << text;
    return date;
}

class DateFormats : public testing::Test
{
protected:
    void TearDown() override
    {
        compute::setSystemShortDatePattern(std::nullopt);
        settings::SettingUseInternationalDate = false;
        compute::DateFormat.clear();
        compute::DayMonthFormat.clear();
    }
};

} // namespace

// The program's dates are German whatever the desktop writes; only the international
// setting changes them. What the desktop writes is still a hint for files made there.
TEST_F(DateFormats, ChoosersFollowTheSettingWhateverTheDesktop)
{
    const struct
    {
        const char *pattern;
        bool international;
        const char *dateFormat;
        const char *dayMonthFormat;
        bool dayFirstSlashes;
    } cases[] = {
        { "dd.MM.yy", true, "yyyy-MM-dd", "MM-dd", false },
        { "M/d/yy", true, "yyyy-MM-dd", "MM-dd", false },
        { "dd.MM.yy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "d.M.yyyy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "MM.dd.yyyy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "M/d/yy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "MM/dd/yyyy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "dd/MM/yyyy", false, "dd.MM.yyyy", "dd.MM.", true },
        { "dd/MM/yyyy", true, "yyyy-MM-dd", "MM-dd", true },
        { "yyyy/MM/dd", false, "dd.MM.yyyy", "dd.MM.", true },
        { "dd-MM-yyyy", false, "dd.MM.yyyy", "dd.MM.", false },
        { "yyyy-MM-dd", false, "dd.MM.yyyy", "dd.MM.", false },
        { "d MMM yyyy", false, "dd.MM.yyyy", "dd.MM.", false }, // the C locale's
        { "'.'yyyy-MM-dd", false, "dd.MM.yyyy", "dd.MM.", false }, // a dot in front
        { "", false, "dd.MM.yyyy", "dd.MM.", false }, // no short date pattern
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + (c.international ? " international" : ""));
        choose(QString::fromLatin1(c.pattern), c.international);
        EXPECT_EQ(compute::DateFormat.toStdString(), c.dateFormat);
        EXPECT_EQ(compute::DayMonthFormat.toStdString(), c.dayMonthFormat);
        EXPECT_EQ(compute::systemWritesDayFirstWithSlashes(), c.dayFirstSlashes);
    }
}

TEST_F(DateFormats, FormatDateUserForEachFormat)
{
    const struct
    {
        OleDate date;
        std::array<const char *, 4> expected;
    } cases[] = {
        { platform::NoDate, { "", "", "", "" } },
        { iso("2024-03-05"), { "2024-03-05", "05.03.2024", "03/05/2024", "05/03/2024" } },
        { iso("2024-03-05") + 0.6, { "2024-03-05", "05.03.2024", "03/05/2024", "05/03/2024" } },
        { 0, { "1899-12-30", "30.12.1899", "12/30/1899", "30/12/1899" } },
        { iso("9999-12-31"), { "9999-12-31", "31.12.9999", "12/31/9999", "31/12/9999" } },
        // Without a year: shown in the order in which it is read back.
        { iso("0100-12-24"), { "12-24", "24.12.", "12/24", "24/12" } },
        { iso("0100-12-24") + 0.75, { "12-24", "24.12.", "12/24", "24/12" } },
        { iso("0100-01-05"), { "01-05", "05.01.", "01/05", "05/01" } },
    };
    for (size_t s = 0; s < Settings.size(); ++s) {
        choose(Settings[s]);
        for (const auto &c : cases)
            EXPECT_EQ(compute::FormatDateUser(c.date).toStdString(), c.expected[s])
                << SettingNames[s] << " " << c.date;
    }
}

TEST_F(DateFormats, FormatShortTimeIsHoursAndMinutes)
{
    const struct
    {
        OleDate value;
        const char *expected;
    } cases[] = {
        { 0, "00:00" }, { 0.25, "06:00" },
        { iso("2024-03-05") + platform::TimeSerial(23, 59, 0), "23:59" },
        { iso("2024-03-05") + platform::TimeSerial(12, 0, 30), "12:00" },
        { iso("0100-12-24") + 0.75, "18:00" }, // before 1899 the time still counts forward
    };
    for (const auto &c : cases)
        EXPECT_EQ(compute::FormatShortTime(c.value).toStdString(), c.expected) << c.value;
}

// Expected: a date "yyyy-mm-dd", "-" for no date (0.5) or "!" for a date that cannot be
// built (the caller reports it).
TEST_F(DateFormats, ParseDateTextForEachFormat)
{
    const struct
    {
        const char *text;
        std::array<const char *, 4> expected;
    } cases[] = {
        { "", { "-", "-", "-", "-" } },
        { "---", { "-", "-", "-", "-" } },
        { "abcdef", { "-", "-", "-", "-" } },
        { "24 12 1999", { "-", "-", "-", "-" } },
        { "3-", { "-", "-", "-", "-" } },
        // Day and month without a year give the year 100.
        { " .24.12. ", { "0100-12-24", "0100-12-24", "0100-12-24", "0100-12-24" } },
        { "12-24", { "0100-12-24", "0100-12-24", "0100-12-24", "0100-12-24" } },
        { "1.5", { "0100-05-01", "0100-05-01", "0100-05-01", "0100-05-01" } },
        { "1/5", { "-", "-", "0100-01-05", "0100-05-01" } },
        { "0.12.", { "0100-11-30", "0100-11-30", "0100-11-30", "0100-11-30" } },
        { "24.0", { "!", "!", "!", "!" } }, // would fall into the year 99
        // Whole dates the system reads.
        { "24.12.1999", { "1999-12-24", "1999-12-24", "1999-12-24", "1999-12-24" } },
        { "1999-12-24", { "1999-12-24", "1999-12-24", "1999-12-24", "1999-12-24" } },
        { "2000/12/24", { "2000-12-24", "2000-12-24", "2000-12-24", "2000-12-24" } },
        { "1-5-2000", { "2000-05-01", "2000-05-01", "2000-05-01", "2000-05-01" } },
        { "5.3.24", { "2024-03-05", "2024-03-05", "2024-03-05", "2024-03-05" } },
        { "5.3.99", { "1999-03-05", "1999-03-05", "1999-03-05", "1999-03-05" } },
        { "-5.3.24-", { "2024-03-05", "2024-03-05", "2024-03-05", "2024-03-05" } },
        { "1.1.100", { "0100-01-01", "0100-01-01", "0100-01-01", "0100-01-01" } },
        { "31.12.9999", { "9999-12-31", "9999-12-31", "9999-12-31", "9999-12-31" } },
        { "12/24/1999", { "-", "-", "1999-12-24", "2000-12-12" } },
        { "24/12/1999", { "1999-12-24", "1999-12-24", "2000-12-12", "1999-12-24" } },
        // Impossible days carry over into the next month.
        { "31.04.2000", { "2000-05-01", "2000-05-01", "2000-05-01", "2000-05-01" } },
        { "29.2.2023", { "2023-03-01", "2023-03-01", "2023-03-01", "2023-03-01" } },
        { "12-24-1999", { "-", "-", "-", "-" } },
        // Numbers beyond 16 bits and years beyond the date range cannot be built.
        { "1.99999", { "!", "!", "!", "!" } },
        { "24.12.99999", { "!", "!", "!", "!" } },
        { "24.12.10000", { "!", "!", "!", "!" } },
        { "24.12.-5", { "!", "!", "!", "!" } },
    };
    for (size_t s = 0; s < Settings.size(); ++s) {
        choose(Settings[s]);
        for (const auto &c : cases) {
            const std::optional<OleDate> result
                = compute::ParseDateText(QString::fromLatin1(c.text));
            const QString got = !result       ? QStringLiteral("!")
                : *result == platform::NoDate ? QStringLiteral("-")
                                              : platform::isoDate(*result);
            EXPECT_EQ(got.toStdString(), c.expected[s]) << SettingNames[s] << " '" << c.text << "'";
        }
    }
}

// What FormatDateUser shows, ParseDateText reads back as the same day, with and without a
// year, under every format.
TEST_F(DateFormats, ShownDatesReadBackUnchanged)
{
    const char *dates[] = { "2024-03-05", "1999-01-31", "0100-12-24", "0100-01-05", "0100-02-28" };
    for (size_t s = 0; s < Settings.size(); ++s) {
        choose(Settings[s]);
        for (const char *text : dates) {
            const OleDate date = iso(text);
            const std::optional<OleDate> back
                = compute::ParseDateText(compute::FormatDateUser(date));
            ASSERT_TRUE(back.has_value()) << SettingNames[s] << " " << text;
            EXPECT_EQ(platform::isoDate(*back).toStdString(), text) << SettingNames[s];
        }
    }
}
