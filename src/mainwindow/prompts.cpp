/*
 * Holds the state and the rules of the prompt windows without any window code. Openers call
 * through the current PromptService and read the answer from the shared variables, so a result
 * must be read before the next prompt overwrites it. The windows pass their text to the functions
 * here, which check ranges and word the refusals. ScriptedPrompts stands in for the windows and
 * runs a callback per prompt.
 */
#include "mainwindow/prompts.h"

#include "platform/datemessages.h"
#include "platform/vbnum.h"
#include "settings/ranges.h"

#include <QRegularExpression>
#include <cmath>

namespace mainwindow {

platform::OleDate DateInputValue = 0;
bool DateInputCancelled = true;
qint16 DateSortKind = 0;
bool DateSortAscending = true;
QString SearchFormCaption = QStringLiteral("Suchen");
QString SearchString;
bool YearInputWideRange = false;
qint32 YearInputValue = 0;
bool YearInputCancelled = true;

namespace {

// Until the program installs its windows: every prompt closes at once by its close box.
class ClosedPrompts : public PromptService
{
public:
    // The cancel flag must be set here, since an earlier prompt may have left it false. The
    // prompts with empty bodies leave the variables as the opener set them.
    void dateInput() override { DateInputCancelled = true; }
    void selectDateSort() override { }
    void searchForm() override { }
    void yearInput() override { YearInputCancelled = true; }
    void daysBeforeForm() override { }
    void listBeforeForm() override { }
    void listAfterForm() override { }
};

ClosedPrompts closedPrompts;
PromptService *currentService = &closedPrompts;

} // namespace

PromptService *promptService()
{
    return currentService;
}

void setPromptService(PromptService *service)
{
    // Null brings back the closed prompts, so currentService stays usable. The service is not
    // owned here and must live as long as it is installed.
    currentService = service ? service : &closedPrompts;
}

double leadingWholeNumber(const QString &text)
{
    // Rounds towards minus infinity: 2027.9 gives 2027, -0.5 gives -1. The result stays a double
    // so that callers can test huge numbers before converting them.
    return std::floor(platform::Val(text));
}

bool acceptYearInput(const QString &text, QString *rangeMessage)
{
    const double year = leadingWholeNumber(text);
    const int lowest = YearInputWideRange ? 101 : 1901;
    const int highest = YearInputWideRange ? 9998 : 2098;
    // Converting to qint32 waits until the range is known. Year_Input passes an empty text, read
    // as 0 and outside both ranges, just to get the message, so a refusal must leave the variables
    // alone.
    if (year >= lowest && year <= highest) {
        YearInputValue = qint32(year);
        YearInputCancelled = false;
        return true;
    }
    if (rangeMessage) {
        *rangeMessage = YearInputWideRange
            ? QStringLiteral("Jahr ausserhalb des gültigen Bereichs (101-9998)")
            : QStringLiteral("Jahr ausserhalb des gültigen Bereichs (1901-2098)");
    }
    return false;
}

std::optional<qint16> daysBeforeValue(const QString &text)
{
    const double days = leadingWholeNumber(text);
    if (days > settings::GlobalLeadDays.maximum)
        return std::nullopt;
    return days >= settings::GlobalLeadDays.minimum ? qint16(days) : qint16(0);
}

std::optional<qint32> listDaysValue(const QString &text)
{
    const double days = leadingWholeNumber(text);
    // DayCountForm runs this and daysBeforeValue on the same text and uses one result, so neither
    // may store anything.
    if (days > settings::ListViewDays.maximum)
        return std::nullopt;
    return days >= settings::ListViewDays.minimum ? qint32(days) : 0;
}

QString daysBeforeRangeMessage()
{
    return settings::rangeMessage(settings::GlobalLeadDays);
}

QString listDaysRangeMessage()
{
    return settings::rangeMessage(settings::ListViewDays);
}

namespace {

struct TypedDate
{
    int day = 0;
    int month = 0;
    int year = 0;
    QString yearDigits; // as typed
    // The year typed is none by the date fields' reading (one or three digits).
    bool yearSlip() const { return !platform::typedYear(yearDigits); }
};

// The day, month and year of a text in one of Date_input's forms; nothing for another text.
// The year is read as the date fields read it.
std::optional<TypedDate> typedDate(const QString &text)
{
    static const QRegularExpression german(
        QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,9})\\s*$"));
    static const QRegularExpression iso(
        QStringLiteral("^\\s*(\\d{1,9})-(\\d{1,2})-(\\d{1,2})\\s*$"));
    TypedDate t;
    if (const QRegularExpressionMatch match = german.match(text); match.hasMatch()) {
        t.day = match.captured(1).toInt();
        t.month = match.captured(2).toInt();
        t.yearDigits = match.captured(3);
    } else if (const QRegularExpressionMatch match = iso.match(text); match.hasMatch()) {
        // The ISO form has its groups in reverse: "2026-03-05" captures the year first and the day
        // third.
        t.day = match.captured(3).toInt();
        t.month = match.captured(2).toInt();
        t.yearDigits = match.captured(1);
    } else {
        return std::nullopt;
    }
    // A year slip leaves 0 here, so callers test yearSlip() before using the year.
    t.year = platform::typedYear(t.yearDigits).value_or(0);
    return t;
}

} // namespace

std::optional<QDate> dateInputTextDate(const QString &text)
{
    const std::optional<TypedDate> t = typedDate(text);
    if (!t || t->yearSlip())
        return std::nullopt;
    const QDate date(t->year, t->month, t->day);
    // Both limits are themselves refused: 02.01.1753 is the first date taken and 30.12.9999 the
    // last.
    if (!date.isValid() || date <= DateInputMinimum || date >= DateInputMaximum)
        return std::nullopt;
    return date;
}

QString dateInputError(const QString &text)
{
    // The checks refuse the same texts as dateInputTextDate, so a change to one belongs in both.
    const std::optional<TypedDate> t = typedDate(text);
    if (!t) {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Bitte ein Datum eingeben, zum Beispiel 24.12.2027.");
        // A long text pasted by mistake is named by its start.
        QString shown = text.trimmed();
        if (shown.size() > 30)
            shown = shown.left(30) + u'…';
        return QStringLiteral("„%1“ ist kein Datum. Bitte ein Datum wie 24.12.2027 eingeben.")
            .arg(shown);
    }
    if (t->yearSlip())
        return platform::yearDigitsMessage(t->day, t->month, t->yearDigits);
    const QString typed = platform::typedDateText(t->day, t->month, t->year);
    if (t->month < 1 || t->month > 12 || t->day < 1 || t->day > 31)
        return platform::noSuchDateMessage(t->day, t->month, t->year);
    // QDate has no year 0; without this test such a date would be reported as nonexistent instead
    // of too early.
    if (t->year < 1)
        return platform::beforeEarliestMessage(typed, DateInputMinimum.addDays(1));
    const QDate date(t->year, t->month, t->day);
    if (!date.isValid())
        return platform::noSuchDateMessage(t->day, t->month, t->year);
    if (date <= DateInputMinimum)
        return platform::beforeEarliestMessage(typed, DateInputMinimum.addDays(1));
    if (date >= DateInputMaximum)
        return platform::afterLatestMessage(typed, DateInputMaximum.addDays(-1));
    return QString();
}

QString dateInputText(platform::OleDate date)
{
    return platform::Format(date, QStringLiteral("Short Date"));
}

void ScriptedPrompts::dateInput()
{
    opened.append(QStringLiteral("Date_input"));
    // Set before the callback runs, so a script that means "OK" must set it to false itself.
    DateInputCancelled = true;
    if (onDate_input)
        onDate_input();
}

void ScriptedPrompts::selectDateSort()
{
    opened.append(QStringLiteral("Select_Date_Sort"));
    if (onSelect_Date_Sort)
        onSelect_Date_Sort();
}

void ScriptedPrompts::searchForm()
{
    opened.append(QStringLiteral("SearchForm"));
    if (onSearchForm)
        onSearchForm();
}

void ScriptedPrompts::yearInput()
{
    opened.append(QStringLiteral("Year_Input"));
    YearInputCancelled = true;
    if (onYear_Input)
        onYear_Input();
}

void ScriptedPrompts::daysBeforeForm()
{
    opened.append(QStringLiteral("DaysBeforeForm"));
    if (onDaysBeforeForm)
        onDaysBeforeForm();
}

void ScriptedPrompts::listBeforeForm()
{
    opened.append(QStringLiteral("ListBeforeForm"));
    if (onListBeforeForm)
        onListBeforeForm();
}

void ScriptedPrompts::listAfterForm()
{
    opened.append(QStringLiteral("ListAfterForm"));
    if (onListAfterForm)
        onListAfterForm();
}

ScopedScriptedPrompts::ScopedScriptedPrompts()
    : m_previous(promptService())
{
    setPromptService(this);
}

ScopedScriptedPrompts::~ScopedScriptedPrompts()
{
    setPromptService(m_previous);
}

} // namespace mainwindow
