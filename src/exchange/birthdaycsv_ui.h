#pragma once

// The dialog that imports a list of birthdays as yearly calendar records.

#include "exchange/birthdaycsv.h"

#include <QColor>
#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace exchange {

class Import_Birthday_csv : public QDialog
{
    Q_OBJECT
public:
    explicit Import_Birthday_csv(QWidget *parent = nullptr);

    void ButtonStartDate_Click();
    void CommandColor_Click();
    bool ButtonImport_Click();

    // The new calendar the records go into, made only when the list was read whole; empty:
    // the open calendar.
    void setNewCalendarFile(const QString &path) { m_newCalendarFile = path; }

    // What the file and colour dialogs would set.
    bool setFile(const QString &path);
    void setColor(const QColor &color);
    void setShape(BirthdayShape shape);
    QComboBox *templates() const { return m_comboExample; }
    QLineEdit *daysBefore() const { return m_textDaysBefore; }

private:
    QLineEdit *m_textImportFile;
    QComboBox *m_comboExample;
    QRadioButton *m_namDat;
    QRadioButton *m_namNamDat;
    QLineEdit *m_textDaysBefore;
    QLineEdit *m_textColor;
    QColor m_color = Qt::black;
    QString m_newCalendarFile;
};

} // namespace exchange
