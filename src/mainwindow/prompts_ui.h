#pragma once

// The prompt windows on Qt. Each is a small fixed-size dialog, created fresh at every opening;
// it reads its inputs from the protocol variables (prompts.h) when it is created and writes
// its results when a button is pressed. A dialog's close box is not always its cancel button:
// each window keeps the rule of what its close box leaves behind. Escape presses the cancel
// button where there is one, and is the close box where there is none.

#include "mainwindow/prompts.h"

#include <QDate>
#include <QDialog>

class QAbstractItemView;
class QCalendarWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace mainwindow {

// How a prompt window was closed.
enum class PromptEnd { Ok, Cancel, CloseBox };

// The windows share this: fixed-size tool windows without a minimise or maximise button or
// a taskbar button; Escape presses the cancel button (or, without one, the close box).
class PromptDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PromptDialog(QWidget *parent);

    // How the window was closed.
    PromptEnd end() const { return m_end; }

protected:
    void finish(PromptEnd end);
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    QPushButton *m_cancelButton = nullptr;

private:
    PromptEnd m_end = PromptEnd::CloseBox;
};

class Date_input : public PromptDialog
{
    Q_OBJECT
public:
    explicit Date_input(QWidget *parent = nullptr);

    QCalendarWidget *MonthView1;
    QLineEdit *Text1;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

    // Whether Text1 shows its text in red (not a date the calendar can take).
    bool textIsRed() const;
    // The date typed, read before "OK" or a click elsewhere takes it: false when it is none,
    // which was said, the user back in the line.
    bool typedDateTaken();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);

    // The user typed into the text after the calendar's day was last chosen in the calendar.
    bool m_typedLast = false;
    bool m_followingText = false; // the calendar is set to the text's date
    QDate m_chosenDate; // the day last chosen in the calendar, or the one shown at opening
    QAbstractItemView *m_calendarView = nullptr; // the calendar's grid of days
};

class Select_Date_Sort : public PromptDialog
{
    Q_OBJECT
public:
    explicit Select_Date_Sort(QWidget *parent = nullptr);

    QRadioButton *SortBy[6];
    QRadioButton *SortUp;
    QRadioButton *SortDown;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;
};

class SearchForm : public PromptDialog
{
    Q_OBJECT
public:
    explicit SearchForm(QWidget *parent = nullptr);

    QLineEdit *TextSearch;
    QPushButton *buttonSearch;
    QPushButton *buttonCancel;
};

class Year_Input : public PromptDialog
{
    Q_OBJECT
public:
    explicit Year_Input(QWidget *parent = nullptr);

    QLineEdit *TextYear;
    QPushButton *buttonOk;
};

// DaysBeforeForm, ListBeforeForm and ListAfterForm: one window, three settings.
class DayCountForm : public PromptDialog
{
    Q_OBJECT
public:
    enum class Setting { GlobalDaysBefore, ListViewBefore, ListViewAfter };
    DayCountForm(Setting setting, QWidget *parent = nullptr);

    QLineEdit *TextDaysBefore;
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

private:
    Setting m_setting;
};

// The service that shows the windows above, modally, over the parent window.
class QtPrompts : public PromptService
{
public:
    void setParentWindow(QWidget *parent) { m_parent = parent; }

    void dateInput() override;
    void selectDateSort() override;
    void searchForm() override;
    void yearInput() override;
    void daysBeforeForm() override;
    void listBeforeForm() override;
    void listAfterForm() override;

private:
    QWidget *m_parent = nullptr;
};

} // namespace mainwindow
