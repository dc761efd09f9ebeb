#pragma once

// The alarm window `AlarmForm`: one record whose alarm has come, on top of every other
// window, answered with "OK", with "erinnern" after the minutes chosen beside it, or by
// closing the window. The answer changes only the record's alarm fields.

#include <QDialog>

class QComboBox;
class QPushButton;

namespace platform {
class HtmlView;
}

namespace mainwindow {

class AlarmForm : public QDialog
{
    Q_OBJECT
public:
    // Shows CalendarRecords[AlarmRecordIndex]; plays the alarm sound when PlaySound is 1.
    explicit AlarmForm(QWidget *parent = nullptr);

    platform::HtmlView *webBrowser() const { return m_webBrowser; }
    QComboBox *comboMinutes() const { return m_comboMinutes; }
    QPushButton *buttonSnooze() const { return m_buttonSnooze; }
    QPushButton *buttonOK() const { return m_buttonOK; }

    void ButtonOK_Click();
    void ButtonSnooze_Click();

    // Esc is "OK".
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void answered();

    platform::HtmlView *m_webBrowser;
    QComboBox *m_comboMinutes;
    QPushButton *m_buttonSnooze;
    QPushButton *m_buttonOK;
    bool m_answered = false;
};

} // namespace mainwindow
