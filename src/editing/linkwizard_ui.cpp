/*
 * Builds the modal dialog that collects the parts of one link, and shows it. There is one frame
 * per link kind from the start and the radio buttons only switch which is visible, so text typed
 * for one kind survives a change to another. "OK" copies the boxes into a LinkInput, has
 * linkMarkup check it, and either closes or returns the user to the refused box. The answer
 * travels through LinkWizardText and LinkWizardCancelled: the constructor resets them, an accepted
 * "OK" fills them, and showLinkWizard reads them after exec(). Buttons, frames and boxes are
 * indexed by LinkKind, so their order must follow that enum.
 */
#include "editing/linkwizard_ui.h"
#include "platform/valuebox_ui.h"

#include "compute/dateformats.h"
#include "editing/linkwizard.h"
#include "editing/pickers_ui.h"
#include "mainwindow/prompts.h"
#include "platform/cancelbutton_ui.h"
#include "platform/clock.h"
#include "platform/comboboxes_ui.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/typedfirst_ui.h"
#include "records/notesfile.h"
#include "settings/settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace editing {

using namespace platform;

namespace {

// Returns the widget with its concrete type, so that naming it fits inside the assignment that
// creates it.
template <typename T> T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QComboBox *editableList(const char *name, const QStringList &items)
{
    auto *box = named(new QComboBox, QLatin1String(name));
    platform::setEditableAsTyped(box);
    // Typed text confirmed with Return must not become an item: in the note list that would break
    // the tie between an item's position and its note number.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    // Adding items to an empty box makes the first one current; without these two lines the wizard
    // would open with a person or day that nobody chose.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    return box;
}

} // namespace

LinkWizard::LinkWizard(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LinkWizard"));
    setWindowTitle(QStringLiteral("Link Wizard"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setModal(true);
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());

    auto *kinds = new QGroupBox(QStringLiteral("1. Art des Links wählen"));
    auto *kindLayout = new QVBoxLayout(kinds);
    const QStringList captions { QStringLiteral("Link auf Person"),
        QStringLiteral("Link auf Tagebucheintrag"), QStringLiteral("Link auf Notiz"),
        QStringLiteral("Link auf Kalendereintrag"), QStringLiteral("Link auf Webseite"),
        QStringLiteral("Link auf Datei") };
    const QStringList frameCaptions { QStringLiteral("2. Name eingeben oder auswählen"),
        QStringLiteral("2. Datum eingeben oder auswählen"),
        QStringLiteral("2. Datum eingeben oder auswählen"), QStringLiteral("2. Datum auswählen"),
        QStringLiteral("2. Webseite eingeben"),
        QStringLiteral("2. Datei eingeben oder auswählen") };
    for (int i = 0; i < 6; ++i) {
        OptionTypeOfLink[i]
            = named(new QRadioButton(captions.at(i)), QStringLiteral("OptionTypeOfLink%1").arg(i));
        kindLayout->addWidget(OptionTypeOfLink[i]);
        FrameLink[i]
            = named(new QGroupBox(frameCaptions.at(i)), QStringLiteral("FrameLink%1").arg(i));
    }

    ComboAddress = platform::textBox(editableList("ComboAddress", linkPersonNames()));
    (new QHBoxLayout(FrameLink[LinkPerson]))->addWidget(ComboAddress);

    // The check reads the member through "this" when it runs, because ComboDiaryDate gets its
    // value only after dateBox has returned.
    ComboDiaryDate = platform::dateBox(editableList("ComboDiaryDate", linkDiaryDays()),
        [this] { return dayTaken(ComboDiaryDate, false); });
    ButtonDiaryDate
        = named(new QPushButton(QStringLiteral("...")), QStringLiteral("ButtonDiaryDate"));
    auto *diaryRow = new QHBoxLayout(FrameLink[LinkDiary]);
    diaryRow->addWidget(ComboDiaryDate, 1);
    diaryRow->addWidget(ButtonDiaryDate);

    ComboNoteDate = platform::dateBox(editableList("ComboNoteDate", linkNoteItems()),
        [this] { return dayTaken(ComboNoteDate, true); });
    ButtonNoteDate
        = named(new QPushButton(QStringLiteral("...")), QStringLiteral("ButtonNoteDate"));
    auto *noteRow = new QHBoxLayout(FrameLink[LinkNote]);
    noteRow->addWidget(ComboNoteDate, 1);
    noteRow->addWidget(ButtonNoteDate);

    DTPicker1 = datePicker("DTPicker1");
    DTPicker1->setDate(pickerDate(Date()));
    (new QHBoxLayout(FrameLink[LinkDate]))->addWidget(DTPicker1);

    TextWebSite = named(platform::textBox(new QLineEdit), QStringLiteral("TextWebSite"));
    (new QHBoxLayout(FrameLink[LinkWebSite]))->addWidget(TextWebSite);

    TextFile = named(platform::textBox(new QLineEdit), QStringLiteral("TextFile"));
    ButtonOpenFile
        = named(new QPushButton(QStringLiteral("...")), QStringLiteral("ButtonOpenFile"));
    auto *fileRow = new QHBoxLayout(FrameLink[LinkFile]);
    fileRow->addWidget(TextFile, 1);
    fileRow->addWidget(ButtonOpenFile);

    auto *descriptionFrame = new QGroupBox(QStringLiteral("3. Beschreibung eingeben (optional)"));
    TextDescription = named(platform::textBox(new QLineEdit), QStringLiteral("TextDescription"));
    (new QHBoxLayout(descriptionFrame))->addWidget(TextDescription);

    ButtonOK = named(new QPushButton(QStringLiteral("OK")), QStringLiteral("ButtonOK"));
    ButtonCancel = named(platform::cancelButton(), QStringLiteral("ButtonCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    for (QGroupBox *frame : FrameLink)
        layout->addWidget(frame);
    layout->addWidget(descriptionFrame);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);

    // A change of kind toggles two buttons, the one going off and the one coming on; only the
    // second may choose the frame.
    for (int i = 0; i < 6; ++i)
        connect(OptionTypeOfLink[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                OptionTypeOfLink_Click(i);
        });
    connect(ButtonDiaryDate, &QPushButton::clicked, this,
        [this] { dateButtonClicked(ComboDiaryDate); });
    connect(
        ButtonNoteDate, &QPushButton::clicked, this, [this] { dateButtonClicked(ComboNoteDate); });
    // activated comes only from a choice by the user, so the text that ComboNoteDate_Click itself
    // sets does not call it again.
    connect(ComboNoteDate, &QComboBox::activated, this,
        [this](int position) { ComboNoteDate_Click(position); });
    connect(ButtonOpenFile, &QPushButton::clicked, this, [this] { ButtonOpenFile_Click(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });

    OptionTypeOfLink[linkWizardPreselection()]->setChecked(true);
    // All six frames are in the layout by now; this hides five of them. With a preselection of 2,
    // only the frame with the note box stays.
    OptionTypeOfLink_Click(linkWizardPreselection());
    // Cancelled is the answer until "OK" succeeds, so "Abbrechen", Esc and the close box need no
    // code of their own to report it. The text is emptied so that no earlier link remains.
    LinkWizardCancelled = true;
    LinkWizardText.clear();
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ButtonOK);
    // The kind comes preselected, so what is typed as the window opens is the name, day,
    // address or file of that kind; Shift+Tab still reaches the kinds.
    QWidget *const inputs[]
        = { ComboAddress, ComboDiaryDate, ComboNoteDate, DTPicker1, TextWebSite, TextFile };
    inputs[linkWizardPreselection()]->setFocus();
}

// Hidden frames take no room in the layout, so adjustSize can fit the window to the one frame
// left.
void LinkWizard::OptionTypeOfLink_Click(int kind)
{
    for (int i = 0; i < 6; ++i)
        FrameLink[i]->setVisible(i == kind);
    adjustSize();
}

// Asks for the day through the shared DateInputValue, which is set to today first and read back
// afterwards. A cancelled prompt leaves the box alone; a chosen day replaces its whole text, in
// the note box also a time typed there.
void LinkWizard::dateButtonClicked(QComboBox *box)
{
    mainwindow::DateInputValue = Date();
    mainwindow::showDate_input();
    if (!mainwindow::DateInputCancelled)
        box->setEditText(compute::FormatDateUser(DatePartOnly(mainwindow::DateInputValue)));
}

void LinkWizard::ComboNoteDate_Click(int position)
{
    // Items count from 0 and the notes offered from 1, so record 0 is never reached from here.
    // With four records, position 2 gives note 3, and position 3 is turned away.
    const qint32 note = position + 1;
    if (position < 0 || note >= records::NoteRecords.size())
        return;
    TextDescription->setText(records::NoteRecords.at(note).Title);
    // The choice has put the whole item, title included, into the edit field. That field is read
    // as a date and time, so only those may stay; the title has gone to the description.
    ComboNoteDate->setEditText(linkNoteDateText(note));
}

// Uses chooseFile when it is set, otherwise Qt's dialog, whose empty string for a cancel becomes
// nullopt here. A chosen file also overwrites the description with its bare name:
// "C:/Texte/plan.pdf" gives "plan.pdf".
void LinkWizard::ButtonOpenFile_Click()
{
    std::optional<QString> path;
    if (chooseFile) {
        path = chooseFile();
    } else {
        const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Datei auwählen"));
        if (!chosen.isEmpty())
            path = chosen;
    }
    // A cancelled dialog leaves both boxes as they were.
    if (!path)
        return;
    TextFile->setText(*path);
    TextDescription->setText(QFileInfo(*path).fileName());
}

// typedLinkDay shows the message itself, so a refusal only has to move the user back. A blank box
// never reaches it and therefore causes no message.
bool LinkWizard::dayTaken(QComboBox *box, bool withTime)
{
    // A box emptied is taken up at "OK", which asks for a day.
    if (box->currentText().trimmed().isEmpty() || typedLinkDay(box->currentText(), withTime))
        return true;
    platform::backToField(box->lineEdit());
    return false;
}

void LinkWizard::ButtonOK_Click()
{
    int kind = LinkPerson;
    for (int i = 0; i < 6; ++i) {
        if (OptionTypeOfLink[i]->isChecked())
            kind = i;
    }
    LinkInput input;
    input.kind = kind;
    input.name = ComboAddress->currentText();
    // One field serves both kinds with a typed day: the note box fills it for a note, the diary
    // box in every other case.
    input.dayText = kind == LinkNote ? ComboNoteDate->currentText() : ComboDiaryDate->currentText();
    input.day = fromQDate(DTPicker1->date());
    input.webSite = TextWebSite->text();
    input.file = TextFile->text();
    input.description = TextDescription->text();
    const std::optional<QString> markup = linkMarkup(input);
    // linkMarkup has already shown its warning. The globals still say cancelled, so closing the
    // window after a refusal yields no link.
    if (!markup) {
        // The user is back in the box whose text was refused, chosen whole.
        QWidget *const boxes[] = { ComboAddress->lineEdit(), ComboDiaryDate->lineEdit(),
            ComboNoteDate->lineEdit(), DTPicker1, TextWebSite, TextFile };
        platform::backToField(boxes[kind]);
        return;
    }
    LinkWizardText = *markup;
    LinkWizardCancelled = false;
    // Reached only with a finished link, so a refused or cancelled attempt does not change the
    // kind preselected next time.
    settings::SettingLinkWizardSelection = qint16(kind);
    accept();
}

// The answer is taken from the globals, not from exec()'s return value. They are reset by the
// constructor, so they must be read only after this wizard has been built and run.
std::optional<QString> showLinkWizard(QWidget *parent)
{
    LinkWizard wizard(parent);
    wizard.exec();
    if (LinkWizardCancelled)
        return std::nullopt;
    return LinkWizardText;
}

} // namespace editing
