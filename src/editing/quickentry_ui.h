#pragma once

// The quick entries "Termin eingeben", "Geburtstage eingeben" and "Aufgabe eingeben": small
// dialogs that append one record to the calendar per "OK" or "Nächster"/"Nächste" and write
// the calendar file at once. They share the choice of category, icon and colour.

#include "editing/quickentry.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

namespace editing {

class QuickEntryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QuickEntryDialog(QWidget *parent = nullptr);
    ~QuickEntryDialog() override;

    // The colour dialog (tests replace it): the chosen colour, nullopt when cancelled.
    std::function<std::optional<QColor>(const QColor &start)> chooseColor;

    QComboBox *ComboCategory = nullptr;
    QPushButton *ButtonIcon = nullptr;
    QPushButton *CommandColor = nullptr;
    QLineEdit *TextColor = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *CommandNext = nullptr;
    QPushButton *ButtonCancel = nullptr;

    QString iconPath() const { return m_icon; }
    // The entry's colour, red in the low byte.
    qint32 colour() const { return m_colour; }

protected:
    // Fills the category list and sets its text; icon and colour follow the category.
    void setupCategory(const QString &category);
    void setColour(qint32 colour);
    // "OK", "Nächster" and "Abbrechen" in a row.
    QLayout *buttonRow(const QString &okCaption, const QString &nextCaption);

private:
    void SetFromCategory();
    void ButtonIcon_Click();
    void CommandColor_Click();

    QString m_icon;
    qint32 m_colour = 0;
};

class Event_Input : public QuickEntryDialog
{
    Q_OBJECT

public:
    explicit Event_Input(QWidget *parent = nullptr);

    QComboBox *TextEvent = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QComboBox *ComboAlarm = nullptr;
    QComboBox *ComboStartTime = nullptr;
    QCheckBox *CheckAddStartTime = nullptr;
    QComboBox *ComboEndTime = nullptr;
    QCheckBox *CheckAddEndTime = nullptr;
    QComboBox *ComboDuration = nullptr;
    QComboBox *ComboExample = nullptr;
    QLineEdit *TextDaysBefore = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetEventTexts();
    // Shows what the rules decided in the boxes other than the one being typed in.
    void showTimes(QComboBox *typing);
    void ComboEndTime_LostFocus();
    // The duration box left: false when its duration was cut to fit the day, which is said.
    bool durationLeft();
    // The box left: true when it holds a time (a duration), else the slip is said and the
    // times are back as they were when the box was entered.
    bool timeTaken(bool start);
    bool durationTaken();
    void timesBack();
    bool store();

    EventTimeRules m_times;
    EventTimeRules m_timesAtFocus;
};

class Birthday_Input : public QuickEntryDialog
{
    Q_OBJECT

public:
    explicit Birthday_Input(QWidget *parent = nullptr);

    QLineEdit *TextName = nullptr;
    QLineEdit *TextSurname = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QCheckBox *CheckAge = nullptr;
    QCheckBox *CheckYear = nullptr;
    QComboBox *ComboExample = nullptr;
    QLineEdit *TextDaysBefore = nullptr;

private:
    bool store();
};

class ToDo_Input : public QuickEntryDialog
{
    Q_OBJECT

public:
    explicit ToDo_Input(QWidget *parent = nullptr);

    QLineEdit *TextEvent = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QComboBox *ComboPriority = nullptr;

private:
    bool store();
};

} // namespace editing
