#pragma once

// The small prompt windows that ask for one value, and the module-level variables through
// which their openers talk to them: the opener sets the inputs, opens the window modally and
// reads the results when it has closed. The windows are opened through a replaceable service,
// so the logic that opens them runs in tests with scripted answers; the program installs the
// Qt windows (prompts_ui.h).

#include "platform/oledate.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mainwindow {

// Date_input: the date shown at opening and the date taken (a click on a day already sets
// it); DateInputCancelled is True from the opening until "OK" is pressed.
extern platform::OleDate DateInputValue;
extern bool DateInputCancelled;
// Select_Date_Sort: 0 to 5, the chosen date order (0 year-month, 1 year-day, 2 month-year,
// 3 month-day, 4 day-year, 5 day-month), -1 after "Abbrechen"; and the direction.
extern qint16 DateSortKind;
extern bool DateSortAscending;
// SearchForm: the window's title; the text shown at opening and the text to search ("" after
// "Abbrechen"; the close box leaves the text of the opening).
extern QString SearchFormCaption;
extern QString SearchString;
// Year_Input: years 101 to 9998 instead of 1901 to 2098; the accepted year, changed only when
// a year in range is confirmed; YearInputCancelled is True from the opening until a year is
// accepted, so that a prompt closed by its close box or Escape leads nowhere.
extern bool YearInputWideRange;
extern qint32 YearInputValue;
extern bool YearInputCancelled;

// Opens the prompt windows. Each function shows its window modally and returns when it has
// closed, with the protocol variables (or, for the day counts, the settings) set.
class PromptService
{
public:
    virtual ~PromptService() = default;
    virtual void dateInput() = 0;
    virtual void selectDateSort() = 0;
    virtual void searchForm() = 0;
    virtual void yearInput() = 0;
    // The day-count windows change settings::SettingGlobalDaysBefore, SettingListViewBefore
    // and SettingListViewAfter directly; their opener saves the settings.
    virtual void daysBeforeForm() = 0;
    virtual void listBeforeForm() = 0;
    virtual void listAfterForm() = 0;
};

// The service in use; never null (until one is set, every prompt acts as if its close box
// had been used at once).
PromptService *promptService();
void setPromptService(PromptService *service);

// The openers' calls: Date_input, Select_Date_Sort, SearchForm, Year_Input, DaysBeforeForm,
// ListBeforeForm and ListAfterForm, shown modally.
inline void showDate_input()
{
    promptService()->dateInput();
}
inline void showSelect_Date_Sort()
{
    promptService()->selectDateSort();
}
inline void showSearchForm()
{
    promptService()->searchForm();
}
inline void showYear_Input()
{
    promptService()->yearInput();
}
inline void showDaysBeforeForm()
{
    promptService()->daysBeforeForm();
}
inline void showListBeforeForm()
{
    promptService()->listBeforeForm();
}
inline void showListAfterForm()
{
    promptService()->listAfterForm();
}

// The rules of the windows, apart from the windows.

// The number at the start of a text as the platform's plain number reading gives it (blanks
// ignored, "." the only decimal point, reading stops at the first other character, no number
// gives 0), rounded down to a whole number.
double leadingWholeNumber(const QString &text);

// Year_Input's "OK": true, YearInputValue := the year and YearInputCancelled := false, when
// the text's year is in the range that YearInputWideRange chooses; otherwise false, both
// unchanged and rangeMessage (when not null) := the message to show, titled YearInputTitle.
bool acceptYearInput(const QString &text, QString *rangeMessage);
inline const QString YearInputTitle = QStringLiteral("Jahr");

// The day-count windows' "OK": the value stored for the text (below the setting's range its
// lowest value or 0), or nullopt for a number beyond the range the pages can show: the window
// then says so with the range message and stays open.
std::optional<qint16> daysBeforeValue(const QString &text);
std::optional<qint32> listDaysValue(const QString &text);
QString daysBeforeRangeMessage();
QString listDaysRangeMessage();

// The dates that Date_input's calendar can show; a typed date moves the calendar only when
// it lies strictly between them.
inline const QDate DateInputMinimum = QDate(1753, 1, 1);
inline const QDate DateInputMaximum = QDate(9999, 12, 31);
// The date a text typed into Date_input's text box means ("5.3.2026", "05.03.26",
// "2026-03-05", the year read as the date fields read it), when it is a valid date strictly
// inside the calendar's range; nullopt otherwise (the text then turns red).
std::optional<QDate> dateInputTextDate(const QString &text);
// Why such a text is no date to go to, as the date fields say it ("Den 29.02.2027 gibt es
// nicht. ..."); empty when it is one.
QString dateInputError(const QString &text);
// The text that Date_input's text box shows for a date: the short date form.
QString dateInputText(platform::OleDate date);

// Tests: answers every prompt with a function the test sets; a prompt without one acts as
// its close box (Date_input and Year_Input: DateInputCancelled or YearInputCancelled := True;
// the others change nothing). A function that answers as "OK" sets what "OK" sets.
// Records the names of the prompts opened, in order.
class ScriptedPrompts : public PromptService
{
public:
    void dateInput() override;
    void selectDateSort() override;
    void searchForm() override;
    void yearInput() override;
    void daysBeforeForm() override;
    void listBeforeForm() override;
    void listAfterForm() override;

    std::function<void()> onDate_input;
    std::function<void()> onSelect_Date_Sort;
    std::function<void()> onSearchForm;
    std::function<void()> onYear_Input;
    std::function<void()> onDaysBeforeForm;
    std::function<void()> onListBeforeForm;
    std::function<void()> onListAfterForm;
    QStringList opened;
};

// Installs a ScriptedPrompts for the lifetime of the object (tests).
class ScopedScriptedPrompts : public ScriptedPrompts
{
public:
    ScopedScriptedPrompts();
    ~ScopedScriptedPrompts() override;

private:
    PromptService *m_previous;
};

} // namespace mainwindow
