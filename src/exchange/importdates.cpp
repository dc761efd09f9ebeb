/*
 * Turns the date texts of import files into dates and works out whether a file writes the day or
 * the month first. detectFileDates looks over the whole file and settles one DateOrder, which the
 * caller then passes to parseImportDate or parseDayMonth for single cells. Detection and parsing
 * share numericDate, so they agree on what a numeric date is. Nothing is kept between calls except
 * constant patterns and word lists, and text that is no real day gives nullopt.
 */
#include "exchange/importdates.h"

#include "compute/dateformats.h"

#include <QDate>
#include <QRegularExpression>

namespace exchange {

namespace {

// Gives 1 to 12, or 0 for an unknown name, which realDay later rejects as a month. A beginning of
// three or more letters is enough: "Sept." loses its dot and matches "september", giving 9.
int monthOfName(const QString &name)
{
    static const char *const names[] = { "januar", "februar", "märz", "april", "mai", "juni",
        "juli", "august", "september", "oktober", "november", "dezember" };
    QString n = name.toLower();
    if (n.endsWith(QLatin1Char('.')))
        n.chop(1);
    // The Austrian forms need their own test because they are no beginning of "januar".
    if (n == QLatin1String("jänner") || n == QLatin1String("jän"))
        return 1;
    if (n == QLatin1String("maerz"))
        return 3;
    // Shorter beginnings could fit several months, as "ju" fits both Juni and Juli.
    if (n.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        const QString full = QString::fromUtf8(names[m]);
        if (full == n || (n.size() >= 3 && full.startsWith(n)))
            return m + 1;
    }
    return 0;
}

// The number of digits decides, not the value: "70" goes through the two-digit rule, while a
// four-digit year is taken as written.
int fullYear(QStringView digits)
{
    const int y = digits.toInt();
    if (digits.size() <= 2)
        return platform::yearOfTwoDigits(y);
    return y;
}

// Accepts ASCII digits only, whereas QChar::isDigit also takes those of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number of one or two digits at pos; pos moves behind it. -1 when there is none.
int smallNumber(QStringView text, qsizetype &pos)
{
    const qsizetype begin = pos;
    // Reads up to three digits so that a third one is noticed: "123" gives -1 instead of 12 with a
    // digit left over. pos has moved even then, so callers give up on -1.
    while (pos < text.size() && pos - begin < 3 && isDigit(text.at(pos)))
        ++pos;
    if (pos == begin || pos - begin > 2)
        return -1;
    return text.mid(begin, pos - begin).toInt();
}

// A time of day after a date: blanks or a "T", then "hh:mm" or "hh:mm:ss". True when the
// text from pos on is one (or empty).
bool isTimeTail(QStringView text, qsizetype pos)
{
    static const QRegularExpression time(QStringLiteral("^(\\s+|T)\\d{1,2}:\\d{2}(:\\d{2})?$"));
    return pos == text.size() || time.match(text.mid(pos)).hasMatch();
}

// The parts of a whole numeric date "a.b.yy", "a/b/yyyy", "a-b-yyyy" (the same separator
// twice; the year of two or four digits), an optional time of day after it.
struct NumericDate
{
    // The two numbers stay in the order written; which one is the day is decided by the caller.
    int first = 0;
    int second = 0;
    QChar separator;
    // Already the full year, with two digits expanded.
    int year = 0;
};

std::optional<NumericDate> numericDate(QStringView text)
{
    // Six characters is the shortest form, as in "1.1.70". This cheap test turns away most
    // ordinary cells before any parsing.
    if (text.size() < 6 || !isDigit(text.front()))
        return std::nullopt;
    NumericDate date;
    qsizetype pos = 0;
    date.first = smallNumber(text, pos);
    if (date.first < 0 || pos >= text.size())
        return std::nullopt;
    date.separator = text.at(pos++);
    if (date.separator != u'.' && date.separator != u'/' && date.separator != u'-')
        return std::nullopt;
    date.second = smallNumber(text, pos);
    if (date.second < 0 || pos >= text.size() || text.at(pos++) != date.separator)
        return std::nullopt;
    const qsizetype yearBegin = pos;
    while (pos < text.size() && isDigit(text.at(pos)))
        ++pos;
    const qsizetype digits = pos - yearBegin;
    // Counting the digits keeps out years of one, three or more than four digits.
    if ((digits != 2 && digits != 4) || !isTimeTail(text, pos))
        return std::nullopt;
    date.year = fullYear(text.mid(yearBegin, digits));
    return date;
}

std::optional<platform::OleDate> realDay(int y, int m, int d)
{
    // The range test comes before the conversion, and QDate::isValid refuses days such as 31 April
    // as well as month 0.
    if (y < platform::MinYear || y > platform::MaxYear || !QDate::isValid(y, m, d))
        return std::nullopt;
    return platform::fromQDate(QDate(y, m, d));
}

// The words of a column name, in lower case.
QStringList wordsOf(const QString &name)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"));
    return name.toLower().split(separators, Qt::SkipEmptyParts);
}

// Which language the column names are in, from words that the address exports of the
// common mail and spreadsheet programs use: > 0 English, < 0 German, 0 unknown.
int headerLanguage(const QStringList &names)
{
    static const QStringList english { QStringLiteral("birthday"), QStringLiteral("first"),
        QStringLiteral("last"), QStringLiteral("given"), QStringLiteral("family"),
        QStringLiteral("middle"), QStringLiteral("street"), QStringLiteral("city"),
        QStringLiteral("company"), QStringLiteral("phone"), QStringLiteral("notes"),
        QStringLiteral("anniversary"), QStringLiteral("business"), QStringLiteral("home"),
        QStringLiteral("mobile"), QStringLiteral("zip"), QStringLiteral("postal"),
        QStringLiteral("country"), QStringLiteral("nickname"), QStringLiteral("department"),
        QStringLiteral("job"), QStringLiteral("birth"), QStringLiteral("categories"),
        QStringLiteral("address"), QStringLiteral("date"), QStringLiteral("email") };
    static const QStringList german { QStringLiteral("geburtstag"), QStringLiteral("vorname"),
        QStringLiteral("nachname"), QStringLiteral("straße"), QStringLiteral("strasse"),
        QStringLiteral("ort"), QStringLiteral("firma"), QStringLiteral("telefon"),
        QStringLiteral("notiz"), QStringLiteral("notizen"), QStringLiteral("anrede"),
        QStringLiteral("geschäftlich"), QStringLiteral("privat"), QStringLiteral("postleitzahl"),
        QStringLiteral("plz"), QStringLiteral("land"), QStringLiteral("datum"),
        QStringLiteral("jahrestag"), QStringLiteral("kategorien"), QStringLiteral("geburtsdatum"),
        QStringLiteral("spitzname"), QStringLiteral("anzeigename"), QStringLiteral("geburtsjahr"),
        QStringLiteral("geburtsmonat"), QStringLiteral("mobiltelefon"), QStringLiteral("abteilung"),
        QStringLiteral("bundesland"), QStringLiteral("weitere") };
    int score = 0;
    // A column name adds at most one point per language, however many of its words match, and a
    // name with words of both cancels out. "First Name", "Last Name" and "Telefon" give 1 + 1 - 1
    // = 1, so English.
    for (const QString &name : names) {
        const QStringList words = wordsOf(name);
        bool isEnglish = false;
        bool isGerman = false;
        for (const QString &word : words) {
            isEnglish = isEnglish || english.contains(word);
            isGerman = isGerman || german.contains(word);
        }
        score += int(isEnglish) - int(isGerman);
    }
    return score;
}

bool isIsoDate(QStringView text)
{
    // The pattern has no end anchor, so a date with a time behind it counts too. Eight characters
    // is the shortest form, "1970-1-1".
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}"));
    return text.size() >= 8 && isDigit(text.front()) && iso.match(text).hasMatch();
}

QString shownOrder(DateOrder order, QChar separator)
{
    const QString first
        = order == DateOrder::DayMonth ? QStringLiteral("Tag") : QStringLiteral("Monat");
    const QString second
        = order == DateOrder::DayMonth ? QStringLiteral("Monat") : QStringLiteral("Tag");
    return first + separator + second + separator + QStringLiteral("Jahr");
}

} // namespace

// Evidence is weighed from strong to weak: numbers that can only be days, then dots as separator,
// then the language of the column names, and last the way this desktop writes dates. The first
// that decides wins.
FileDates detectFileDates(const QStringList &firstLine, const QList<QStringList> &rows)
{
    int dayFirst = 0;
    int monthFirst = 0;
    int dots = 0;
    int slashes = 0;
    int dashes = 0;
    int isoDates = 0;
    const auto look = [&](const QString &cell) {
        const QStringView text = QStringView(cell).trimmed();
        if (text.isEmpty() || !isDigit(text.front()))
            return;
        // ISO dates are counted apart, because their fixed order says nothing about how the other
        // dates are written.
        if (isIsoDate(text)) {
            ++isoDates;
            return;
        }
        const std::optional<NumericDate> date = numericDate(text);
        // Cells that can't be a date in either order are left out, so version or part numbers such
        // as "45.99.1970" don't sway the count.
        if (!date || date->first == 0 || date->second == 0 || date->first > 31 || date->second > 31
            || (date->first > 12 && date->second > 12))
            return;
        (date->separator == u'.' ? dots : date->separator == u'/' ? slashes : dashes) += 1;
        // A number that can be a day and no month tells the order.
        if (date->first > 12)
            ++dayFirst;
        else if (date->second > 12)
            ++monthFirst;
    };
    // The first line is searched too, so a date standing there counts like one in the rows.
    for (const QString &cell : firstLine)
        look(cell);
    for (const QStringList &row : rows) {
        for (const QString &cell : row)
            look(cell);
    }

    const int numeric = dots + slashes + dashes;
    // Ties go to the dot first and then to the slash. With no numeric dates this gives a dot,
    // which is why the later tests also look at numeric.
    const QChar separator = dots >= slashes && dots >= dashes
        ? QLatin1Char('.')
        : (slashes >= dashes ? QLatin1Char('/') : QLatin1Char('-'));
    FileDates result;
    // A majority decides, so one mistyped cell doesn't turn the order around. With 24/12/1970,
    // 25/12/1971 and 03/04/1980 dayFirst is 2 and monthFirst 0, as the third date is ambiguous,
    // and the result is DayMonth.
    if (dayFirst != monthFirst) {
        result.order = dayFirst > monthFirst ? DateOrder::DayMonth : DateOrder::MonthDay;
    } else if (numeric > 0 && separator == u'.') {
        result.order = DateOrder::DayMonth;
    } else {
        // Reached when the counts are equal, often both 0, and dots don't lead. German names, or
        // unknown names without any numeric date, mean day first; otherwise the desktop's habit
        // decides.
        const int language = headerLanguage(firstLine);
        if (language < 0 || (language == 0 && numeric == 0))
            result.order = DateOrder::DayMonth;
        else if (compute::systemWritesDayFirstWithSlashes())
            // This desktop writes slashes day first: its English is British, and so, most
            // likely, are its files.
            result.order = DateOrder::DayMonth;
        else
            result.order = DateOrder::MonthDay;
    }
    // Only the text shown to the user changes here; result.order keeps its value for use with
    // parseImportDate.
    if (numeric == 0 && isoDates > 0)
        result.shown = QStringLiteral("Jahr-Monat-Tag");
    else if (numeric == 0)
        result.shown = shownOrder(result.order,
            result.order == DateOrder::DayMonth ? QLatin1Char('.') : QLatin1Char('/'));
    else
        result.shown = shownOrder(result.order, separator);
    return result;
}

// True for a filler such as "00.00.0000" or "0000-00-00 00:00". At least one zero is required, so
// an empty text or a lone "-" gives false.
bool isEmptyDate(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    bool digit = false;
    for (const QChar c : t) {
        if (c == u'0')
            digit = true;
        else if (c != u'.' && c != u'/' && c != u'-' && c != u' ' && c != u':')
            return false;
    }
    return digit;
}

bool isNumericDate(const QString &text)
{
    return numericDate(QStringView(text).trimmed()).has_value();
}

// Tries the forms one after another, and order matters only for the first, numeric one.
// "03/04/1980" is 3 April with DayMonth and 4 March with MonthDay.
std::optional<platform::OleDate> parseImportDate(const QString &text, DateOrder order)
{
    static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression named(
        QStringLiteral("^(\\d{1,2})\\.\\s*([^\\d\\s.]+\\.?)\\s*(\\d{2}|\\d{4})$"));
    static const QRegularExpression spacedDots(
        QStringLiteral("^(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{2}|\\d{4})$"));
    QString t = text.trimmed();
    // Once the shape fits, this answer is final: "12/24/1970" with DayMonth asks for month 24 and
    // gives nullopt, rather than being swapped quietly.
    if (const std::optional<NumericDate> date = numericDate(t)) {
        const bool dayFirst = order == DateOrder::DayMonth;
        return realDay(date->year, dayFirst ? date->second : date->first,
            dayFirst ? date->first : date->second);
    }
    // Needed only for the forms below, whose patterns end at the year; numericDate has dealt with
    // a time itself.
    t.remove(time);
    QRegularExpressionMatch match;
    if ((match = iso.match(t)).hasMatch()) {
        return realDay(
            match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    }
    // "24. 12. 1970": dots are written day first by every program that writes them so.
    if ((match = spacedDots.match(t)).hasMatch()) {
        return realDay(
            fullYear(match.capturedView(3)), match.captured(2).toInt(), match.captured(1).toInt());
    }
    // "24. Dez. 1970" captures "24", "Dez." and "1970". A word that is no month becomes 0, and
    // realDay turns it into nullopt.
    if ((match = named.match(t)).hasMatch()) {
        return realDay(fullYear(match.capturedView(3)), monthOfName(match.captured(2)),
            match.captured(1).toInt());
    }
    return std::nullopt;
}

// Reads a date without a year. "24.12." with DayMonth gives first 24 and second 12, the final dot
// is skipped, and the result is 24 December.
std::optional<platform::OleDate> parseDayMonth(const QString &text, DateOrder order)
{
    const QStringView t = QStringView(text).trimmed();
    qsizetype pos = 0;
    const int first = smallNumber(t, pos);
    if (first < 0 || pos >= t.size())
        return std::nullopt;
    const QChar separator = t.at(pos++);
    if (separator != u'.' && separator != u'/')
        return std::nullopt;
    const int second = smallNumber(t, pos);
    if (second < 0)
        return std::nullopt;
    // "24.12." ends with its separator, "12/24" does not.
    if (pos < t.size() && t.at(pos) == separator)
        ++pos;
    // Anything left over, such as a year, makes the text unfit for this form.
    if (pos != t.size())
        return std::nullopt;
    const bool dayFirst = order == DateOrder::DayMonth;
    const int month = dayFirst ? second : first;
    const int day = dayFirst ? first : second;
    // The year 100 stands for "no year", as everywhere in the program (29 February, which
    // that year lacks, then falls on 1 March, as when it is typed in the address editor).
    if (!QDate::isValid(2000, month, day))
        return std::nullopt;
    // The validity test uses 2000, a leap year, so 29 February gets this far, while 30 February
    // has already been refused.
    return platform::DateSerial(100, month, day);
}

} // namespace exchange
