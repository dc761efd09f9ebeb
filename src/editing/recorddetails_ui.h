#pragma once

// The record editor "Datensatzdetails": edits one calendar record on the working copy
// (element 0 of CalendarRecords), recomputes it after every change, and stores it with the
// save scopes of a repeating record. It is opened through mainwindow::showRecordDetails with
// CurrentEventIndex and CurrentEventDay; DiscardNewEvent comes back set when a new record
// is to go.

#include "editing/recordsave.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace mainwindow {
class ModalDialogGuard;
}

namespace platform {
class HtmlView;
}

namespace settings {
struct NumberRange;
}

namespace editing {

class Record_Details : public QDialog
{
    Q_OBJECT

public:
    explicit Record_Details(QWidget *parent = nullptr);
    ~Record_Details() override;

    // Recompute the working copy for the present moment; RefreshData reloads the controls
    // from it as well.
    void RefreshDisplay();
    void RefreshData();
    // Presets every rule control from the date.
    void SetRecurrenceDefaults(OleDate date);
    // Puts the working copy into the controls.
    void LoadRecordControls();

    // The colour dialog (tests replace it): the chosen colour for a start colour.
    std::function<std::optional<QColor>(const QColor &start)> chooseColor;
    // The exceptions dialog (tests replace it): shows it for EditedExceptionDates.
    std::function<void()> showExceptions;

    void reject() override;
    void done(int result) override;

    // Writes both previews now instead of after the pause that follows typing.
    void flushPreviews();
    // The link wizard (tests replace it): the markup to insert, nullopt for none.
    std::function<std::optional<QString>()> showLinkWizard;

    // The box on which the insert menu, the toolbar and the link wizard act.
    QPlainTextEdit *InsertTarget = nullptr;
    // While set, the text box takes every change of the summary.
    bool TextFollowsSummary = false;
    QMenu *Insert = nullptr;
    QToolBar *Toolbar = nullptr;
    platform::HtmlView *BrowserText = nullptr;
    platform::HtmlView *BrowserPreview = nullptr;

    // "Zu Adresse": the address book opens a new person from the summary and start date.
    static std::function<void(const QString &summary, OleDate start)> &convertToAddressHook();
    void convertToAddress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTextFrames(QWidget *summaryFrame, QWidget *textFrame);
    void buildInsertMenu();
    void connectTextControls();
    void TextSummary_Change();
    void insertAtTarget(const QString &text);
    void edit_cut_Click();
    void edit_copy_Click();
    void edit_paste_Click();
    void ShowLinkWizard_Click();
    void schedulePreviews();
    void updateConvertButton();

    void buildControls();
    void connectControls();
    void Form_Load();
    // The record in the working copy comes into the controls, as the opening and "Neu" take
    // it: its end ("Am") as openingEndDate gives it, the boxes only the record sets, the rules'
    // defaults from its start, its texts.
    void loadWorkingCopy();

    // The rules: the working copy takes the values of the controls of one rule.
    void activateRule(int rule);
    void activateTab(int tab);
    void applyDateScopes();
    int selectedRule() const;
    void ruleEdited(int rule, QLineEdit *box, bool finished);
    // A day box of the exact rules left: true when the day typed is one its month has, for the
    // rule to take; false when the box shows the start's day again, the record unchanged.
    bool dayLeft(QLineEdit *box);
    // The year 100 of a birthday without a year has no 29 February.
    void yearlessLeapDayRefused();
    // The yearly rule's month list: a key or the wheel only steps through the months, which
    // are taken when the choice is done (the list left, Return, a pick from the open list).
    // monthListEvent watches the list; monthChosen takes the month shown, false when the
    // record's day is none of that month, which is said, the list showing the record's month.
    bool monthListEvent(QEvent *event);
    bool monthChosen();

    void ButtonOK_Click();
    void ButtonNext_Click();
    void ButtonDelete_Click();
    void ButtonExceptions_Click();
    void ButtonChangeIcon_Click();
    void ButtonColor_Click();
    void SetFromCategory();
    void timeEntered(bool start);
    void TextPriority_LostFocus();
    void TextDaysBefore_LostFocus();
    void ComboAlarm_Change();
    void ComboAlarm_LostFocus();
    void CheckTimeAdd_Click();
    void CheckEndTimeAdd_Click();
    void CheckTodo_Click();
    void CheckWeekly_Click(int box);
    void endRuleChosen(int option);
    void TextEndOccurrences_Change(bool finished);
    void DTPicker1_Change();
    void DTPicker2_Change();
    void textsChanged();
    void loadTexts();
    EditorTexts editorTexts() const;
    void takeTexts(const EditorTexts &texts);
    SaveScope selectedScope() const;

    // A field left checks what it holds: not while the controls are filled, nor once the
    // editor closes, whose hiding takes the focus from the field too, nor while a field's
    // message has taken the focus.
    bool checksOnLeaving() const { return !m_loading && !m_closing && !m_refusing; }
    // The step that takes what the box holds: run when the box is left or Return is pressed
    // in it, and, while the box was being typed into, before a click, a wheel turn or a
    // shortcut acts elsewhere (platform/typedfirst_ui.h).
    void whenLeft(QLineEdit *box, std::function<void()> step);
    // A value the field cannot take: say() tells the user why, the field shows the value kept
    // and gets the focus back, and the key or click that left it goes no further.
    void refuse(QLineEdit *field, const QString &kept, const std::function<void()> &say);
    void refuse(
        QWidget *field, const std::function<void()> &putBack, const std::function<void()> &say);
    // A text that the box's reading takes no number from (one beyond its range, a fraction,
    // no number) is refused in the box's words: true when it was, and the box shows kept. The
    // number the box showed is no slip.
    bool refusedSlip(QLineEdit *box, const QString &kept);
    // The same for a box whose typing the record follows (an interval, the end count): a slip
    // refused puts the record back as it was when the box was entered.
    bool refusedTyping(QLineEdit *box);
    // A save refused for a series that ends before it starts: the user is back at the end.
    void endBeforeStartRefused();

    bool m_loading = false;
    bool m_closing = false;
    bool m_refusing = false;
    // Set from a refusal until the events of the key or click that led to it are done.
    bool m_refused = false;
    // The last key or wheel turn on the month list stepped it; the month it shows is one
    // stepped to and not yet taken.
    bool m_monthStep = false;
    // The end of the repetitions is one the user chose, or the record was stored with: it
    // stays where it is when the start moves past it.
    bool m_endChosen = false;
    // A new record has no end of its own: until one is chosen, its end is its start, wherever
    // the start moves.
    bool m_endIsStart = false;
    bool m_monthStepped = false;
    QString m_textAtFocus;
    // What the number box with the focus held when it got it: a number refused gives way to
    // it, also where the box's rule took the digits typed before (the "100" of "1000").
    QString m_numberAtFocus;
    // The working copy as it was then: the interval and count boxes change it while typed.
    records::CalendarRecord m_recordAtFocus;
    QLineEdit *m_boxAtFocus = nullptr;
    QTimer *m_previewTimer = nullptr;
    int m_recurrenceTab = 1;
    // The start date the rules' controls were preset from.
    OleDate m_defaultsFor = 0;
    std::unique_ptr<mainwindow::ModalDialogGuard> m_modal;

public:
    // Controls, named as the dialog's design names them.
    QTabWidget *TabStripText = nullptr;
    QPlainTextEdit *TextSummary = nullptr;
    QPlainTextEdit *TextRecord = nullptr;
    QTabWidget *TabStripRecurrence = nullptr;
    QRadioButton *OptionRecurrenceNone = nullptr;
    QCheckBox *CheckOvernight = nullptr;
    QRadioButton *OptionRecurrenceDaily = nullptr;
    QLineEdit *TextRecurrenceDaily = nullptr;
    QRadioButton *OptionRecurrenceWeekdaily = nullptr;
    QRadioButton *OptionRecurrenceWeekly = nullptr;
    QLineEdit *TextRecurrenceWeekly = nullptr;
    std::array<QCheckBox *, 7> CheckWeekly {};
    QRadioButton *OptionRecurrenceMonthlyExact = nullptr;
    QLineEdit *TextRecurrenceMonthlyExactDay = nullptr;
    QLineEdit *TextRecurrenceMonthlyExactValue = nullptr;
    QRadioButton *OptionRecurrenceMonthlyVariable = nullptr;
    QComboBox *ComboMonthVarCount = nullptr;
    QComboBox *ComboMonthVarDay = nullptr;
    QLineEdit *TextRecurrenceMonthlyVariableValue = nullptr;
    QRadioButton *OptionRecurrenceYearlyExact = nullptr;
    QLineEdit *TextRecurrenceYearlyExactDay = nullptr;
    QComboBox *ComboYearExactMonth = nullptr;
    QLineEdit *TextRecurrenceYearlyExactValue = nullptr;
    QRadioButton *OptionRecurrenceYearlyVariable = nullptr;
    QComboBox *ComboYearVarCount = nullptr;
    QComboBox *ComboYearVarDay = nullptr;
    QComboBox *ComboYearVarMonth = nullptr;
    QLineEdit *TextRecurrenceYearlyVariableValue = nullptr;
    QRadioButton *OptionRecurrenceAlways = nullptr;
    QRadioButton *OptionTodo = nullptr;
    QCheckBox *CheckTodo = nullptr;

    QDateEdit *DTPicker1 = nullptr;
    QComboBox *ComboStartTime = nullptr;
    QComboBox *ComboEndTime = nullptr;
    QComboBox *ComboAlarm = nullptr;
    QCheckBox *CheckTimeAdd = nullptr;
    QCheckBox *CheckEndTimeAdd = nullptr;
    QLineEdit *TextDaysBefore = nullptr;

    QRadioButton *OptionEndNone = nullptr;
    QRadioButton *OptionEndDate = nullptr;
    QDateEdit *DTPicker2 = nullptr;
    QRadioButton *OptionEndOccurrences = nullptr;
    QLineEdit *TextEndOccurrences = nullptr;
    QPushButton *ButtonExceptions = nullptr;

    std::array<QRadioButton *, 3> OptionSave {};

    QComboBox *ComboCategory = nullptr;
    QPushButton *ButtonChangeIcon = nullptr;
    QPushButton *ButtonColor = nullptr;
    QPushButton *ButtonConverToAddress = nullptr;
    QLineEdit *TextPriority = nullptr;
    QCheckBox *CheckSpecialEvent = nullptr;

    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonDelete = nullptr;
    QPushButton *ButtonNext = nullptr;
    QPushButton *ButtonCancel = nullptr;
};

} // namespace editing
