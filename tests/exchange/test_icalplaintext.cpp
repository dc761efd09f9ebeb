// The iCalendar export as other calendars read it (libical): summaries and descriptions are
// plain text, not the markup of the program's pages; their placeholders read as whole
// sentences on the day of every occurrence; and a birthday without a year begins in the year
// of the export.

#include "addresses/addressbook.h"
#include "exchange/icalexport.h"
#include "platform/oledate.h"
#include "records/addressrecord.h"
#include "settings/languagetables.h"
#include "settings/location.h"
#include "settings/settings.h"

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

// The shipped language file's day words and texts for a test.
class ShippedTexts
{
public:
    ShippedTexts()
        : m_language(settings::SettingLanguage)
        , m_dayWords(settings::DayDiffTexts)
    {
        settings::SettingLanguage = QStringLiteral("german");
        for (int i = 1; i <= 7; ++i)
            settings::DayDiffTexts[size_t(i)] = text("daydiff", QString::number(i));
    }
    ~ShippedTexts()
    {
        settings::SettingLanguage = m_language;
        settings::DayDiffTexts = m_dayWords;
    }
    static QString text(const char *section, const QString &key)
    {
        return settings::ReadLanguageText(QLatin1String(section), key);
    }

private:
    QString m_language;
    std::array<QString, 8> m_dayWords;
};

// Words that a text read in another calendar must not hold: a placeholder left out from its
// sentence leaves a verb without its object, a preposition without its value, punctuation
// without words.
void expectWholeSentences(const QString &text, const std::string &what)
{
    static const char *const broken[] = { "  ", " ,", " .", " )", "( ", "()", ",,", ", .", ": .",
        "wird Jahre", "hat am", "am Geburtstag", "hat Geburtstag (wird)", "vor Tagen", "seit Tagen",
        "in Tagen", "noch Tage", "um Uhr", "bis ,", "<", "??" };
    for (const char *words : broken)
        EXPECT_FALSE(text.contains(QLatin1String(words))) << what << ": " << words;
    for (const QString &line : text.split(u'\n')) {
        EXPECT_FALSE(line.startsWith(u' ') || line.endsWith(u' ')) << what;
        for (const QChar c : { u',', u';', u':', u'.', u')' })
            EXPECT_FALSE(line.startsWith(c)) << what;
        for (const QChar c : { u',', u';', u':', u'(', u'-' })
            EXPECT_FALSE(line.endsWith(c)) << what;
    }
}

} // namespace

// Every kind of placeholder, in the shipped templates and in texts of the kinds users write,
// exported for records that occur yearly, weekly and once, and read back by libical: each
// text reads as a whole sentence on the day of every occurrence. A day distance reads as on
// the day itself; a value that changes from occurrence to occurrence goes with the words
// about it; an age or a count of years becomes the year it counts from.
TEST(IcalPlainText, EveryPlaceholderReadsAsAWholeSentenceOnEveryOccurrence)
{
    ShippedTexts shipped;
    HomeLocation home(QStringLiteral("Köln"));
    const auto birthdayText = [](int n) {
        return ShippedTexts::text("texts-birthday", QStringLiteral("%1-text").arg(n));
    };
    const auto shortText = [](int n) {
        return ShippedTexts::text("texts-birthday-short", QStringLiteral("%1-text").arg(n));
    };
    const auto eventText
        = [](int n) { return ShippedTexts::text("texts-event", QStringLiteral("%1-text").arg(n)); };
    ASSERT_FALSE(birthdayText(0).isEmpty());

    CalendarRecord birthday = record("geburtstag", "yearly_exact", day(1990, 4, 12));
    birthday.Group = 1;
    birthday.Category = QStringLiteral("Geburtstag");
    CalendarRecord yearless = birthday;
    yearless.StartDate = yearless.EndDate = day(100, 4, 12);
    CalendarRecord wedding = record("hochzeitstag", "yearly_exact", day(2015, 6, 20));
    wedding.Category = QStringLiteral("Jahrestag");
    CalendarRecord rehearsal = record("chorprobe", "weekly", day(2026, 3, 2));
    rehearsal.Weekdays[1] = -1;
    rehearsal.WeeklyInterval = 1;
    rehearsal.AddTime = rehearsal.AddEndTime = -1;
    rehearsal.StartTime = platform::TimeSerial(18, 30, 0);
    rehearsal.EndTime = platform::TimeSerial(20, 0, 0);
    CalendarRecord dentist = record("zahnarzt", "none", day(2026, 3, 14));
    dentist.AddTime = dentist.AddEndTime = -1;
    dentist.StartTime = platform::TimeSerial(9, 30, 0);
    dentist.EndTime = platform::TimeSerial(10, 15, 0);

    const struct
    {
        const CalendarRecord &record;
        QString text;
        QString expected; // empty: no text at all
    } cases[] = {
        // The shipped birthday texts, with and without the year of birth.
        { birthday, birthdayText(0), "Anna Sommer hat heute Geburtstag (geb. 1990)" },
        { birthday, birthdayText(1), "Geburtstag von Anna Sommer (geb. 1990)" },
        { birthday, birthdayText(2), "Anna Sommer (geb. 1990)" },
        { birthday, birthdayText(3), "Anna Sommer (geboren 12.04.1990) hat heute Geburtstag" },
        { birthday, birthdayText(4), "Anna Sommer hat heute Geburtstag" },
        { birthday, birthdayText(5), "Geburtstag: Anna Sommer" },
        { birthday, shortText(0), "Anna Sommer (geb. 1990)" },
        { birthday, shortText(3), "Anna Sommer (geb. 1990)" },
        { birthday, addresses::builtInBirthdayText(QStringLiteral("%1")),
            "Anna Sommer hat heute am 12. April Geburtstag (geb. 1990)" },
        { yearless, birthdayText(0), "Anna Sommer hat heute Geburtstag" },
        { yearless, birthdayText(1), "Geburtstag von Anna Sommer" },
        { yearless, birthdayText(2), "Anna Sommer" },
        { yearless, birthdayText(3), "Anna Sommer hat heute Geburtstag" },
        { yearless, shortText(0), "Anna Sommer" },
        { yearless, shortText(3), "Anna Sommer" },
        { yearless, addresses::builtInBirthdayText(QStringLiteral("%1")),
            "Anna Sommer hat heute am 12. April Geburtstag" },
        // The shipped event texts: a weekday that every occurrence shares stays, a date goes.
        { rehearsal, eventText(0), "Anna Sommer (Montag)" },
        { rehearsal, eventText(1), "Anna Sommer" },
        { rehearsal, eventText(3), "Anna Sommer (heute)" },
        { rehearsal, eventText(4), "Anna Sommer" },
        { dentist, eventText(0), "Anna Sommer (Samstag)" },
        { dentist, eventText(1), "Anna Sommer (14.03.)" },
        { dentist, eventText(4), "Anna Sommer am Samstag, 14.03.2026" },
        // The shipped sample calendar's texts.
        { birthday, "Anna Sommer wird <after_start format=\"years\" /> Jahre alt.",
            "Anna Sommer (geb. 1990)." },
        { wedding,
            "Unser <after_start format=\"years\" />. Hochzeitstag – Tisch im Gasthaus „Zur "
            "Linde“ reservieren!",
            "Unser Hochzeitstag (seit 2015) – Tisch im Gasthaus „Zur Linde“ reservieren!" },
        // Every kind of placeholder in texts as users write them.
        { wedding, "Seit <after_start format=\"full_years\" /> Jahren verheiratet.",
            "Seit 2015 verheiratet." },
        { wedding,
            "Hochzeitstag (<after_start format=\"years\" />. Jahr, <before_start "
            "format=\"days\" /> Tage nach dem Start, bis <before_end format=\"weeks\" "
            "/> Wochen vor dem Ende)",
            "Hochzeitstag (Jahr seit 2015)" },
        { rehearsal,
            "Probe von <start_time format=\"hh:mm\" /> bis <end_time format=\"hh:mm\" /> in "
            "<location />, seit <start_date format=\"dd.mm.yyyy\" />, bis <end_date "
            "format=\"d. mmmm yyyy\" />.",
            "Probe von 18:30 bis 20:00 in Köln, seit 02.03.2026, bis 2. März 2026." },
        { rehearsal,
            "<before_next_occurrence format=\"days\" text=\"ucase\" /> ist "
            "<next_occurrence format=\"dddd\" />: noch <before_next_occurrence "
            "format=\"days\" /> Tage bis zur Probe.<br/>Zuletzt vor <after_last_occurrence "
            "format=\"days\" /> Tagen, am <last_occurrence format=\"dd.mm.\" />. Nächste "
            "Probe am <next_occurrence format=\"dd.mm.yyyy\" />.",
            "Heute ist Montag: noch 0 Tage bis zur Probe.\nNächste Probe." },
        { rehearsal,
            "Die Reihe endet in <before_end format=\"days\" /> Tagen. Bis zum Ende: "
            "<before_end format=\"months\" /> Monate. Chorprobe <after_start "
            "format=\"weeks\" />. Woche",
            "Chorprobe Woche" },
        { rehearsal,
            "Sonnenaufgang um <sunrise />, Sonnenuntergang um <sunset /> (<length_of_day />)."
            "<br/>Dämmerung <dawn value=\"1\" /> bis <dusk value=\"1\" />, Mond: "
            "<moonrise /> bis <moonset />.<br/>Noten mitbringen!",
            "Noten mitbringen!" },
        { rehearsal, "Mondaufgang: <moonrise />", "" },
        { dentist,
            "Zahnarzt <before_next_occurrence format=\"days\" text=\"lcase\" /> um "
            "<start_time format=\"hh:mm\" />, zuletzt vor <after_last_occurrence "
            "format=\"days\" /> Tagen, <after_start format=\"years\" /> Jahre nach dem Start.",
            "Zahnarzt heute um 09:30, zuletzt vor 0 Tagen, 0 Jahre nach dem Start." },
    };
    for (const auto &c : cases) {
        const std::string what = c.text.toStdString();
        CalendarRecord r = c.record;
        r.Text = QString(c.text).replace(QStringLiteral("%1"), QStringLiteral("Anna Sommer"));
        r.Summary = r.Text;
        const Calendar calendar({ CalendarRecord {}, r });
        icalcomponent *event = calendar.event(r.Uid.toLatin1().constData());
        ASSERT_NE(event, nullptr) << what;
        const QString summary = Calendar::text(icalcomponent_get_summary(event));
        const QString description = Calendar::text(icalcomponent_get_description(event));
        EXPECT_EQ(description.toStdString(), c.expected.toStdString()) << what;
        EXPECT_EQ(summary, description) << what;
        expectWholeSentences(description, what);
    }

    // Every shipped text for every kind of record.
    QStringList shippedTexts { addresses::builtInBirthdayText(QStringLiteral("%1")) };
    for (int n = 0; n <= 5; ++n)
        shippedTexts << birthdayText(n) << shortText(n) << eventText(n);
    for (const CalendarRecord &r : { birthday, yearless, wedding, rehearsal, dentist }) {
        for (const QString &text : std::as_const(shippedTexts)) {
            CalendarRecord withText = r;
            withText.Text = QString(text).replace(QStringLiteral("%1"), QStringLiteral("Anna"));
            const Calendar calendar({ CalendarRecord {}, withText });
            icalcomponent *event = calendar.event(r.Uid.toLatin1().constData());
            ASSERT_NE(event, nullptr);
            expectWholeSentences(Calendar::text(icalcomponent_get_description(event)),
                r.Uid.toStdString() + ": " + text.toStdString());
        }
    }
}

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
    // Every kind of placeholder on a record of one day: each as it reads on that day, but the
    // sun and moon, which another calendar does not know, left out with their clauses; line
    // breaks, paragraphs, links and markup.
    meeting.Text = QStringLiteral(
        "Beginn <start_time format=\"hh:mm\" /> bis <end_time format=\"hh:mm\" /> am "
        "<start_date format=\"dd.mm.yyyy\" /> (<start_date format=\"dddd\" />), Ende "
        "<end_date format=\"dd.mm.yyyy\" />.<br/>"
        "Jubiläum: <after_start format=\"years\" />. Jahr, noch <before_next_occurrence "
        "format=\"days\" /> Tage, seit <after_last_occurrence format=\"days\" /> "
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
    comparison.Text = QStringLiteral("<sunrise />");

    const Calendar calendar({ CalendarRecord {}, meeting, comparison });
    records::AddressRecords = addresses;
    ASSERT_NE(calendar.component, nullptr);

    icalcomponent *event = calendar.event("treffen");
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(Calendar::text(icalcomponent_get_summary(event)),
        QStringLiteral("Treffen Team & Gäste\nzweite Zeile am Freitag"));
    EXPECT_EQ(Calendar::text(icalcomponent_get_description(event)),
        QStringLiteral("Beginn 09:15 bis 10:45 am 03.05.2024 (Freitag), Ende 04.05.2024.\n"
                       "Jubiläum: 0. Jahr, noch 0 Tage, seit 0 Tagen, vor 0, bis 1.\n"
                       "Nächstes Mal 03.05.2024, zuletzt 03.05.2024.\n"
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
    // Text that only looks like a tag stays; a description that is all of the sky of the day
    // shown is not written.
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
