/*
 * Shows the dialogs that export the calendar and the addresses, and one with a progress bar around
 * a function handed to it. The two export dialogs gather the user's choices, get a path from
 * chooseSaveFile and call the export function. A dialog is accepted only when its export or run
 * returns true; after a failure it stays open for another try. chooseSaveFile first asks a chooser
 * kept in one static variable, so setSaveFileChooser changes the file selection for all later
 * calls.
 */
#include "exchange/exportdialogs_ui.h"

#include "exchange/addressexport.h"
#include "exchange/icalexport.h"
#include "mainwindow/reminderloop.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

// Created at the first call, so no other static object has to exist before it. It is returned by
// reference because setSaveFileChooser assigns to it; as long as none is set it tests false and
// Qt's own dialog is used.
SaveFileChooser &chooser()
{
    static SaveFileChooser c;
    return c;
}

// The path may name a folder or a file. An existing folder is returned itself; anything else, even
// if it does not exist, is taken as a file and gives the folder around it. An empty path stays
// empty, which chooseSaveFile reads as no starting folder.
QString folderOf(const QString &path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

// Returns the same button, so that one can be created, named and stored in a single expression.
// The object name is what findChild and style sheets go by.
QPushButton *named(QPushButton *button, const QString &name)
{
    button->setObjectName(name);
    return button;
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    return named(new QPushButton(text, parent), name);
}

} // namespace

// Stays in force until the next call. A chooser that tests false brings Qt's dialog back.
void setSaveFileChooser(SaveFileChooser c)
{
    chooser() = std::move(c);
}

// A chooser that was set replaces the file dialog completely and gets folder and name separately.
// An empty result means that no file was chosen.
QString chooseSaveFile(QWidget *parent, const QString &title, const QString &folder,
    const QString &fileName, const QString &filter)
{
    if (chooser())
        return chooser()(parent, title, folder, fileName, filter);
    // The name joined to the folder makes the dialog open there with the name filled in. Without a
    // folder the bare name is passed, because "/" in front of it would point to the root folder.
    const QString start = folder.isEmpty() ? fileName : folder + QLatin1Char('/') + fileName;
    // The export asks its own question before it replaces a file.
    return QFileDialog::getSaveFileName(
        parent, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

IcalExportDialog::IcalExportDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Ical_export"));
    setWindowTitle(QStringLiteral("Kalender ins Ical Format (*.vcs) exportieren"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Ical-Format *.ics für Sunbird, Outlook etc"), this);
    label->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *ok = button(this, QStringLiteral("ButtonOK"), QStringLiteral("Exportieren"));
    QPushButton *cancel = named(platform::cancelButton(this), QStringLiteral("ButtonCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    // "Abbrechen" is the default button: Enter exports nothing.
    platform::setReturnButton(this, cancel);
    connect(ok, &QPushButton::clicked, this, &IcalExportDialog::ButtonOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void IcalExportDialog::ButtonOK_Click()
{
    const QString path = chooseSaveFile(this, QStringLiteral("Kalender exportieren nach:"),
        folderOf(settings::SettingDefaultFilename), QStringLiteral("kalender.ics"),
        QStringLiteral("Ical Dateien (*.ics)"));
    // Choosing no file closes the whole dialog as a cancel does, whereas a failed export below
    // leaves it open.
    if (path.isEmpty()) {
        reject();
        return;
    }
    if (Ical_export(path))
        accept();
}

// No export format is checked at the start, so the user has to pick one, and the last branch of
// ButtonExport_Click answers when none was picked. Category and separator do have a preset: "Alle"
// and the comma.
CsvExportDialog::CsvExportDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("CSV_Export"));
    setWindowTitle(QStringLiteral("Adressen Export"));
    auto *layout = new QVBoxLayout(this);

    auto *categoryFrame = new QGroupBox(QStringLiteral("1. Kategorie wählen"), this);
    auto *categoryLayout = new QVBoxLayout(categoryFrame);
    ComboCategory = platform::textBox(new QComboBox(categoryFrame));
    ComboCategory->setObjectName(QStringLiteral("ComboCategory"));
    platform::setEditableAsTyped(ComboCategory);
    // Without this, Enter in the edit line would add the typed text to the list of categories.
    ComboCategory->setInsertPolicy(QComboBox::NoInsert);
    categoryLayout->addWidget(ComboCategory);
    layout->addWidget(categoryFrame);

    auto *formatFrame = new QGroupBox(QStringLiteral("2. Felder und Format wählen"), this);
    auto *formatLayout = new QVBoxLayout(formatFrame);
    OptionExport[0] = new QRadioButton(
        QStringLiteral("Ausgewählte Felder alsText Datei exportieren"), formatFrame);
    OptionExport[1] = new QRadioButton(
        QStringLiteral("als GMX Adressdatei (*.GMXA) exportieren (alle Felder)"), formatFrame);
    auto *formatGroup = new QButtonGroup(this);
    formatGroup->addButton(OptionExport[0]);
    formatGroup->addButton(OptionExport[1]);
    formatLayout->addWidget(OptionExport[0]);

    auto *fieldsFrame = new QGroupBox(QStringLiteral("Felder wählen:"), formatFrame);
    auto *fieldsLayout = new QVBoxLayout(fieldsFrame);
    ListExportFields = new QListWidget(fieldsFrame);
    ListExportFields->setObjectName(QStringLiteral("ListExportFields"));
    // Field numbers count from 1 and list rows from 0, so field i stands in row i - 1.
    // ButtonExport_Click turns the row back into a number and therefore needs the list complete
    // and unsorted.
    for (int i = 1; i <= AddressFieldCount; ++i) {
        auto *item = new QListWidgetItem(settings::AddressFieldNames[i], ListExportFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Needed although nothing is ticked yet: an item shows a check box only once it has a
        // check state.
        item->setCheckState(Qt::Unchecked);
    }
    fieldsLayout->addWidget(ListExportFields);
    auto *chooseLine = new QHBoxLayout;
    auto *label1 = new QLabel(QStringLiteral("auswählen:"), fieldsFrame);
    label1->setObjectName(QStringLiteral("Label1"));
    QPushButton *all = button(fieldsFrame, QStringLiteral("ButtonAll"), QStringLiteral("alle"));
    QPushButton *none = button(fieldsFrame, QStringLiteral("ButtonNone"), QStringLiteral("keine"));
    chooseLine->addWidget(label1);
    chooseLine->addWidget(all);
    chooseLine->addWidget(none);
    chooseLine->addStretch();
    fieldsLayout->addLayout(chooseLine);
    formatLayout->addWidget(fieldsFrame);

    auto *separatorFrame = new QGroupBox(QStringLiteral("Feldbegrenzer wählen:"), formatFrame);
    auto *separatorLayout = new QHBoxLayout(separatorFrame);
    const QString separatorNames[3]
        = { QStringLiteral("Komma"), QStringLiteral("Tab"), QStringLiteral("Semikolon") };
    // Radio buttons with the same parent exclude each other, so a frame of their own keeps these
    // three apart from the two format options. The order matters to ButtonExport_Click, which
    // reads index 1 as tab and index 2 as semicolon.
    for (int i = 0; i < 3; ++i) {
        OptionSeparator[i] = new QRadioButton(separatorNames[i], separatorFrame);
        separatorLayout->addWidget(OptionSeparator[i]);
    }
    formatLayout->addWidget(separatorFrame);
    formatLayout->addWidget(OptionExport[1]);
    layout->addWidget(formatFrame);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *exportButton
        = button(this, QStringLiteral("ButtonExport"), QStringLiteral("Exportieren"));
    QPushButton *cancel = named(platform::cancelButton(this), QStringLiteral("ButtonCancel"));
    buttons->addWidget(exportButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, exportButton);

    // Form_Load: every category but the pseudo entry that opens the category editor.
    ComboCategory->addItem(QStringLiteral("Alle"));
    const QStringList &categories = settings::AddressCategories;
    // Stops one before the end to leave out the last entry. With two categories and the pseudo
    // entry, i takes the values 0 and 1; an empty list adds nothing.
    for (qsizetype i = 0; i + 1 < categories.size(); ++i)
        ComboCategory->addItem(categories.at(i));
    ComboCategory->setEditText(QStringLiteral("Alle"));
    OptionSeparator[0]->setChecked(true);

    // Changes the ticks only; the export format has to be chosen separately.
    connect(all, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ListExportFields->count(); ++i)
            ListExportFields->item(i)->setCheckState(Qt::Checked);
    });
    connect(none, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < ListExportFields->count(); ++i)
            ListExportFields->item(i)->setCheckState(Qt::Unchecked);
    });
    connect(exportButton, &QPushButton::clicked, this, &CsvExportDialog::ButtonExport_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CsvExportDialog::ButtonExport_Click()
{
    // The text of the edit line counts, not the selected list entry, so a category that was typed
    // in is passed on as it stands.
    const QString filter = ComboCategory->currentText();
    const QString folder = folderOf(settings::SettingDefaultAddressFilename);
    if (OptionExport[0]->isChecked()) {
        // Semicolon and tab are asked for by name and everything else falls to the comma, which is
        // also the preset.
        const QChar separator = OptionSeparator[1]->isChecked()
            ? QLatin1Char('\t')
            : (OptionSeparator[2]->isChecked() ? QLatin1Char(';') : QLatin1Char(','));
        QList<int> fields;
        // The numbers come out in ascending order whatever order the boxes were ticked in: ticks
        // in rows 4 and 0 give the fields 1 and 5.
        for (int i = 0; i < ListExportFields->count(); ++i) {
            if (ListExportFields->item(i)->checkState() == Qt::Checked)
                fields << i + 1;
        }
        // Tested before the file dialog opens, so that nobody picks a file for an export that
        // cannot start.
        if (fields.isEmpty()) {
            ui::MsgBox(QStringLiteral("Keine Felder ausgewählt"));
            return;
        }
        // Only the tab has its own file ending and filter; files with semicolons are offered as
        // .csv like those with commas.
        const bool tab = separator == QLatin1Char('\t');
        const QString path = chooseSaveFile(this, QStringLiteral("Adressen exportieren nach:"),
            folder, tab ? QStringLiteral("adressen.tab") : QStringLiteral("adressen.csv"),
            tab ? QStringLiteral("tab Dateien (*.tab)") : QStringLiteral("csv Dateien (*.csv)"));
        // A path left empty in the file dialog is not sorted out here as the calendar dialog does;
        // the export function receives it, and its result alone decides whether this dialog
        // closes.
        if (ExportCSV(path, fields, separator, filter))
            accept();
    } else if (OptionExport[1]->isChecked()) {
        const QString path = chooseSaveFile(this, QStringLiteral("Kalenderdatei exportieren nach"),
            folder, QStringLiteral("adressen.gmxa"), QStringLiteral("csv Dateien (*.gmxa)"));
        if (ExportGMXA(path, filter))
            accept();
    } else {
        ui::MsgBox(QStringLiteral("Bitte Export-Format wählen"));
    }
}

// The dialog knows nothing of the work it starts: title and function come from the caller, and the
// function is kept so that it can run more than once.
OutlookDialog::OutlookDialog(const QString &caption, Run run, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_run(std::move(run))
{
    setWindowTitle(caption);
    if (parent)
        setWindowIcon(parent->windowIcon());
    auto *layout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // With minimum and maximum both 0 Qt would show a moving busy bar. The range 0 to 1 with value
    // 0 gives an empty bar until the run reports.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *start = button(this, QStringLiteral("ButtonOK"), QStringLiteral("Start"));
    QPushButton *cancel = named(platform::cancelButton(this), QStringLiteral("ButtonCancel"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(360, sizeHint().height());
    platform::fitToScreen(this, buttons);
    // Neither button is the default: Enter starts no run.
    platform::setReturnButton(this, nullptr);
    connect(start, &QPushButton::clicked, this, &OutlookDialog::ButtonOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The run is a plain call, and this method returns only after it has ended. The callback handed to
// it captures the dialog, so the run must not keep it for later use.
void OutlookDialog::ButtonOK_Click()
{
    // Override cursors form a stack, and the restore after the run takes off exactly this one. A
    // return added between the two would leave the wait cursor on for the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool done = m_run([this](int value, int maximum) {
        // A maximum of 0 is raised to 1, so a run with nothing to do shows an empty bar and not
        // the busy one. The range is set before the value, because setValue ignores a value
        // outside the present range.
        m_progress->setRange(0, std::max(maximum, 1));
        m_progress->setValue(value);
    });
    QApplication::restoreOverrideCursor();
    // A run that ended normally closes the window; after a failure "Start" may be pressed
    // again.
    if (done)
        accept();
}

} // namespace exchange
