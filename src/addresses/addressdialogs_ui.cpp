/*
 * Runs four modal dialogs of the address book: editing the categories, choosing one, setting the
 * birthday options of an address and choosing a column. The show functions at the end build a
 * dialog on the stack and block until it closes. They return nothing, so input and result travel
 * through shared state: the category list in the settings, and otherwise the globals of
 * addressbook.h, which an opener sets before the call and reads after it. The category chooser can
 * open the category editor on top of itself and then refills its list from the settings.
 */
#include "addresses/addressdialogs_ui.h"
#include "platform/valuebox_ui.h"

#include "addresses/addressbook.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/textutils.h"
#include "platform/vbnum.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "records/scanner.h"
#include "settings/languagetables.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace addresses {

namespace {

// With CustomizeWindowHint the window gets just the title bar parts listed here, so there is no
// minimize, maximize or help button. The icon comes from the window that is active while the
// dialog is still being built; without one the icon stays as it is.
void prepareDialog(QDialog *dialog, const QString &caption)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (QWidget *main = QApplication::activeWindow())
        dialog->setWindowIcon(main->windowIcon());
}

// Returns the widget it was given, with its own type, so that creating, naming and storing a
// widget fit into one expression.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Index 0 is accepted and gives the scratch record of a new address; -1, or an index past the end,
// gives null. The pointer leads into the list's own storage and holds only until the list changes,
// so callers fetch it afresh instead of keeping it.
records::AddressRecord *optionsRecord()
{
    if (CurrentAddressIndex < 0
        || CurrentAddressIndex > records::upperBound(records::AddressRecords))
        return nullptr;
    return &records::AddressRecords[CurrentAddressIndex];
}

} // namespace

// ---- category editor -------------------------------------------------------------------

CategoryHandling::CategoryHandling(QWidget *parent)
    : QDialog(parent)
{
    prepareDialog(this, QStringLiteral("Adressen - Kategorien bearbeiten"));
    ListCategories = named(new QListWidget, "ListCategories");
    TextNewCategory = named(platform::textBox(new QLineEdit), "TextNewCategory");
    ButtonDelete = named(new QPushButton(QStringLiteral("Löschen")), "ButtonDelete");
    ButtonNew = named(new QPushButton(QStringLiteral("Hinzufügen")), "ButtonNew");
    ButtonOK = named(new QPushButton(QStringLiteral("OK")), "ButtonOK");
    ButtonCancel = named(platform::cancelButton(), "ButtonCancel");
    // The widgets above were made without a parent. Adding them to the layout makes them children
    // of the dialog, which then deletes them.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Kategorien")), 0, 0);
    grid->addWidget(ListCategories, 1, 0);
    grid->addWidget(ButtonDelete, 1, 1, Qt::AlignTop);
    grid->addWidget(TextNewCategory, 2, 0);
    grid->addWidget(ButtonNew, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOK);
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ButtonOK);

    // The dialog edits working and leaves the settings alone until OK; saved is the list that a
    // cancel puts back.
    saved = settings::AddressCategories;
    working = settings::AddressCategories;
    FillList();
    connect(ButtonNew, &QPushButton::clicked, this, [this] { addClicked(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { deleteClicked(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        settings::AddressCategories = working;
        settings::SaveSettings();
        QDialog::accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Tied to the dialog's signal and not to the button, because Escape and the window's close
    // button reject the dialog too.
    connect(this, &QDialog::rejected, this, [this] { settings::AddressCategories = saved; });
}

void CategoryHandling::FillList()
{
    ListCategories->clear();
    for (qsizetype i = 1; i + 1 < working.size(); ++i) {
        auto *item = new QListWidgetItem(working.at(i), ListCategories);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so the flag alone would not be
        // enough.
        item->setCheckState(Qt::Unchecked);
    }
}

// addCategory puts the trimmed name before the last entry and sorts the list. Blank text is no
// error: the list is just sorted again. After a duplicate the typed text stays in the box to be
// corrected.
void CategoryHandling::addClicked()
{
    if (addCategory(working, TextNewCategory->text()) == AddCategoryResult::Exists) {
        ui::MsgBox(QStringLiteral("Kategorie bereits vorhanden"));
        TextNewCategory->setFocus();
        return;
    }
    TextNewCategory->clear();
    FillList();
}

void CategoryHandling::deleteClicked()
{
    QList<int> ticked;
    for (int k = 0; k < ListCategories->count(); ++k) {
        if (ListCategories->item(k)->checkState() == Qt::Checked)
            ticked.append(k);
    }
    if (!ticked.isEmpty()) {
        if (ui::MsgBox(QStringLiteral("Markierte Kategorien wirklich löschen?"), ui::Buttons::YesNo)
            != ui::Answer::Yes)
            return;
    } else {
        ui::MsgBox(QStringLiteral("Keine Kategorie(n) zum Löschen ausgewählt"));
    }
    deleteCategories(working, ticked);
    FillList();
}

// ---- category chooser ------------------------------------------------------------------

SelectCategory::SelectCategory(QWidget *parent)
    : QDialog(parent)
{
    prepareDialog(this, QStringLiteral("Kategorie wählen"));
    ComboCategory = named(platform::textBox(new QComboBox), "ComboCategory");
    platform::setEditableAsTyped(ComboCategory);
    auto *ok = named(new QPushButton(QStringLiteral("OK")), "CommandOK");
    auto *cancel = named(platform::cancelButton(), "ButtonCancel");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ComboCategory);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ok);
    FillCategories();
    // The activated signal comes from a choice by the user, not from a change made in code, so
    // refilling the box cannot open the editor again.
    connect(ComboCategory, &QComboBox::activated, this, [this] {
        if (ComboCategory->currentText() != EditCategoriesEntry)
            return;
        // The editor is gone before the refill, which waits until this handler has returned to the
        // event loop. By then an OK in the editor has put the new list into the settings.
        CategoryHandling editor(this);
        editor.exec();
        // The preset comes back once the list has been refilled.
        QTimer::singleShot(0, this, [this] { FillCategories(); });
    });
    connect(ok, &QPushButton::clicked, this, [this] {
        SelectedAddressCategory = records::trimBlanks(ComboCategory->currentText());
        QDialog::accept();
    });
    // Cancel hands back the category the list pages show at the moment, not the preset the dialog
    // was opened with.
    connect(cancel, &QPushButton::clicked, this, [this] {
        SelectedAddressCategory = AddressCategoryFilter;
        QDialog::reject();
    });
}

// SelectedAddressCategory is not touched while the dialog is open, so the preset survives any
// number of refills, but text typed in the meantime is replaced by it.
void SelectCategory::FillCategories()
{
    ComboCategory->clear();
    ComboCategory->addItems(settings::AddressCategories);
    ComboCategory->setCurrentText(SelectedAddressCategory);
}

// ---- birthday options ------------------------------------------------------------------

BirthdayOptions::BirthdayOptions(QWidget *parent)
    : QDialog(parent)
{
    prepareDialog(this, QStringLiteral("Geburtstagseintellungen"));
    // Set before anything else, so that every way out except a completed accept reads as
    // cancelled.
    DialogCancelled = true;
    ComboExample = named(new QComboBox, "ComboExample");
    ComboExampleShort = named(new QComboBox, "ComboExampleShort");
    TextDaysBefore = named(
        settings::numberBox(new QLineEdit, settings::LeadDays, QStringLiteral("Tage vorher")),
        "TextDaysBefore");
    TextColor = named(new QLineEdit, "TextColor");
    TextColor->setReadOnly(true);
    TextColor->setMaximumWidth(40);
    auto *color = named(new QPushButton(QStringLiteral("Farbe")), "CommandColor");
    auto *setDefaultButton
        = named(new QPushButton(QStringLiteral("Als Standard festlegen")), "ButtonSetDefault");
    auto *ok = named(new QPushButton(QStringLiteral("OK")), "ButtonOK");
    auto *cancel = named(platform::cancelButton(), "ButtonCancel");
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Langfassung")), 0, 0, 1, 4);
    grid->addWidget(ComboExample, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Kurzfassung")), 2, 0, 1, 4);
    grid->addWidget(ComboExampleShort, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Tage vorher:")), 3, 1, Qt::AlignRight);
    grid->addWidget(TextDaysBefore, 3, 2);
    grid->addWidget(color, 4, 0, Qt::AlignLeft);
    grid->addWidget(TextColor, 4, 1, Qt::AlignLeft);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(setDefaultButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 4);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ok);

    // The limit of 21 matches the template indexes 0 to 20 that AddBirthdayEvents can use. The
    // position in the box is the stored index, so the examples must stay in table order.
    for (int i = 0; i < settings::BirthdayTextCount && i < 21; ++i)
        ComboExample->addItem(settings::BirthdayTextExamples.at(size_t(i)));
    for (int i = 0; i < settings::BirthdayShortTextCount && i < 21; ++i)
        ComboExampleShort->addItem(settings::BirthdayShortTextExamples.at(size_t(i)));
    // The options of the record, the new address's scratch record too: its options are what
    // was set for it. The address list's action puts the defaults there before it opens.
    const records::AddressRecord *record = optionsRecord();
    // Without a record, as for index -1, the fields start from the defaults in the settings.
    if (!record) {
        TextDaysBefore->setText(QString::number(settings::SettingBirthdayDaysBefore));
        showColor(colorFromHtml(settings::SettingBirthdayColor));
        ComboExample->setCurrentIndex(settings::SettingBirthdayLong < ComboExample->count()
                ? settings::SettingBirthdayLong
                : -1);
        ComboExampleShort->setCurrentIndex(
            settings::SettingBirthdayShort < ComboExampleShort->count()
                ? settings::SettingBirthdayShort
                : -1);
    } else {
        TextDaysBefore->setText(QString::number(record->BirthdayDaysBefore));
        showColor(colorFromHtml(record->BirthdayColor));
        // A stored index can lie beyond the texts on offer: with 5 examples, index 7 selects
        // nothing. OK then stores -1, for which AddBirthdayEvents falls back to the built-in long
        // text, and to the bare name for the short one.
        ComboExample->setCurrentIndex(
            record->BirthdayLong < ComboExample->count() ? record->BirthdayLong : -1);
        ComboExampleShort->setCurrentIndex(
            record->BirthdayShort < ComboExampleShort->count() ? record->BirthdayShort : -1);
    }
    connect(color, &QPushButton::clicked, this, [this] { chooseColor(); });
    connect(setDefaultButton, &QPushButton::clicked, this, [this] { setDefault(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// shownColor holds the value that is later stored; the text box is just a colour patch. Red is in
// the lowest byte: "#FF8000" is 255 + 256 * 128 + 0 = 33023.
void BirthdayOptions::showColor(qint32 color)
{
    shownColor = color;
    TextColor->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(platform::ColorToHTML(color)));
}

// Takes shownColor apart again for the colour dialog: 33023 gives red 255, green 128 and blue 0. A
// cancelled colour dialog returns an invalid colour.
void BirthdayOptions::chooseColor()
{
    // The dialog starts from the colour shown, and a cancel keeps it.
    const QColor initial(shownColor & 0xFF, (shownColor >> 8) & 0xFF, (shownColor >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (chosen.isValid())
        showColor(chosen.red() + 256 * chosen.green() + 65536 * chosen.blue());
}

// Both OK and the default button ask this first; on false they store nothing and the dialog stays
// open.
bool BirthdayOptions::daysBeforeTaken()
{
    // A number of the range as typed: "-1" was stored as none, "2,5" as 2.
    return settings::typedNumber(TextDaysBefore).has_value();
}

// The OK button is connected to QDialog::accept, which is virtual, so the click arrives here. The
// options go into the record in memory; writing the address file is left to others.
void BirthdayOptions::accept()
{
    if (!daysBeforeTaken())
        return;
    records::AddressRecord *record = optionsRecord();
    if (record) {
        record->BirthdayColor = platform::ColorToHTML(shownColor);
        record->BirthdayLong = qint16(ComboExample->currentIndex());
        record->BirthdayShort = qint16(ComboExampleShort->currentIndex());
        // daysBeforeFromText rounds down and limits its result to the 16-bit range, so the cast
        // cannot wrap.
        record->BirthdayDaysBefore
            = qint16(std::max(0, daysBeforeFromText(TextDaysBefore->text())));
    }
    DialogCancelled = false;
    QDialog::accept();
}

// Saves the values as defaults for new addresses at once, and a later cancel does not take them
// back. The record itself changes only with OK, and the dialog stays open.
void BirthdayOptions::setDefault()
{
    if (!daysBeforeTaken())
        return;
    settings::SettingBirthdayColor = platform::ColorToHTML(shownColor);
    // Read as OK reads it for the address: fewer than none are none.
    settings::SettingBirthdayDaysBefore
        = qint16(std::max(0, daysBeforeFromText(TextDaysBefore->text())));
    settings::SettingBirthdayLong = qint16(ComboExample->currentIndex());
    settings::SettingBirthdayShort = qint16(ComboExampleShort->currentIndex());
    settings::SaveSettings();
    ui::MsgBox(QStringLiteral("Als Standard festgelegt"));
}

// ---- column chooser --------------------------------------------------------------------

const QStringList &offeredAddressColumns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. ChosenAddressColumn carries these very texts, so a reworded entry no longer matches a
    // preset with the old wording.
    static const QStringList names { QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Notiz"), QStringLiteral("Kategorie"), QStringLiteral("Bild"),
        QStringLiteral("Geburtstag"), QStringLiteral("Typ"), QStringLiteral("Telefon/Email/Url"),
        QStringLiteral("Email"), QStringLiteral("URL"), QStringLiteral("Benutzerfeld 1"),
        QStringLiteral("Benutzerfeld 2"), QStringLiteral("Benutzerfeld 3"),
        QStringLiteral("Benutzerfeld 4") };
    return names;
}

AddressColumnSelect::AddressColumnSelect(QWidget *parent)
    : QDialog(parent)
{
    prepareDialog(this, QStringLiteral("Spalten auswählen"));
    Combo1 = named(new QComboBox, "Combo1");
    Combo1->addItems(offeredAddressColumns());
    const int preset = offeredAddressColumns().indexOf(ChosenAddressColumn);
    // An empty or unknown preset has index -1 and falls back to 0, "Name"; "Email" gives 8.
    Combo1->setCurrentIndex(std::max(0, preset));
    // Cleared only after the preset has been read. It stays empty unless accept fills it, which is
    // how the opener recognises a cancel.
    ChosenAddressColumn.clear();
    auto *ok = named(new QPushButton(QStringLiteral("OK")), "ButtonOK");
    auto *cancel = named(platform::cancelButton(), "ButtonCancel");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Combo1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reached from the OK button through the virtual QDialog::accept, as in BirthdayOptions.
void AddressColumnSelect::accept()
{
    ChosenAddressColumn = Combo1->currentText();
    QDialog::accept();
}

void showCategoryHandling(QWidget *parent)
{
    CategoryHandling dialog(parent);
    dialog.exec();
}

// The opener puts the preset into SelectedAddressCategory beforehand and finds the choice there
// afterwards.
void showSelectCategory(QWidget *parent)
{
    SelectCategory dialog(parent);
    dialog.exec();
}

// CurrentAddressIndex must name the address before the call, because the constructor and accept
// both look the record up by it. Afterwards DialogCancelled tells whether the options were
// confirmed.
void showBirthdayOptions(QWidget *parent)
{
    BirthdayOptions dialog(parent);
    dialog.exec();
}

void showAddressColumnSelect(QWidget *parent)
{
    AddressColumnSelect dialog(parent);
    dialog.exec();
}

} // namespace addresses
