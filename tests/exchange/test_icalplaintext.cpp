// The iCalendar export as other calendars read it (libical): summaries and descriptions are
// plain text, not the markup of the program's pages, and a birthday without a year begins in
// the year of the export.

#include "exchange/icalexport.h"
#include "platform/oledate.h"
#include "records/addressrecord.h"
#include "settings/location.h"

#include <QDate>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <map>

using platform::OleDate;
using records::CalendarRecord;

namespace {

OleDate day(int y, int m, int d)
{
    return platform::DateSerial(y, m, d);
}

struct Calendar
{
    explicit Calendar(const QList<CalendarRecord> &records)
    {
        bytes = exchange::buildIcal(records, QTimeZone("Europe/Berlin"),
            QDateTime(QDate(2026, 3, 14), QTime(9, 30), QTimeZone::utc()));
        component = icalparser_parse_string(bytes.constData());
        for (icalcomponent *e = component
                 ? icalcomponent_get_first_component(component, ICAL_VEVENT_COMPONENT)
                 : nullptr;
             e; e = icalcomponent_get_next_component(component, ICAL_VEVENT_COMPONENT))
            events[icalcomponent_get_uid(e)] = e;
    }
    ~Calendar()
    {
        if (component)
            icalcomponent_free(component);
    }
    icalcomponent *event(const char *uid) const
    {
        const auto found = events.find(std::string("CORVESSA-") + uid);
        return found == events.end() ? nullptr : found->second;
    }
    static QString text(const char *value) { return value ? QString::fromUtf8(value) : QString(); }

    QByteArray bytes;
    icalcomponent *component = nullptr;
    std::map<std::string, icalcomponent *> events;
};

CalendarRecord record(const char *uid, const char *kind, OleDate start)
{
    CalendarRecord r;
    r.Uid = QString::fromLatin1(uid);
    r.RecurrenceKind = QString::fromLatin1(kind);
    r.StartDate = start;
    r.EndDate = start;
    r.EndKind = QStringLiteral("none");
    r.YearlyExactInterval = 1;
    r.Category = QStringLiteral("Termin");
    r.Color = QStringLiteral("#00FF00");
    return r;
}

// Holds the home location's name for a test.
class HomeLocation
{
public:
    explicit HomeLocation(const QString &name)
        : m_saved(settings::Locations)
    {
        if (settings::Locations.isEmpty())
            settings::Locations.append(settings::LocationRecord {});
        settings::Locations[0].LocationName = name;
    }
    ~HomeLocation() { settings::Locations = m_saved; }

private:
    QList<settings::LocationRecord> m_saved;
};

} // namespace

TEST(IcalPlainText, SummaryAndDescriptionArePlainText)
{
    HomeLocation home(QStringLiteral("Köln & Bonn"));
    const QList<records::AddressRecord> addresses = records::AddressRecords;
    records::AddressRecords = { records::AddressRecord {} };

    CalendarRecord meeting = record("treffen", "none", day(2024, 5, 3));
    meeting.AddTime = -1;
    meeting.AddEndTime = -1;
    meeting.StartTime = platform::TimeSerial(9, 15, 0);
    meeting.EndTime = platform::TimeSerial(10, 45, 0);
    meeting.EndDate = day(2024, 5, 4);
    meeting.Summary = QStringLiteral("Treffen <b>Team</b> &amp; G&auml;ste<br/>zweite Zeile "
                                     "[[datum:2024-05-03|am Freitag]]");
    // Every kind of placeholder: the fixed ones as their values, those of the day shown left
    // out; line breaks, paragraphs, links and markup.
    meeting.Text = QStringLiteral(
        "Beginn <start_time format=\"hh:mm\" /> bis <end_time format=\"hh:mm\" /> am "
        "<start_date format=\"dd.mm.yyyy\" /> (<start_date format=\"dddd\" />), Ende "
        "<end_date format=\"dd.mm.yyyy\" />.<br/>"
        "Jubiläum: <after_start format=\"years\" />. Jahr, noch <before_next_occurrence "
        "format=\"days\" text=\"lcase\" /> Tage, seit <after_last_occurrence format=\"days\" /> "
        "Tagen, vor <before_start format=\"days\" />, bis <before_end format=\"days\" />.<br>"
        "Nächstes Mal <next_occurrence format=\"dd.mm.yyyy\" />, zuletzt <last_occurrence "
        "format=\"dd.mm.yyyy\" />.<br />"
        "Sonne <sunrise /> bis <sunset /> (<length_of_day />), Dämmerung <dawn value=\"1\" /> "
        "und <dusk value=\"1\" />, Mond <moonrise /> bis <moonset />."
        "<p>Ort: <location /></p>"
        "<p>Siehe [[tagebuch:2024-05-01|Tagebuch]] und [[Anna Muster]], <a "
        "href=\"https://example.org/?a=1&amp;b=2\">Beispiel</a>.</p>"
        "<span style=\"color:red\">Rot</span> &auml;&ouml;&uuml; &#322;&#x141;&nbsp;x; y, z \\ "
        "<i>Ende</i><!-- <sunrise /> -->\r\nnoch eine Zeile");

    CalendarRecord comparison = record("vergleich", "none", day(2024, 5, 6));
    comparison.Summary = QStringLiteral("a < b und c > d");
    comparison.Text = QStringLiteral("<after_start format=\"years\" />");

    const Calendar calendar({ CalendarRecord {}, meeting, comparison });
    records::AddressRecords = addresses;
    ASSERT_NE(calendar.component, nullptr);

    icalcomponent *event = calendar.event("treffen");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Calendar::text(icalcomponent_get_summary(event)),
        QStringLiteral("Treffen Team & Gäste\nzweite Zeile am Freitag"));
    EXPECT_EQ(Calendar::text(icalcomponent_get_description(event)),
        QStringLiteral("Beginn 09:15 bis 10:45 am 03.05.2024 (Freitag), Ende 04.05.2024.\n"
                       "Jubiläum: Jahr, noch Tage, seit Tagen, vor, bis.\n"
                       "Nächstes Mal, zuletzt.\n"
                       "Sonne bis, Dämmerung und, Mond bis.\n"
                       "Ort: Köln & Bonn\n"
                       "Siehe Tagebuch und Anna Muster, Beispiel.\n"
                       "Rot äöü łŁ x; y, z \\ Ende\n"
                       "noch eine Zeile"));
    // Every event's texts are free of markup.
    for (const auto &[uid, e] : calendar.events) {
        for (const char *value : { icalcomponent_get_summary(e), icalcomponent_get_description(e) })
            EXPECT_FALSE(Calendar::text(value).contains(u'<') && uid != "CORVESSA-vergleich")
                << uid;
    }
    // Text that only looks like a tag stays; a description that is all of the day shown is
    // not written.
    icalcomponent *other = calendar.event("vergleich");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Calendar::text(icalcomponent_get_summary(other)), QStringLiteral("a < b und c > d"));
    EXPECT_EQ(icalcomponent_get_first_property(other, ICAL_DESCRIPTION_PROPERTY), nullptr);

    // The values are escaped as the standard has it, and the colour stays.
    const QString file = QString::fromUtf8(calendar.bytes).remove(QStringLiteral("\r\n "));
    EXPECT_TRUE(file.contains(QStringLiteral("Treffen Team & Gäste\\nzweite Zeile am Freitag")));
    EXPECT_TRUE(
        file.contains(QStringLiteral("Rot äöü łŁ x\\; y\\, z \\\\ Ende\\nnoch eine Zeile")));
    EXPECT_TRUE(file.contains(QStringLiteral("\r\nX-CORVESSA-COLOR:#00FF00\r\n")));
}

TEST(IcalPlainText, BirthdayWithoutYearBeginsInTheYearOfTheExport)
{
    CalendarRecord may = record("mai", "yearly_exact", day(100, 5, 17));
    may.Summary = QStringLiteral("Anna");
    may.Text = QStringLiteral("Anna hat heute Geburtstag (wird <after_start format=\"years\">)");
    // Its day this year has passed: it still begins this year, with no occurrence lost.
    CalendarRecord january = record("januar", "yearly_exact", day(100, 1, 5));
    // 29 February without a year: the year 100 has no such day, so the record holds the day
    // that follows it; the rule begins on one of its own occurrences.
    CalendarRecord leap = record("schalttag", "yearly_exact", day(100, 2, 29));
    CalendarRecord leapYear = record("schalttag-2024", "yearly_exact", day(2024, 2, 29));
    CalendarRecord secondSunday = record("muttertag", "yearly_variable", day(100, 5, 1));
    secondSunday.YearlyCount = QStringLiteral("second");
    secondSunday.YearlyWeekday = QStringLiteral("sunday");
    secondSunday.YearlyVariableInterval = 1;
    const QList<CalendarRecord> list { CalendarRecord {}, may, january, leap, leapYear,
        secondSunday };
    const Calendar calendar(list);
    ASSERT_NE(calendar.component, nullptr);
    EXPECT_FALSE(calendar.bytes.contains(":0100")) << calendar.bytes.toStdString();

    const std::pair<const char *, QDate> starts[] = { { "mai", QDate(2026, 5, 17) },
        { "januar", QDate(2026, 1, 5) }, { "schalttag", QDate(2026, 3, 1) },
        { "schalttag-2024", QDate(2024, 2, 29) }, { "muttertag", QDate(2026, 5, 10) } };
    for (const auto &entry : starts) {
        // Named apart: clang does not let the lambda below take a structured binding.
        const char *const uid = entry.first;
        const QDate start = entry.second;
        icalcomponent *event = calendar.event(uid);
        ASSERT_NE(event, nullptr) << uid;
        const icaltimetype dtstart = icalcomponent_get_dtstart(event);
        EXPECT_EQ(QDate(dtstart.year, dtstart.month, dtstart.day), start) << uid;

        // libical's days over the next twelve years are the engine's, the first of them the
        // start itself.
        const CalendarRecord &r = *std::find_if(list.cbegin() + 1, list.cend(),
            [&](const CalendarRecord &c) { return c.Uid == QLatin1String(uid); });
        const OleDate from = platform::fromQDate(QDate(start.year(), 1, 1));
        const OleDate until = platform::fromQDate(QDate(start.year() + 12, 1, 1));
        QList<QDate> engine;
        for (OleDate d : exchange::engineOccurrences(r, from, until, 100))
            engine << platform::toQDate(d);
        QList<QDate> libical;
        icalproperty *rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        ASSERT_NE(rrule, nullptr) << uid;
        icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), dtstart);
        ASSERT_NE(it, nullptr) << uid;
        for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
             t = icalrecur_iterator_next(it)) {
            const QDate d(t.year, t.month, t.day);
            if (d >= QDate(start.year() + 12, 1, 1))
                break;
            libical << d;
        }
        icalrecur_iterator_free(it);
        EXPECT_EQ(libical, engine) << uid;
        ASSERT_FALSE(libical.isEmpty());
        EXPECT_EQ(libical.first(), start) << uid;
    }
    EXPECT_EQ(Calendar::text(icalcomponent_get_description(calendar.event("mai"))),
        QStringLiteral("Anna hat heute Geburtstag"));
}
