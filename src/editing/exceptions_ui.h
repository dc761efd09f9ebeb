#pragma once

// The dialog "Ausnahmen": the exception dates of a repeating record, read from and, after
// OK, written back to EditedExceptionDates. "Abbrechen" and the close box leave the text as
// it came in.

#include "compute/holidays.h"

#include <QDialog>

class QDateEdit;
class QListWidget;
class QPushButton;

namespace editing {

class Exceptions : public QDialog
{
    Q_OBJECT

public:
    explicit Exceptions(QWidget *parent = nullptr);

    void ButtonAdd_Click();
    void ButtonDelete_Click();
    void ButtonOK_Click();

    QListWidget *List1 = nullptr;
    QDateEdit *DTPicker1 = nullptr;
    QPushButton *ButtonAdd = nullptr;
    QPushButton *ButtonDelete = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void fillList();

    QList<compute::DateEntry> m_dates;
};

} // namespace editing
