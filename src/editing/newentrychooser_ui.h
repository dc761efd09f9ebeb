#pragma once

// The chooser "Neuer Eintrag": which kind of entry a click on a day creates. It leaves its
// answer in NewEntryType; "Abbrechen", Esc and the close box answer 0.

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;

namespace editing {

class Select_new_record_type : public QDialog
{
    Q_OBJECT

public:
    explicit Select_new_record_type(QWidget *parent = nullptr);

    void reject() override;

    std::array<QRadioButton *, 5> Option1 {};
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;

private:
    void ButtonOK_Click();
};

} // namespace editing
