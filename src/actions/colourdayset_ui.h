#pragma once

// The days of one special-day set: a sorted list, days added by a range and deleted by
// selection. The dialog works on a copy: "OK" stores the days in date order, "Abbrechen" and
// the close box leave the set as it was.

#include "platform/oledate.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <utility>

class QListWidget;
class QPushButton;

namespace actions {

class Add_Delete_SpecialDays : public QDialog
{
    Q_OBJECT

public:
    // The set number (1..), as SpecialDaySetNumber names it.
    explicit Add_Delete_SpecialDays(int set, QWidget *parent = nullptr);

    // The range prompt "Tage auswählen" (tests replace it): first and last day, nullopt when
    // cancelled.
    std::function<std::optional<std::pair<platform::OleDate, platform::OleDate>>()> chooseRange;

    QListWidget *ListDays = nullptr;
    QPushButton *ButtonAdd = nullptr;
    QPushButton *ButtonDelete = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void FillList();
    void ButtonAdd_Click();
    void ButtonDelete_Click();
    void ButtonOK_Click();

    int m_set;
    QStringList m_days; // the working copy, "yyyy-mm-dd" in date order
};

// The set whose days the dialog edits.
extern qint16 SpecialDaySetNumber;

} // namespace actions
