/*
 * Assembles the CSS for the program's pages in ten global strings. BuildStyleSheets runs ten
 * builders in turn, none of which needs another's result. A builder opens a Rules object on its
 * string, which empties it, and adds rules made from the current settings; most then append a
 * template file and replace its path placeholder. Order counts: among CSS rules of equal weight
 * the later one wins, so a template can override the generated rules before it, and the
 * placeholder is replaced last so that the template's text is covered too. Text taken from
 * settings passes a filter before it enters a rule.
 */
#include "views/stylesheets.h"

#include "platform/folders.h"
#include "platform/textutils.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <cmath>

namespace views {

// All ten are empty until BuildStyleSheets has run, and later changes of the settings reach them
// only through another call. They are filled in place, so a text is incomplete while its builder
// runs.
QString AddressStyleSheet;
QString DiaryStyleSheet;
QString WeekStyleSheet;
QString MonthStyleSheet;
QString MonthPrintStyleSheet;
QString MonthCalendarStyleSheet;
QString ListStyleSheet;
QString ClassicStyleSheet;
QString DayStyleSheet;
QString YearStyleSheet;

namespace {

const QLatin1String CrLf("\r\n");

// One style text under construction: every rule on its own line, preceded by CR LF.
class Rules
{
public:
    // Binds to the caller's string and empties it, so a rebuild starts afresh instead of appending
    // to the previous text.
    explicit Rules(QString &target)
        : m_text(target)
    {
        m_text.clear();
    }
    Rules &add(const QString &rule)
    {
        m_text += CrLf + rule;
        return *this;
    }
    // A rule followed by an empty line.
    Rules &addSpaced(const QString &rule)
    {
        // The CR LF at the end and the one that the next rule brings along together make the empty
        // line.
        m_text += CrLf + rule + CrLf;
        return *this;
    }
    // Writes one rule per special-day colour set, td.specialdays1 upwards; index 0 of the lists
    // gets no rule. With four background colours and three text colours, the sets 1 and 2 get
    // rules and set 3 is skipped. Callers add these after their own day rules of equal weight, so
    // a cell carrying both classes takes the special day's colours.
    void specialDays(bool withFontSize)
    {
        for (int n = 1; n < settings::SpecialDaysBackColors.size(); ++n) {
            // A set without its text colour has no rule; the others keep theirs.
            if (n >= settings::SpecialDaysTextColors.size())
                continue;
            QString rule = QStringLiteral("td.specialdays") + QString::number(n)
                + QStringLiteral(" {color: ")
                + platform::ColorToHTML(settings::SpecialDaysTextColors.at(n))
                + QStringLiteral("; background-color: ")
                + platform::ColorToHTML(settings::SpecialDaysBackColors.at(n));
            rule += withFontSize
                ? QStringLiteral("; font-size: ") + fontSizeText() + QStringLiteral("pt; }")
                : QStringLiteral("; }");
            add(rule);
        }
    }
    // The name must begin with a slash, as it is joined directly to the program folder. The file
    // is read anew at each call, so an edited template takes effect at the next rebuild.
    void templateFile(const QString &name)
    {
        m_text += CrLf + settings::ReadWholeFile(platform::programFolder() + name);
    }
    // Works on the whole text gathered so far, so it has to come after templateFile; a placeholder
    // appended later would stay as it is.
    void expandAppPath() { m_text.replace(QLatin1String("%app.path%"), platform::programFolder()); }

private:
    // Refers to one of the global strings and does not own it; what a builder assigns to that
    // string directly is therefore seen here as well.
    QString &m_text;
};

QString color(qint32 value)
{
    return platform::ColorToHTML(value);
}

// Gives the bare number; the rule around it must add the unit "pt".
QString size(double offset = 0)
{
    return fontSizeText(offset);
}

// The font name stands between single quotes, which holds only because cssFontName has removed
// quotes from it. The generic names after it serve when the user's font is not installed.
QString bodyRule()
{
    return QStringLiteral("body { font-family: '") + cssFontName()
        + QStringLiteral("',arial,helvetica,sans-serif; }");
}

// Rules 2 to 6 of the week, month list, month calendar and list texts.
void periodHeadRules(Rules &r)
{
    // With a font size of 12 the title gets 16pt, the to-do header 14pt and the other three 12pt.
    r.addSpaced(QStringLiteral("div.title {font-size: ") + size(4) + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.always {font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.todo-header {font-size: ") + size(2) + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.todo {font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(
        QStringLiteral("div.todo-finished {font-size: ") + size() + QStringLiteral("pt; }"));
}

// Column width in points, ten times the font size, so that columns grow with the text: 12 gives
// 120.
QString width()
{
    return cssNumber(settings::SettingHTMLFontSize * 10);
}

// The narrowest view in which the month calendar's seven columns hold the long weekday
// names: "Donnerstag" in bold takes up to 7.5em in common fonts, a column adds its padding
// and border, the page its margins and a scroll bar. Below it the short names stand in.
int longWeekdayNamesWidth()
{
    // CSS counts 96 pixels and 72 points to the inch, so 12pt are 16 pixels.
    const double pixelsPerEm = settings::SettingHTMLFontSize * 96.0 / 72.0;
    // Traced for 12pt: 7.5 * 16 + 6 = 126 pixels a column, 882 for seven, and 918 with 16 for the
    // margins and 20 for the scroll bar. Rounding up keeps the limit from falling below the
    // computed need.
    return int(std::ceil(7 * (7.5 * pixelsPerEm + 6) + 16 + 20));
}

// The month list's and the list's day rules; the list has two blanks in its selected-day
// rule.
void monthListDayRules(Rules &r, const QString &selectedSizeGap)
{
    using namespace settings;
    // The selectors that name a class outweigh this plain td rule. Among themselves they weigh the
    // same, so for a cell with several classes their order decides: the selected day beats the
    // weekend, and the weekend beats the weekday.
    r.add(QStringLiteral("td {font-size:") + size() + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td.weekday {color: ") + color(SettingColorWeekdayText)
        + QStringLiteral("; background-color: ") + color(SettingColorWeekdayBack)
        + QStringLiteral("; width:") + width() + QStringLiteral("pt; font-size: ") + size()
        + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td.weekendday {color: ") + color(SettingColorWeekenddayText)
        + QStringLiteral("; background-color: ") + color(SettingColorWeekenddayBack)
        + QStringLiteral("; width:") + width() + QStringLiteral("pt; font-size: ") + size()
        + QStringLiteral("pt; }"));
    // The gap consists of blanks only and has no effect on how the rule works.
    r.add(QStringLiteral("td.selectedday {color: ") + color(SettingColorSelecteddayText)
        + QStringLiteral("; background-color: ") + color(SettingColorSelecteddayBack)
        + QStringLiteral("; width:") + width() + QStringLiteral("pt;") + selectedSizeGap
        + QStringLiteral("font-size: ") + size() + QStringLiteral("pt; }"));
    // Sets the background alone; the text colour of the selected day is not applied to its data
    // cell.
    r.add(QStringLiteral("td.selectedday-data { background-color: ")
        + color(SettingColorSelecteddayBack) + QStringLiteral("; }"));
}

void buildAddress()
{
    Rules r(AddressStyleSheet);
    // Assigned directly instead of through templateFile, so this text has no leading CR LF and
    // consists of the template alone. The Rules object still refers to the same string and can
    // replace the placeholder in it.
    AddressStyleSheet = settings::ReadWholeFile(
        platform::programFolder() + QStringLiteral("/css/address-system.css"));
    r.expandAppPath();
}

void buildDiary()
{
    Rules r(DiaryStyleSheet);
    r.add(bodyRule());
    r.add(QStringLiteral("div {font-family: '") + cssFontName()
        + QStringLiteral("',arial,helvetica,sans-serif; font-size: ") + size()
        + QStringLiteral("pt;}"));
    r.add(QStringLiteral("div.entry-headline {font-size: ") + size(2)
        + QStringLiteral("pt; font-weight:bold; }"));
    r.add(QStringLiteral("div.list_title {font-size: ") + size(4)
        + QStringLiteral("pt; font-weight:bold; }"));
    r.add(QStringLiteral("div.list_date {cursor: pointer; font-size: ") + size(2)
        + QStringLiteral("pt; font-weight:bold; }"));
    r.add(QStringLiteral("div.title {font-size: ") + size(2)
        + QStringLiteral("pt; text-decoration: underline; margin-bottom:10px;}"));
    // Long words and addresses break, and the entries' pictures shrink, to the width of the
    // page.
    r.add(QStringLiteral("body { overflow-wrap: anywhere; }"));
    // The automatic height keeps a picture's proportions when the width limit shrinks it.
    r.add(QStringLiteral(
        "td.td-mitte img, div.list_entry img, p img { max-width: 100%; height: auto; }"));
    r.expandAppPath();
}

void buildWeek()
{
    using namespace settings;
    Rules r(WeekStyleSheet);
    r.add(bodyRule());
    periodHeadRules(r);
    // Half the width for a cell lays the week out in two columns.
    r.add(QStringLiteral("td { vertical-align: top; width: 50%; font-family: '") + cssFontName()
        + QStringLiteral("',helvetica,arial,sans-serif; font-size:") + size()
        + QStringLiteral("pt; }"));
    // The height is four points more than the text, 16pt for a font size of 12, which leaves some
    // air in the day's heading.
    r.add(QStringLiteral("td.weekday {color: ") + color(SettingColorWeekdayText)
        + QStringLiteral("; background-color: ") + color(SettingColorWeekdayBack)
        + QStringLiteral("; font-size: ") + size() + QStringLiteral("pt; height:") + size(4)
        + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td.weekendday {color: ") + color(SettingColorWeekenddayText)
        + QStringLiteral("; background-color: ") + color(SettingColorWeekenddayBack)
        + QStringLiteral("; font-size:") + size() + QStringLiteral("pt; height:") + size(4)
        + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td.selectedday {color: ") + color(SettingColorSelecteddayText)
        + QStringLiteral("; background-color: ") + color(SettingColorSelecteddayBack)
        + QStringLiteral("; font-size:") + size() + QStringLiteral("pt; height:") + size(4)
        + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td.selectedday-data { background-color: ")
        + color(SettingColorSelecteddayBack) + QStringLiteral("; font-size:") + size()
        + QStringLiteral("pt; }"));
    r.specialDays(true);
    r.templateFile(QStringLiteral("/css/week-system.css"));
    r.expandAppPath();
}

void buildMonth()
{
    Rules r(MonthStyleSheet);
    r.add(bodyRule());
    periodHeadRules(r);
    monthListDayRules(r, QStringLiteral(" "));
    r.specialDays(true);
    r.templateFile(QStringLiteral("/css/Month-system.css"));
    r.expandAppPath();
}

void buildMonthPrint()
{
    // Holds just this table rule, with no font, colours or template, hence no placeholder to
    // replace.
    Rules r(MonthPrintStyleSheet);
    r.add(QStringLiteral("table { width: 100%; text-align: left; margin-top: 10 px; }"));
}

void buildMonthCalendar()
{
    using namespace settings;
    Rules r(MonthCalendarStyleSheet);
    r.add(bodyRule());
    periodHeadRules(r);
    r.add(QStringLiteral("td {font-size:") + size() + QStringLiteral("pt; }"));
    // Builds a rule with text colour, background and font size; the last argument must supply the
    // semicolon between the background and the size.
    const auto pair = [](const char *selector, qint32 text, qint32 back, const char *gap) {
        return QLatin1String(selector) + QStringLiteral(" {color: ") + color(text)
            + QStringLiteral("; background-color: ") + color(back) + QLatin1String(gap)
            + QStringLiteral("font-size: ") + size() + QStringLiteral("pt; }");
    };
    r.add(pair("td.weekday", SettingColorWeekdayText, SettingColorWeekdayBack, "; "));
    r.add(pair("td.weekdaynames", SettingColorWeekdayText, SettingColorWeekdayBack, "; "));
    r.add(pair("td.weekendday", SettingColorWeekenddayText, SettingColorWeekenddayBack, ";  "));
    r.add(QStringLiteral("td.othermonth { font-size: ") + size() + QStringLiteral("pt; }"));
    // Holidays share the weekend colours, so changing those settings recolours both.
    r.add(pair("td.holiday", SettingColorWeekenddayText, SettingColorWeekenddayBack, ";  "));
    r.add(
        pair("td.weekenddaynames", SettingColorWeekenddayText, SettingColorWeekenddayBack, ";  "));
    r.add(pair("td.selectedday", SettingColorSelecteddayText, SettingColorSelecteddayBack, "; "));
    r.add(QStringLiteral("td.selectedday-data { background-color: ")
        + color(SettingColorSelecteddayBack) + QStringLiteral("; }"));
    // The limit itself is included: at 12pt a view of 918 pixels still shows the short names. A
    // media query adds no weight to its rules, so a template rule with the same selector would win
    // over these.
    r.add(QStringLiteral("@media (max-width: ") + QString::number(longWeekdayNamesWidth())
        + QStringLiteral("px) { td span.dayname { display: none; } "
                         "td span.dayname-short { display: inline; } }"));
    r.specialDays(true);
    r.templateFile(QStringLiteral("/css/calendar-month-system.css"));
    r.expandAppPath();
}

void buildList()
{
    Rules r(ListStyleSheet);
    r.add(bodyRule());
    periodHeadRules(r);
    monthListDayRules(r, QStringLiteral("  "));
    r.specialDays(true);
    r.templateFile(QStringLiteral("/css/list-system.css"));
    r.expandAppPath();
}

void buildClassic()
{
    Rules r(ClassicStyleSheet);
    const QString font = cssFontName();
    // Written out here instead of using bodyRule, because this page also sets a size and a
    // background on the body. White shows wherever the picture does not cover the page.
    r.add(QStringLiteral("body { font-family: '") + font
        + QStringLiteral("',helvetica,arial,sans-serif; font-size: ") + size()
        + QStringLiteral("pt; background-image:url(") + cssBackgroundGraphic()
        + QStringLiteral("); background-color: #ffffff; }"));
    // Applies to all div elements of the page and fixes their text to black, independent of the
    // colour settings.
    r.add(QStringLiteral("div { cursor: pointer; color:#000000 }"));
    r.add(QStringLiteral("div.headline { font-family: '") + font
        + QStringLiteral("',helvetica,arial,sans-serif; font-size: ") + size(2)
        + QStringLiteral("pt; text-decoration: underline; padding-top: 10px; padding-bottom: "
                         "10 px; font-weight: bold; }"));
    for (int k = 0; k <= 9; ++k) {
        r.add(QStringLiteral("div.group") + QString::number(k) + QStringLiteral(" { font-family: '")
            + font
            + QStringLiteral("',helvetica,arial,sans-serif;  text-decoration: underline; "
                             "padding-top: 10px; padding-bottom: 10 px; }"));
    }
    r.add(QStringLiteral("div.day0 {} "));
    r.add(QStringLiteral("div.day1 {}"));
    r.add(QStringLiteral("div.day2 {}"));
    r.templateFile(QStringLiteral("/css/classic-system.css"));
    r.expandAppPath();
}

void buildDay()
{
    using namespace settings;
    Rules r(DayStyleSheet);
    r.add(bodyRule());
    r.addSpaced(QStringLiteral("div.title {font-size: ") + size(4) + QStringLiteral("pt; }"));
    r.add(QStringLiteral("td {font-size:") + size() + QStringLiteral("pt; }"));
    // The time column borrows the weekday colours and changes with them.
    r.add(QStringLiteral("td.time {color: ") + color(SettingColorWeekdayText)
        + QStringLiteral("; background-color: ") + color(SettingColorWeekdayBack)
        + QStringLiteral("; font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.notime {font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(
        QStringLiteral("div.notime-header {font-size: ") + size(2) + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.always {font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.todo {font-size: ") + size() + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.todo-header {font-size: ") + size(2) + QStringLiteral("pt; }"));
    r.addSpaced(QStringLiteral("div.finished {font-size: ") + size() + QStringLiteral("pt; }"));
    r.templateFile(QStringLiteral("/css/day-system.css"));
    r.expandAppPath();
}

void buildYear()
{
    using namespace settings;
    Rules r(YearStyleSheet);
    // The year view has a font size of its own, separate from the general one used elsewhere. A
    // value of 8 gives 8pt in the month tables and 12pt in the headline.
    const QString yearSize = cssNumber(SettingHTMLYearFontSize);
    const QString yearSize4 = cssNumber(SettingHTMLYearFontSize + 4);
    // Unlike the helper for the month calendar this one sets no font size, and its last argument
    // has to close the rule with the brace.
    const auto pair = [](const char *selector, qint32 text, qint32 back, const char *end) {
        return QLatin1String(selector) + QStringLiteral(" {color: ") + color(text)
            + QStringLiteral("; background-color: ") + color(back) + QLatin1String(end);
    };
    r.add(bodyRule());
    r.add(QStringLiteral("table.month { font-size: ") + yearSize + QStringLiteral("pt; }"));
    r.add(QStringLiteral("div.headline { font-size: ") + yearSize4 + QStringLiteral("pt; }"));
    r.add(pair("td.weekday", SettingColorWeekdayText, SettingColorWeekdayBack, ";  }"));
    r.add(pair("td.weekendday", SettingColorWeekenddayText, SettingColorWeekenddayBack, ";  }"));
    r.add(
        pair("td.week-selected", SettingColorSelecteddayText, SettingColorSelecteddayBack, "; }"));
    r.add(
        pair("td.month-selected", SettingColorSelecteddayText, SettingColorSelecteddayBack, "; }"));
    r.add(pair("td.selectedday", SettingColorSelecteddayText, SettingColorSelecteddayBack, "; }"));
    r.add(pair(
        "td.day-string-selected", SettingColorSelecteddayText, SettingColorSelecteddayBack, "; }"));
    r.add(pair("td.month", SettingColorWeekenddayText, SettingColorWeekenddayBack, "; }"));
    // A class of its own with its own pair of colours; CSS compares whole class names, so this
    // rule does not touch the numbered td.specialdays classes.
    r.add(pair("td.specialday", SettingColorSpecialEventText, SettingColorSpecialEvent, "; }"));
    // Without a font size here the cells keep the one inherited from table.month; the general size
    // would override it.
    r.specialDays(false);
    if (SettingHTMLYearShowDaystrings == 0)
        r.add(QStringLiteral("tr.daystrings { display: none; }"));
    // Three kinds of cell have to vanish together, or the rows would no longer have matching
    // numbers of columns. With a nonzero setting no rule is written and the template decides.
    if (SettingHTMLYearShowWeeks == 0) {
        r.add(QStringLiteral("td.week { display: none}"));
        r.add(QStringLiteral("td.week-selected { display: none; }"));
        r.add(QStringLiteral("td.day-string-empty { display: none; }"));
    }
    r.templateFile(QStringLiteral("/css/year-system.css"));
    r.expandAppPath();
}

// Drops the characters that would end a quoted CSS value or its rule, or the style element.
QString withoutCssBreakers(const QString &text, const QString &breakers)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        // Control characters below 0x20, line breaks and tabs among them, go as well, since a line
        // break would end a quoted CSS string.
        if (ch.unicode() >= 0x20 && !breakers.contains(ch))
            out += ch;
    }
    return out;
}

} // namespace

QString cssNumber(double value)
{
    // Six decimals are more than any font size carries; they also hide the binary rest of
    // sums such as 10.1 + 2.
    QString text = QString::number(std::round(value * 1e6) / 1e6, 'f', 6);
    // Stops at the decimal point, so zeros of the whole part survive: "10.000000" becomes "10."
    // and then "10", while "12.500000" becomes "12.5".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative value such as -0.0000001 rounds to a negative zero, whose sign is dropped
    // here.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString fontSizeText(double offset)
{
    return cssNumber(settings::SettingHTMLFontSize + offset);
}

QString cssFontName()
{
    return withoutCssBreakers(
        settings::SettingHTMLFontName.trimmed(), QStringLiteral("'\"<>{};\\"));
}

QString cssBackgroundGraphic()
{
    QString out;
    for (const QChar ch :
        withoutCssBreakers(settings::SettingHTMLBackgroundGraphic, QStringLiteral("'\"<>{};\\"))) {
        // Unquoted url(): parentheses and blanks must be escaped to stay inside it.
        if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QLatin1Char(' '))
            out += QLatin1Char('\\');
        out += ch;
    }
    return out;
}

// Call it once before a page is written and again after a change of the font, size, colour or year
// view settings.
void BuildStyleSheets()
{
    buildAddress();
    buildDiary();
    buildWeek();
    buildMonth();
    buildMonthPrint();
    buildMonthCalendar();
    buildList();
    buildClassic();
    buildDay();
    buildYear();
}

} // namespace views
