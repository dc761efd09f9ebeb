#pragma once

// The small dialogs of the address book: the category editor, the category chooser, the
// birthday options and the column chooser of the configurable address list. Each is shown
// modally and leaves its result in the protocol variables of addressbook.h.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace addresses {

// The category editor: adds categories and deletes ticked ones (a deletion moves the
// addresses to "Nicht abgelegt" and writes the address file at once); OK keeps the list.
class CategoryHandling : public QDialog
{
public:
    explicit CategoryHandling(QWidget *parent = nullptr);
    void FillList();
    void addClicked();
    void deleteClicked();
    QListWidget *ListCategories = nullptr;
    QLineEdit *TextNewCategory = nullptr;
    QPushButton *ButtonNew = nullptr;
    QPushButton *ButtonDelete = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QStringList working;
    QStringList saved;
};

// The category chooser: SelectedAddressCategory in and out.
class SelectCategory : public QDialog
{
public:
    explicit SelectCategory(QWidget *parent = nullptr);
    void FillCategories();
    QComboBox *ComboCategory = nullptr;
};

// The birthday options of the address record at CurrentAddressIndex (0: the scratch record,
// a new address or the defaults that the address list's action puts there).
class BirthdayOptions : public QDialog
{
public:
    explicit BirthdayOptions(QWidget *parent = nullptr);
    void accept() override;
    void setDefault();
    void chooseColor();
    // Days before beyond what a birthday keeps are said, and the box is shown to be typed
    // over; false then.
    bool daysBeforeTaken();
    QComboBox *ComboExample = nullptr;
    QComboBox *ComboExampleShort = nullptr;
    QLineEdit *TextDaysBefore = nullptr;
    QLineEdit *TextColor = nullptr;
    qint32 shownColor = 0;
    void showColor(qint32 color);
};

// The column chooser: ChosenAddressColumn in (preset) and out ("" after a cancel).
class AddressColumnSelect : public QDialog
{
public:
    explicit AddressColumnSelect(QWidget *parent = nullptr);
    void accept() override;
    QComboBox *Combo1 = nullptr;
};

// The fourteen column names offered by the column chooser.
const QStringList &offeredAddressColumns();

// Runs a dialog modally with the main window's icon.
void showCategoryHandling(QWidget *parent);
void showSelectCategory(QWidget *parent);
void showBirthdayOptions(QWidget *parent);
void showAddressColumnSelect(QWidget *parent);

} // namespace addresses
