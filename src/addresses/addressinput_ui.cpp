/*
 * Builds the editing window for a person's addresses and moves data between its controls and an
 * AddressEditor, which holds the records and the rules. Most actions take one path: readForm
 * copies the controls into editor.form, an editor method works on the records, and loadForm writes
 * the resulting form, tabs and letter index back. m_filling marks the time in which the code
 * itself sets controls, so that their signals are not taken for user input. m_closing marks a
 * close that is already settled, so that closeEvent does not cancel the editor again.
 * showAddressInput runs the window modally and keeps the id of the saved address for callers that
 * ask after the window is gone.
 */
#include "addresses/addressinput_ui.h"
#include "platform/valuebox_ui.h"

#include "addresses/addressbook.h"
#include "addresses/addressdialogs_ui.h"
#include "compute/dateformats.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "platform/textutils.h"
#include "records/addressrecord.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace addresses {

namespace {

// Hands back the widget it names, so that creating, naming and assigning fit in one expression.
template <typename T> T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The last picture folder wins once there is one; until then the folder from the settings is the
// start.
QString defaultPictureFolder()
{
    return LastPicturePath.isEmpty() ? settings::SettingPicturePath : LastPicturePath;
}

} // namespace

// Returns a reference to one static function shared by all windows, so assigning to the result
// replaces the file dialog for the whole program. The function gives a path, or nullopt when the
// user cancelled.
std::function<std::optional<QString>(QWidget *, const QString &)> &AdressInput::pictureDialog()
{
    static std::function<std::optional<QString>(QWidget *, const QString &)> dialog
        = [](QWidget *parent, const QString &start) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Bild einfügen"),
            start, QStringLiteral("Bilder (*.gif *.jpg *.bmp *.GIF *.JPG *.BMP)"));
        // Qt reports a cancelled dialog as an empty path; as nullopt, the caller cannot mistake it
        // for a file.
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    return dialog;
}

// Replaceable in the same way as pictureDialog: both the picture and the number fields open their
// targets through this one function.
std::function<void(const QUrl &)> &AdressInput::urlOpener()
{
    static std::function<void(const QUrl &)> opener
        = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

AdressInput::AdressInput(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AdressInput"));
    setWindowTitle(QStringLiteral("Geburtstag/Adresse eingeben"));
    // CustomizeWindowHint switches off the default title bar buttons, so that just the title and
    // the close box named here are asked for.
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (parent)
        setWindowIcon(parent->windowIcon());

    // Toolbar.
    Toolbar1 = named(new QToolBar, QStringLiteral("Toolbar1"));
    // One toolbar entry. A null key stands for a separator, whose other texts are null too;
    // otherwise the key is both the action's object name and the word toolbarClick compares.
    struct Button
    {
        const char *key;
        const char *tip;
        const char *text;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        { "back", "vorherige Person", "◀", QStyle::SP_ArrowBack },
        { "forward", "nächste Person", "▶", QStyle::SP_ArrowForward },
        { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
        { "new_address", "neue Adresse", "Adresse +", QStyle::SP_FileIcon },
        { "delete_address", "Adresse löschen", "Adresse −", QStyle::SP_TrashIcon },
        { "copy_address", "Adresse kopieren", "Adresse kopieren", QStyle::SP_FileLinkIcon },
        { "paste_address", "Adresse einfügen", "Adresse einfügen", QStyle::SP_DialogApplyButton },
        { nullptr, nullptr, nullptr, QStyle::SP_CustomBase },
        { "new_person", "Neue Person", "Person +", QStyle::SP_FileDialogNewFolder },
        { "delete_person", "Person löschen", "Person −", QStyle::SP_TrashIcon },
        { "copy_person", "Person kopieren", "Person kopieren", QStyle::SP_FileLinkIcon },
        { "paste_person", "Person einfügen", "Person einfügen", QStyle::SP_DialogApplyButton },
    };
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Button &b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction *a = Toolbar1->addAction(style()->standardIcon(b.icon), QString::fromUtf8(b.text));
        // action() finds the action by this name, so it must equal the key in the table.
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    }
    // Pasting stays off until a copy is made in this window; either copy command then enables both
    // paste actions. A newly opened window starts with them off again.
    action(QStringLiteral("paste_address"))->setEnabled(false);
    action(QStringLiteral("paste_person"))->setEnabled(false);

    // The person.
    TextLastName = named(platform::textBox(new QLineEdit), QStringLiteral("TextLastName"));
    TextFirstName = named(platform::textBox(new QLineEdit), QStringLiteral("TextFirstName"));
    TextTitle = named(platform::textBox(new QLineEdit), QStringLiteral("TextTitle"));
    TextNickName = named(platform::textBox(new QLineEdit), QStringLiteral("TextNickName"));
    CheckBirthday = named(new QCheckBox, QStringLiteral("CheckBirthday"));
    DTPicker1 = named(new platform::DateEdit, QStringLiteral("DTPicker1"));
    DTPicker1->setCalendarPopup(true);
    // A Qt date edit by default begins at 14 September 1752 and would move an earlier date up to
    // it. The range set here is that of an OLE date, the years 100 to 9999.
    DTPicker1->setMinimumDate(QDate(100, 1, 1));
    DTPicker1->setMaximumDate(QDate(9999, 12, 31));
    CheckYear = named(new QCheckBox(QStringLiteral("ohne Jahr")), QStringLiteral("CheckYear"));
    CheckShowBirthday
        = named(new QCheckBox(QStringLiteral("anzeigen")), QStringLiteral("CheckShowBirthday"));
    ButtonOptions
        = named(new QPushButton(QStringLiteral("Optionen")), QStringLiteral("ButtonOptions"));
    auto *person = new QGridLayout;
    person->addWidget(new QLabel(QStringLiteral("Nachname:")), 0, 0);
    person->addWidget(TextLastName, 0, 1, 1, 4);
    person->addWidget(new QLabel(QStringLiteral("Vorname:")), 1, 0);
    person->addWidget(TextFirstName, 1, 1, 1, 4);
    person->addWidget(new QLabel(QStringLiteral("Titel:")), 2, 0);
    person->addWidget(TextTitle, 2, 1);
    person->addWidget(new QLabel(QStringLiteral("Spitzname:")), 2, 2);
    person->addWidget(TextNickName, 2, 3, 1, 2);
    person->addWidget(new QLabel(QStringLiteral("Geburtstag:")), 3, 0);
    auto *birthdayRow = new QHBoxLayout;
    birthdayRow->addWidget(CheckBirthday);
    birthdayRow->addWidget(DTPicker1);
    birthdayRow->addWidget(CheckYear);
    birthdayRow->addWidget(CheckShowBirthday);
    birthdayRow->addWidget(ButtonOptions);
    birthdayRow->addStretch();
    person->addLayout(birthdayRow, 3, 1, 1, 4);

    auto *pictureFrame = new QGroupBox(QStringLiteral("Bild"));
    Picture2 = named(new QLabel, QStringLiteral("Picture2"));
    Picture2->setFixedSize(121, 113);
    Picture2->setAlignment(Qt::AlignCenter);
    Picture2->setToolTip(QStringLiteral("Doppelklick auf des Bild startet Bildbetrachter "));
    // A label has no signal for a double-click, so eventFilter catches it for the picture box.
    Picture2->installEventFilter(this);
    auto *change
        = named(new QPushButton(QStringLiteral("ändern")), QStringLiteral("ButtonChangePicture"));
    auto *remove
        = named(new QPushButton(QStringLiteral("löschen")), QStringLiteral("ButtonDeletePicture"));
    auto *pictureLayout = new QGridLayout(pictureFrame);
    pictureLayout->addWidget(Picture2, 0, 0, 1, 2);
    pictureLayout->addWidget(change, 1, 0);
    pictureLayout->addWidget(remove, 1, 1);

    auto *top = new QHBoxLayout;
    top->addLayout(person, 1);
    top->addWidget(pictureFrame);

    // The address of the tab.
    TabStrip1 = named(new QTabBar, QStringLiteral("TabStrip1"));
    // One tab exists from the start; loadForm brings the number of tabs in line with the person's
    // addresses. The tab signal is connected further down, so this call does not reach tabClicked.
    TabStrip1->addTab(QString());
    auto *tabFrame = new QWidget;
    tabFrame->setToolTip(QStringLiteral("Auswahl der Standard-Nummer"));
    auto *fields = new QGridLayout(tabFrame);
    TextCompany = named(platform::textBox(new QLineEdit), QStringLiteral("TextCompany"));
    TextAddress = named(platform::textBox(new QLineEdit), QStringLiteral("TextAddress"));
    TextZIPCode = named(platform::textBox(new QLineEdit), QStringLiteral("TextZIPCode"));
    TextCity = named(platform::textBox(new QLineEdit), QStringLiteral("TextCity"));
    TextState = named(platform::textBox(new QLineEdit), QStringLiteral("TextState"));
    TextCountry = named(platform::textBox(new QLineEdit), QStringLiteral("TextCountry"));
    ComboCategory = named(platform::textBox(new QComboBox), QStringLiteral("ComboCategory"));
    platform::setEditableAsTyped(ComboCategory);
    RTBoxNote = named(new QPlainTextEdit, QStringLiteral("RTBoxNote"));
    int row = 0;
    // The column counts pairs of label and field, not grid columns: column 1 puts the label into
    // grid column 2 and the field into 3. The row is captured by reference, so each ++row below
    // moves the next fields down.
    auto addField = [&](const QString &label, QWidget *field, int column) {
        fields->addWidget(new QLabel(label), row, column * 2);
        fields->addWidget(field, row, column * 2 + 1);
    };
    addField(QStringLiteral("Firma:"), TextCompany, 0);
    addField(QStringLiteral("Kategorie:"), ComboCategory, 1);
    ++row;
    addField(QStringLiteral("Straße:"), TextAddress, 0);
    ++row;
    addField(QStringLiteral("PLZ:"), TextZIPCode, 0);
    addField(QStringLiteral("Ort:"), TextCity, 1);
    ++row;
    addField(QStringLiteral("Bundesland:"), TextState, 0);
    addField(QStringLiteral("Land:"), TextCountry, 1);
    ++row;
    // Two custom fields share a row: 0 and 1 fill the left and right pair of the first row, 2 and
    // 3 those of the next. The row advances after each odd field, so after the loop it points at a
    // free row, which the numbers and the note then share.
    for (int i = 0; i < 4; ++i) {
        TextUser[size_t(i)]
            = named(platform::textBox(new QLineEdit), QStringLiteral("TextUser%1").arg(i));
        TextUser[size_t(i)]->setToolTip(
            QStringLiteral("Ändern der Benutzerdefinierten Felder unter Tools-Optionen-Adressen"));
        CustomLabel[size_t(i)] = named(new QLabel(settings::CustomLabels.at(size_t(i)) + u':'),
            QStringLiteral("CustomLabel%1").arg(i));
        fields->addWidget(CustomLabel[size_t(i)], row, (i % 2) * 2);
        fields->addWidget(TextUser[size_t(i)], row, (i % 2) * 2 + 1);
        if (i % 2)
            ++row;
    }
    auto *numbers = new QGridLayout;
    // The radio buttons end up with the same parent widget, which makes Qt treat them as one
    // exclusive group: ticking one main number unticks the other.
    for (int i = 0; i < 5; ++i) {
        ComboNumber[size_t(i)]
            = named(platform::textBox(new QComboBox), QStringLiteral("ComboNumber%1").arg(i));
        platform::setEditableAsTyped(ComboNumber[size_t(i)]);
        ComboNumber[size_t(i)]->addItems(settings::PhoneLabels);
        TextNumber[size_t(i)]
            = named(platform::textBox(new QLineEdit), QStringLiteral("TextNumber%1").arg(i));
        // Lets eventFilter turn a double-click into opening the address, in place of the line
        // edit's own selecting of a word.
        TextNumber[size_t(i)]->installEventFilter(this);
        OptionPrimaryPhoneIndex[size_t(i)]
            = named(new QRadioButton, QStringLiteral("OptionPrimaryPhoneIndex%1").arg(i));
        OptionPrimaryPhoneIndex[size_t(i)]->setToolTip(
            QStringLiteral("Hauptnummer zur Anzeige in Listen etc."));
        numbers->addWidget(OptionPrimaryPhoneIndex[size_t(i)], i, 0);
        numbers->addWidget(ComboNumber[size_t(i)], i, 1);
        numbers->addWidget(TextNumber[size_t(i)], i, 2);
        // Whether a number is a link depends on its label and its text together, so a change of
        // either checks the row again. The connections come after the label list is filled, so
        // that filling it causes no check.
        connect(TextNumber[size_t(i)], &QLineEdit::textChanged, this,
            [this, i] { CheckForWebEntry(i); });
        connect(ComboNumber[size_t(i)], &QComboBox::currentTextChanged, this,
            [this, i] { CheckForWebEntry(i); });
    }
    fields->addLayout(numbers, row, 0, 1, 2);
    auto *noteBox = new QVBoxLayout;
    noteBox->addWidget(new QLabel(QStringLiteral("Notiz:")));
    noteBox->addWidget(RTBoxNote);
    fields->addLayout(noteBox, row, 2, 1, 2);

    // The letter index and the buttons.
    auto *letters = new QHBoxLayout;
    letters->setSpacing(2);
    // The button's position is the letter number the editor expects: 0 is "#", 1 is "A", and 3
    // gives 'A' + 3 - 1 = "C".
    for (int i = 0; i < 27; ++i) {
        const QString caption = i == 0 ? QStringLiteral("#") : QString(QChar(u'A' + i - 1));
        auto *label = named(new QPushButton(caption), QStringLiteral("Navigation%1").arg(i));
        label->setFlat(true);
        label->setFixedWidth(18);
        // loadForm enables the letters under which an address is filed. Those appear blue, the
        // others stay black and cannot be clicked.
        label->setStyleSheet(
            QStringLiteral("QPushButton { color: black; text-decoration: underline; border: none; }"
                           "QPushButton:enabled { color: #0000FF; }"
                           "QPushButton:hover { font-weight: bold; }"));
        connect(label, &QPushButton::clicked, this, [this, i] { letterClick(i); });
        Navigation[size_t(i)] = label;
        letters->addWidget(label);
    }
    letters->addStretch();
    ButtonSave = named(new QPushButton(QStringLiteral("Speichern")), QStringLiteral("ButtonSave"));
    ButtonApply
        = named(new QPushButton(QStringLiteral("Übernehmen")), QStringLiteral("ButtonApply"));
    ButtonCancel = named(platform::cancelButton(), QStringLiteral("ButtonCancel"));
    auto *saveRow = new QHBoxLayout;
    saveRow->addStretch();
    saveRow->addWidget(ButtonSave);
    saveRow->addWidget(ButtonApply);
    saveRow->addWidget(ButtonCancel);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(letters, 1);
    bottom->addLayout(saveRow);

    auto *layout = new QVBoxLayout(this);
    // A dialog has no toolbar area of its own; as the layout's menu bar, the toolbar sits above
    // the other contents.
    layout->setMenuBar(Toolbar1);
    layout->addLayout(top);
    layout->addWidget(TabStrip1);
    layout->addWidget(tabFrame, 1);
    layout->addLayout(bottom);
    // Where the window must scroll, the letter row scrolls with the fields and the three
    // buttons stay below, in reach.
    platform::fitToScreen(this, saveRow);
    // No button is the default: Enter in a field presses none, not even a letter's.
    platform::setReturnButton(this, nullptr);

    // Qt also sends this signal when loadForm adds, removes or selects tabs. Without the check on
    // m_filling, such a change would read a half-filled form and switch the address.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int tab) {
        if (!m_filling)
            tabClicked(tab);
    });
    // The activated signal comes from a choice by the user, not from setCurrentText, so filling
    // the form does not store a category.
    connect(ComboCategory, &QComboBox::activated, this, [this] {
        const QString text = ComboCategory->currentText();
        // This entry is a command and not a category. It must not reach categoryChosen, or its
        // text would become the address's category.
        if (text == EditCategoriesEntry) {
            showCategoryHandling(this);
            fillCategories();
            // The stored category comes back once the list is refilled.
            QTimer::singleShot(100, this, [this] {
                const QSignalBlocker blocker(ComboCategory);
                ComboCategory->setCurrentText(editor.form.category);
                showPicture();
            });
            return;
        }
        // The tab's text is set directly, without loadForm, which would overwrite what was typed
        // in the other controls since the last readForm.
        editor.categoryChosen(text);
        TabStrip1->setTabText(TabStrip1->currentIndex(), text);
    });
    connect(CheckBirthday, &QCheckBox::toggled, this, [this] { birthdayVisibility(); });
    // Example: ticking with 15 March 1985 shown keeps 1985 as the hidden year and moves the picker
    // to 15 March 2000; unticking brings back 15 March 1985. With 1984, a leap year, the picker
    // stays where it is and no year needs keeping.
    connect(CheckYear, &QCheckBox::toggled, this, [this](bool ticked) {
        DTPicker1->setDisplayFormat(ticked ? compute::DayMonthFormat : compute::DateFormat);
        // Without a year the picker stands in a leap year, so that every day and month can
        // be typed; the year it hides never reaches the birthday. Unticked again, the picker
        // gets back the year it had, so that ticking and unticking changes nothing. (While
        // the form is filled, the address's own picker value follows.)
        const QDate shown = DTPicker1->date();
        int &hidden = editor.form.yearBeforeYearless;
        if (ticked && shown.isValid() && !QDate::isLeapYear(shown.year())) {
            if (!m_filling)
                hidden = shown.year();
            DTPicker1->setDate(QDate(YearlessPickerYear, shown.month(), shown.day()));
        } else if (!ticked && !m_filling && hidden != 0 && shown.year() == YearlessPickerYear
            && QDate::isValid(hidden, shown.month(), shown.day())) {
            // Reached when the picker still stands in the replacement year and the day exists in
            // the old one. If 29 February was picked meanwhile and the hidden year is 1985, that
            // day does not exist there, so the picker stays at 29 February 2000.
            DTPicker1->setDate(QDate(hidden, shown.month(), shown.day()));
        }
        // The year has served its purpose and is forgotten, so that a later untick cannot bring
        // back an outdated one. During filling it is left alone, as it then belongs to the form
        // being shown.
        if (!ticked && !m_filling)
            hidden = 0;
    });
    // The clicked signal, unlike toggled, is not sent by setChecked, so loading an address does
    // not spread its flag over the person. The form is read first because the editor takes the new
    // state from there.
    connect(CheckShowBirthday, &QCheckBox::clicked, this, [this] {
        readForm();
        editor.showBirthdayLeft();
    });
    connect(ButtonOptions, &QPushButton::clicked, this, [this] { optionsClicked(); });
    connect(change, &QPushButton::clicked, this, [this] { changePictureClicked(); });
    connect(remove, &QPushButton::clicked, this, [this] { deletePictureClicked(); });
    connect(ButtonSave, &QPushButton::clicked, this, [this] { saveClicked(true); });
    connect(ButtonApply, &QPushButton::clicked, this, [this] { saveClicked(false); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { cancelClicked(); });

    // The formats are shared by the program and are set up here if nothing has done so yet; the
    // picker needs them from the next lines on.
    if (compute::DateFormat.isEmpty())
        compute::SetDateFormat();
    if (compute::DayMonthFormat.isEmpty())
        compute::SetDayMonthFormat();
    DTPicker1->setDisplayFormat(compute::DateFormat);
    // Qt returns a calendar here because the calendar popup was switched on above; without the
    // popup the pointer would be null.
    if (QCalendarWidget *calendar = DTPicker1->calendarWidget()) {
        QTextCharFormat header = calendar->headerTextFormat();
        header.setBackground(
            QColor(QString(platform::ColorToHTML(settings::SettingNavigationColor))));
        calendar->setHeaderTextFormat(header);
    }
    fillCategories();
    // The order matters: the saved records are made known outside the editor before open() runs,
    // and the form can be loaded once open() has filled it.
    setEditorSavedRecords(&editor.SavedAddressRecords);
    editor.open();
    loadForm();
    // The window is the timer's context, so the call is dropped if the window is destroyed before
    // the time is up.
    QTimer::singleShot(100, this, [this] { showPicture(); });
}

// The pointer given out in the constructor leads into the editor, a member of this window. It is
// withdrawn here, before the members are destroyed, so that it does not outlive the list.
AdressInput::~AdressInput()
{
    setEditorSavedRecords(nullptr);
}

// Null when no action has this name, so callers must use a key from the toolbar table.
QAction *AdressInput::action(const QString &key) const
{
    return Toolbar1->findChild<QAction *>(key);
}

// Clearing and refilling the list changes the text in the field, so the text is saved first and
// put back afterwards. Signals are blocked so that these passing states reach no handler.
void AdressInput::fillCategories()
{
    const QSignalBlocker blocker(ComboCategory);
    const QString text = ComboCategory->currentText();
    ComboCategory->clear();
    ComboCategory->addItems(settings::AddressCategories);
    ComboCategory->setCurrentText(text);
}

// Takes the controls into editor.form and must run before an editor method that stores or uses the
// form. The caption and yearBeforeYearless are not read here: the first has no input control, and
// the second is kept by the handler of "ohne Jahr".
void AdressInput::readForm()
{
    AddressForm &f = editor.form;
    f.lastName = TextLastName->text();
    f.firstName = TextFirstName->text();
    f.title = TextTitle->text();
    f.nickname = TextNickName->text();
    f.birthdayTicked = CheckBirthday->isChecked();
    // An untouched picker keeps the value it was given (also the no-date value).
    const platform::OleDate shown = platform::fromQDate(DTPicker1->date());
    // Only the whole days are compared, as the picker shows no time: a form value of 100.5 against
    // a shown 100 counts as untouched and keeps its fraction.
    if (std::floor(shown) != std::floor(f.picker))
        f.picker = shown;
    f.yearless = CheckYear->isChecked();
    f.showBirthday = CheckShowBirthday->isChecked();
    f.company = TextCompany->text();
    f.street = TextAddress->text();
    f.zipCode = TextZIPCode->text();
    f.city = TextCity->text();
    f.state = TextState->text();
    f.country = TextCountry->text();
    for (int i = 0; i < 4; ++i)
        f.custom[size_t(i)] = TextUser[size_t(i)]->text();
    f.category = ComboCategory->currentText();
    for (int i = 0; i < 5; ++i) {
        f.labels[size_t(i)] = ComboNumber[size_t(i)]->currentText();
        f.numbers[size_t(i)] = TextNumber[size_t(i)]->text();
        // If no button is ticked, the form keeps the main number it had.
        if (OptionPrimaryPhoneIndex[size_t(i)]->isChecked())
            f.primary = i;
    }
    f.note = RTBoxNote->toPlainText();
}

// Writes editor.form into the controls. Their signals still arrive while this runs, and m_filling
// tells the handlers for the tabs and for "ohne Jahr" to leave the editor's data alone. That
// matters because f is a reference to the live form and not a copy.
void AdressInput::loadForm()
{
    m_filling = true;
    const AddressForm &f = editor.form;
    TextLastName->setText(f.lastName);
    TextFirstName->setText(f.firstName);
    TextTitle->setText(f.title);
    TextNickName->setText(f.nickname);
    CheckBirthday->setChecked(f.birthdayTicked);
    CheckYear->setChecked(f.yearless);
    // The toggled signal is not sent when the box already had this state, so the format is set
    // here in any case.
    DTPicker1->setDisplayFormat(f.yearless ? compute::DayMonthFormat : compute::DateFormat);
    // Must follow the setting of "ohne Jahr", whose handler can move the picker to the replacement
    // year; the form's own date has the last word.
    DTPicker1->setDate(platform::toQDate(f.picker));
    CheckShowBirthday->setChecked(f.showBirthday);
    TextCompany->setText(f.company);
    TextAddress->setText(f.street);
    TextZIPCode->setText(f.zipCode);
    TextCity->setText(f.city);
    TextState->setText(f.state);
    TextCountry->setText(f.country);
    for (int i = 0; i < 4; ++i)
        TextUser[size_t(i)]->setText(f.custom.at(size_t(i)));
    {
        const QSignalBlocker blocker(ComboCategory);
        ComboCategory->setCurrentText(f.category);
    }
    for (int i = 0; i < 5; ++i) {
        ComboNumber[size_t(i)]->setCurrentText(f.labels.at(size_t(i)));
        TextNumber[size_t(i)]->setText(f.numbers.at(size_t(i)));
        // The text signals stay silent when a text does not change, so each row is checked
        // directly to get its look right.
        CheckForWebEntry(i);
    }
    // The value is used as an array index, so it is forced into 0 to 4: 7 becomes 4 and -1 becomes
    // 0.
    OptionPrimaryPhoneIndex[size_t(std::clamp(f.primary, 0, 4))]->setChecked(true);
    RTBoxNote->setPlainText(f.note);
    setWindowTitle(f.caption);

    const QStringList captions = editor.tabCaptions();
    // Surplus tabs go from the end and lacking ones are added, then all captions are set. The
    // current tab can be selected only after that, when its index exists.
    while (TabStrip1->count() > captions.size())
        TabStrip1->removeTab(TabStrip1->count() - 1);
    while (TabStrip1->count() < captions.size())
        TabStrip1->addTab(QString());
    for (int k = 0; k < captions.size(); ++k)
        TabStrip1->setTabText(k, captions.at(k));
    TabStrip1->setCurrentIndex(editor.currentTab());

    const std::array<bool, 27> present = editor.presentLetters();
    for (int i = 0; i < 27; ++i)
        Navigation[size_t(i)]->setEnabled(present.at(size_t(i)));
    birthdayVisibility();
    showPicture();
    // Must be reached on every path: a return added above would leave m_filling set, and clicks on
    // tabs would then be ignored.
    m_filling = false;
}

// Unticking hides the birthday controls but does not clear them, so ticking again shows the same
// date. While they are hidden, the box itself carries the invitation to enter a birthday.
void AdressInput::birthdayVisibility()
{
    const bool visible = CheckBirthday->isChecked();
    DTPicker1->setVisible(visible);
    CheckYear->setVisible(visible);
    CheckShowBirthday->setVisible(visible);
    ButtonOptions->setVisible(visible);
    CheckBirthday->setText(visible ? QString() : QStringLiteral("klicken um Geburstag einzugeben"));
}

// Gives a number field the look of a link, or takes it away again. Both cases set the underline,
// colour and tooltip, since the field may still show the look of the text it held before.
void AdressInput::CheckForWebEntry(int i)
{
    QLineEdit *field = TextNumber[size_t(i)];
    const NumberKind kind = numberKind(ComboNumber[size_t(i)]->currentText(), field->text());
    QFont font = field->font();
    font.setUnderline(kind != NumberKind::Plain);
    field->setFont(font);
    QPalette palette = field->palette();
    // The normal colour comes from the application's palette; the field's own palette may still
    // hold the blue set by an earlier call.
    palette.setColor(QPalette::Text,
        kind == NumberKind::Plain ? QApplication::palette().color(QPalette::Text)
                                  : QColor(0, 0, 255));
    field->setPalette(palette);
    if (kind == NumberKind::Plain) {
        field->unsetCursor();
        field->setToolTip(QString());
    } else {
        field->setCursor(Qt::ArrowCursor);
        field->setToolTip(kind == NumberKind::Mail
                ? QStringLiteral("Doppelklick zum Aufruf des Email-Programms")
                : QStringLiteral("Doppelklick zum Aufruf des Web-Browsers"));
    }
}

// The box is emptied first, so an address without a picture, or with one that cannot be read, does
// not keep showing the previous one. A picture is enlarged or reduced to the box of 121 by 113:
// one of 1000 by 500 becomes 121 by 60.
void AdressInput::showPicture()
{
    Picture2->clear();
    const QString path = editor.picturePath();
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    // Applies the orientation stored in the picture, so that a photo taken with the camera turned
    // appears upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Scaled to fit the box with its proportions kept, centred.
    Picture2->setPixmap(QPixmap::fromImage(
        image.scaled(Picture2->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Runs a toolbar command between readForm and loadForm. Reading first brings what was just typed
// into the editor, so the command works on it and loading afterwards does not lose it.
void AdressInput::toolbarClick(const QString &key)
{
    readForm();
    // False when the shown address was not kept (a question cancelled): the form stays as
    // it is, for the user to go on with.
    bool kept = true;
    if (key == QLatin1String("back")) {
        kept = editor.previousPerson();
    } else if (key == QLatin1String("forward")) {
        kept = editor.nextPerson();
    } else if (key == QLatin1String("new_address")) {
        kept = editor.addAddressToPerson();
    } else if (key == QLatin1String("delete_address")) {
        editor.deleteAddress();
    } else if (key == QLatin1String("copy_address") || key == QLatin1String("copy_person")) {
        // Both copy commands use the same text. Without a result, the clipboard and the paste
        // actions remain as they were.
        const std::optional<QString> text = editor.copyAddress();
        kept = text.has_value();
        if (text) {
            if (QClipboard *clipboard = QApplication::clipboard())
                clipboard->setText(*text);
            action(QStringLiteral("paste_address"))->setEnabled(true);
            action(QStringLiteral("paste_person"))->setEnabled(true);
        }
    } else if (key == QLatin1String("paste_address")) {
        kept = editor.pasteAddress();
    } else if (key == QLatin1String("new_person")) {
        kept = editor.newPerson();
    } else if (key == QLatin1String("delete_person")) {
        editor.askDeletePerson();
    } else if (key == QLatin1String("paste_person")) {
        kept = editor.pastePerson();
    }
    loadForm();
    if (!kept)
        TextLastName->setFocus();
}

// Follows the path of toolbarClick; the letter is the button's position, 0 to 26.
void AdressInput::letterClick(int letter)
{
    readForm();
    const bool kept = editor.jumpToLetter(letter);
    loadForm();
    if (!kept)
        TextLastName->setFocus();
}

void AdressInput::tabClicked(int tab)
{
    // The tab bar has already switched, but the controls still hold the address of the tab that
    // was left, so this reads that address before the editor moves on.
    readForm();
    if (!editor.selectTab(tab)) {
        // The editor stayed with the old tab, so the tab bar is put back to it. m_filling keeps
        // this change from calling tabClicked again.
        m_filling = true;
        TabStrip1->setCurrentIndex(editor.currentTab());
        m_filling = false;
        TextLastName->setFocus();
        return;
    }
    loadForm();
}

// A successful "Speichern" closes the window. Otherwise it stays open and shows the form again:
// after "Übernehmen", after a failed save, and after a stopped one, which also puts the cursor
// into the last name.
void AdressInput::saveClicked(bool closeAfter)
{
    readForm();
    const AddressEditor::SaveResult result = editor.save(closeAfter);
    if (result == AddressEditor::SaveResult::Saved && closeAfter) {
        // Set before accept(), because Qt can send a close event while it closes the dialog, and
        // closeEvent would then cancel the editor after the save.
        m_closing = true;
        accept();
        return;
    }
    if (result == AddressEditor::SaveResult::Stopped)
        TextLastName->setFocus();
    loadForm();
}

// The editor restores its records before the dialog closes; m_closing keeps closeEvent from doing
// this a second time.
void AdressInput::cancelClicked()
{
    editor.cancel();
    m_closing = true;
    reject();
}

void AdressInput::closeEvent(QCloseEvent *event)
{
    // The close box is "Abbrechen": edits never linger in memory to be written later.
    if (!m_closing)
        editor.cancel();
    m_closing = true;
    QDialog::closeEvent(event);
}

// QDialog would answer Escape by rejecting the dialog itself; going through cancelClicked makes
// sure the editor is told to cancel.
void AdressInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelClicked();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AdressInput::optionsClicked()
{
    readForm();
    // The options dialog gets no address as an argument, so the shared index is set to the shown
    // address before it opens.
    CurrentAddressIndex = editor.currentIndex();
    showBirthdayOptions(this);
    if (!DialogCancelled)
        editor.birthdayOptionsConfirmed();
    // Set once more, so that the index names the shown address whatever happened to it in between.
    CurrentAddressIndex = editor.currentIndex();
}

// A chosen file must exist and be readable before the editor hears of it; on cancelling or refusal
// the present picture stays. Afterwards only the picture is redrawn, as no other control changes.
void AdressInput::changePictureClicked()
{
    readForm();
    const std::optional<QString> chosen = pictureDialog()(this, defaultPictureFolder());
    if (!chosen)
        return;
    if (!QFileInfo::exists(*chosen)) {
        ui::MsgBox(QStringLiteral("Bild existiert nicht: ") + *chosen, ui::Buttons::Ok,
            ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        return;
    }
    // What is there but cannot be read (a pipe, which the picture box would hang on, a folder,
    // a file without read rights) is said with the reason.
    if (platform::refuseUnreadableFile(*chosen, QStringLiteral("Datei öffnen")))
        return;
    editor.pictureChosen(*chosen);
    showPicture();
}

void AdressInput::deletePictureClicked()
{
    editor.pictureRemoved();
    showPicture();
}

// The path must pass the check for an existing image before it goes to the desktop's opener;
// otherwise the double-click does nothing. It is made absolute because a file URL needs a full
// path.
void AdressInput::pictureDoubleClicked()
{
    const QString path = editor.picturePath();
    if (isOpenableImage(path))
        urlOpener()(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

// The label and the text decide together what opens: a plain number yields no URL, and one that
// yields both a mail and a web URL opens both in turn.
void AdressInput::numberDoubleClicked(int i)
{
    for (const QUrl &url :
        numberUrls(ComboNumber[size_t(i)]->currentText(), TextNumber[size_t(i)]->text()))
        urlOpener()(url);
}

// Returning true ends the event here, so a double-click in a number field does not select a word,
// even when the number is plain and nothing opens. Everything else goes on to QDialog.
bool AdressInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Picture2) {
            pictureDoubleClicked();
            return true;
        }
        for (int i = 0; i < 5; ++i) {
            if (watched == TextNumber[size_t(i)]) {
                numberDoubleClicked(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
// Outlives the window, which is a local object in showAddressInput; 0 until a window has saved
// something.
qint32 lastSavedId = 0;
}

// exec() returns when the window is closed, and the id is read while the dialog still exists. The
// value is replaced after every window, so one that saved nothing leaves 0 and not the id from an
// earlier one.
void showAddressInput(QWidget *parent)
{
    AdressInput dialog(parent);
    dialog.exec();
    lastSavedId = dialog.editor.savedId();
}

qint32 savedAddressId()
{
    return lastSavedId;
}

} // namespace addresses
