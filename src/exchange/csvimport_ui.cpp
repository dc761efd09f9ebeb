/*
 * Takes the user from a delimited text file to new entries in the address store. readFile fills
 * m_file and the grid; double-clicks, Return in the grid and loaded templates then change
 * CsvFieldMap, and redrawMapping copies that map back into the grid's second column. The map is
 * global and not owned by the dialog, so a mapping made earlier shows again as soon as a file is
 * read. ButtonImport_Click builds records from m_file and the map, appends them to a copy of the
 * address list and hands that copy on for saving. The field chooser and its caller exchange the
 * field number through FieldSelectIndex.
 */
#include "exchange/csvimport_ui.h"

#include "exchange/importcommit.h"
#include "exchange/importwidgets_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "records/addressrecord.h"
#include "records/openfilerefusal.h"
#include "settings/languagetables.h"
#include "settings/settings.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange {

namespace {

// setWindowFlags replaces the whole set of flags, so title bar and close button must be named
// again beside the fixed size hint. It also hides a window that is already visible, which is why
// the constructors call this before the dialog is shown.
void fixedToolWindow(QDialog *dialog)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
}

// Used for saving and for opening, so that both file dialogs list the same kind of file.
QString templateFilter()
{
    return QStringLiteral("Corvessa CSV-Import Vorlagen (*.ct2)");
}

// Templates are saved in the user's data folder; the program folder's shipped ones can be
// loaded as well.
QString userTemplateFolder()
{
    return platform::userDataSubfolder(QStringLiteral("templates"));
}

} // namespace

// Entry 0 of the combo box means no import and entry i is address field i, so the combo index is
// the field number itself and needs no translation in either direction. An entry inserted
// elsewhere than at the end would shift the numbers.
FieldSelect::FieldSelect(QWidget *parent)
    : QDialog(parent)
    , m_combo(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Feld Auswahl"));
    fixedToolWindow(this);
    m_combo->addItem(QStringLiteral("- kein Import"));
    for (int i = 1; i <= 27; ++i)
        m_combo->addItem(settings::AddressFieldNames[i]);
    // FieldSelectIndex can hold any qint16, and an index outside the list would leave the combo
    // box without a selection. A value of 40 preselects field 27, and -1 preselects "- kein
    // Import".
    m_combo->setCurrentIndex(std::clamp<int>(FieldSelectIndex, 0, 27));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    platform::setReturnButton(this, ok);
    connect(ok, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_combo, 1);
    layout->addWidget(ok);
    platform::fitToScreen(this, ok);
}

// Within this dialog only OK writes the global. Closing the window in another way leaves the
// preselected field there, so the caller can read FieldSelectIndex without looking at the result
// of exec().
void FieldSelect::ButtonOK_Click()
{
    FieldSelectIndex = qint16(m_combo->currentIndex());
    accept();
}

// The grid and the template's open button start disabled, because a mapping needs the columns of a
// file; a successful readFile enables them. The import button stays enabled all the time, so
// ButtonImport_Click has to test for a file itself.
CSV_Import::CSV_Import(QWidget *parent)
    : QDialog(parent)
    , m_textFilename(new QLineEdit(this))
    , m_labelNumber(new QLabel(QStringLiteral("Datensätze in CSV-Datei:"), this))
    , m_labelFormat(new QLabel(this))
    , m_labelDates(new QLabel(this))
    , m_textTemplate(new QLineEdit(this))
    , m_buttonTemplateOpen(new QPushButton(QStringLiteral("Öffnen"), this))
    , m_grid(new QTableWidget(10, 3, this))
{
    setWindowTitle(QStringLiteral("CSV Adressen Import"));
    fixedToolWindow(this);
    m_textFilename->setReadOnly(true);
    m_textTemplate->setReadOnly(true);
    m_grid->setHorizontalHeaderLabels(
        { QStringLiteral("Felder in Datei"), QStringLiteral("Corvessa Felder"), QString() });
    m_grid->setColumnWidth(0, 180);
    m_grid->setColumnWidth(1, 180);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEnabled(false);
    m_buttonTemplateOpen->setEnabled(false);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { FieldNameGrid_DblClick(); });
    // An event filter sees the grid's key presses before the grid does, so Return can be taken
    // here before it travels on to the dialog.
    m_grid->installEventFilter(this);

    auto *buttonOpen = new QPushButton(QStringLiteral("Öffnen"), this);
    connect(buttonOpen, &QPushButton::clicked, this, [this] { ButtonOpen_Click(); });
    connect(
        m_buttonTemplateOpen, &QPushButton::clicked, this, [this] { ButtonTemplateOpen_Click(); });
    auto *buttonTemplateSave = new QPushButton(QStringLiteral("Vorlage speichern"), this);
    connect(
        buttonTemplateSave, &QPushButton::clicked, this, [this] { ButtonTemplateSave_Click(); });
    auto *buttonImport = new QPushButton(QStringLiteral("Import"), this);
    connect(buttonImport, &QPushButton::clicked, this, [this] { ButtonImport_Click(); });
    auto *cancel = platform::cancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("1. CSV-Datei wählen"), this), 0, 0, 1, 2);
    layout->addWidget(m_textFilename, 1, 0);
    layout->addWidget(buttonOpen, 1, 1);
    layout->addWidget(m_labelNumber, 2, 0);
    auto *format = new QHBoxLayout;
    format->addWidget(m_labelFormat);
    format->addSpacing(12);
    format->addWidget(m_labelDates);
    format->addStretch(1);
    layout->addLayout(format, 3, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("2. Vorlage wählen (optional)"), this), 4, 0);
    layout->addWidget(m_textTemplate, 5, 0);
    layout->addWidget(m_buttonTemplateOpen, 5, 1);
    layout->addWidget(new QLabel(QStringLiteral("3. Felder zuordnen oder Zuordnung ändern "
                                                "(Doppelklick auf Zeile)"),
                          this),
        6, 0, 1, 2);
    layout->addWidget(m_grid, 7, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(buttonTemplateSave);
    buttons->addStretch(1);
    buttons->addWidget(buttonImport);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 8, 0, 1, 2);
    resize(620, 520);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, buttonImport);
}

// Reads the label back, so the text is empty until a file has been read and afterwards describes
// the last one read successfully.
QString CSV_Import::fileInfoText() const
{
    return m_labelFormat->text();
}

QString CSV_Import::dateOrderText() const
{
    return m_labelDates->text();
}

void CSV_Import::ButtonOpen_Click()
{
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Datei öffnen"), settings::SettingDefaultFilename,
            QStringLiteral("Komma separierte Dateien (*.txt *.csv)"), false, QString() });
    if (!path)
        return;
    readFile(*path);
}

// Whatever can fail works on local variables. m_file and the widgets change only after the whole
// file was read, so a refused, failed or cancelled read leaves the previous file with its grid and
// mapping in use.
bool CSV_Import::readFile(const QString &path)
{
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei öffnen")))
        return false;
    if (records::refuseImportOfOpenFile(
            path, records::OpenDataFile::Addresses, QStringLiteral("Datei öffnen")))
        return false;
    CsvAddressFile read;
    QString error;
    bool cancelled = false;
    bool readWhole = false;
    {
        BusyPointer busy;
        ImportProgress progress(this, QStringLiteral("Datei wird gelesen..."));
        readWhole = readCsvAddressFile(path, &read, &error, progress.progress(), &cancelled);
    }
    // Told only after the progress window has gone, which would otherwise stay in front of
    // the message and keep it from being answered.
    if (!readWhole) {
        // A cancelled read gets no message, since the user asked for it; for the caller it is a
        // failure all the same.
        if (!cancelled)
            ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Datei öffnen"));
        return false;
    }
    m_file = std::move(read);
    m_textFilename->setText(path);
    m_labelNumber->setText(QStringLiteral("Datensätze in CSV-Datei: ")
        + QStringLiteral(" %1").arg(m_file.rows.size()));
    // detectDelimiter returns only semicolon, tab or comma, so what is left for the last branch is
    // the comma. A further delimiter there needs a name here too.
    const QString delimiter = m_file.delimiter == u';' ? QStringLiteral("Semikolon")
        : m_file.delimiter == u'\t'                    ? QStringLiteral("Tabulator")
                                                       : QStringLiteral("Komma");
    m_labelFormat->setText(QStringLiteral("Zeichensatz: %1, Trennzeichen: %2")
                               .arg(encodingName(m_file.encoding), delimiter));
    m_labelDates->setText(QStringLiteral("Datumsformat: ") + m_file.dates.shown);
    const int columns = int(m_file.columnNames.size());
    // clearContents removes the cells of both columns but keeps the headings. setRowCount then
    // gives the grid one row per column of the file, in place of the 10 blank rows it starts with
    // or the rows of an earlier file.
    m_grid->clearContents();
    m_grid->setRowCount(columns);
    for (int c = 0; c < columns; ++c)
        m_grid->setItem(c, 0, new QTableWidgetItem(m_file.columnNames.at(c)));
    m_grid->setEnabled(true);
    m_buttonTemplateOpen->setEnabled(true);
    redrawMapping();
    return true;
}

// Grid rows count from 0 but the names from 1: the field for file column 3 is names.at(3) and goes
// to grid row 2. setItem deletes the item it replaces, so a pointer to a cell of this column must
// not be used after this call.
void CSV_Import::redrawMapping()
{
    const int columns = int(m_file.columnNames.size());
    const QStringList names = mappedFieldNames(columns);
    for (int c = 1; c <= columns; ++c)
        m_grid->setItem(c - 1, 1, new QTableWidgetItem(names.at(c)));
}

// row counts from 1, as the columns in CsvFieldMap do. The field shown before is found from the
// cell's text, and a blank cell counts as field 0. The map holds one column per field, so a field
// chosen for a second row leaves its first one; therefore the whole column is redrawn and not just
// this row.
void CSV_Import::chooseField(int row, int field)
{
    const QTableWidgetItem *shown = m_grid->item(row - 1, 1);
    applyFieldChoice(row, fieldIndexOfName(shown ? shown->text() : QString()), field);
    redrawMapping();
}

void CSV_Import::FieldNameGrid_DblClick()
{
    // currentRow() is -1 when no cell is current, which gives row 0 and ends the call. With no
    // file read, columnNames is empty and each of the blank rows is refused too.
    const int row = m_grid->currentRow() + 1;
    if (row < 1 || row > m_file.columnNames.size())
        return;
    const QTableWidgetItem *shown = m_grid->item(row - 1, 1);
    const int before = fieldIndexOfName(shown ? shown->text() : QString());
    // Must be set before the chooser is constructed, because its constructor reads the
    // preselection from this global.
    FieldSelectIndex = qint16(before);
    FieldSelect chooser(this);
    chooser.exec();
    chooseField(row, FieldSelectIndex);
}

bool CSV_Import::eventFilter(QObject *watched, QEvent *event)
{
    // Testing the type first is what allows the cast to QKeyEvent. Key_Enter is the key of the
    // number pad and Key_Return the main one, so both are needed.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FieldNameGrid_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The template's path is shown only after the file was written, so a refused, declined or failed
// save leaves the name of the previous template in the field.
void CSV_Import::ButtonTemplateSave_Click()
{
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Vorlage speichern"), userTemplateFolder(), templateFilter(), true,
            QStringLiteral("ct2") });
    const QString title = QStringLiteral("Vorlage speichern");
    if (!path || records::refuseOpenDataFile(*path, title))
        return;
    // The file dialog asks nothing itself: any other file is replaced only when the user says
    // so, as the exports ask.
    if (QFileInfo::exists(*path)
        && ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + *path,
               ui::Buttons::OkCancel, ui::Icon::None, title)
            != ui::Answer::Ok)
        return;
    QString error;
    if (!saveCsvTemplate(*path, &error)) {
        ui::MsgBox(
            platform::saveFailedText(*path, error), ui::Buttons::Ok, ui::Icon::Critical, title);
        return;
    }
    m_textTemplate->setText(*path);
    ui::MsgBox(QStringLiteral("Vorlage gespeichert"));
}

void CSV_Import::ButtonTemplateOpen_Click()
{
    const QString userFolder = userTemplateFolder();
    const QString shipped = platform::programFolder() + QStringLiteral("/templates");
    const bool userHasTemplates
        = !QDir(userFolder).entryList({ QStringLiteral("*.ct2") }, QDir::Files).isEmpty();
    // Only the starting folder is chosen here. It is the user's folder when that holds a *.ct2
    // file or when there is no shipped folder; a user without own templates starts among the
    // shipped ones.
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Datei öffnen"),
            userHasTemplates || !QFileInfo(shipped).isDir() ? userFolder : shipped,
            templateFilter(), false, QString() });
    if (!path)
        return;
    if (platform::refuseUnreadableFile(*path, QStringLiteral("Datei öffnen")))
        return;
    m_textTemplate->setText(*path);
    // A failed load is not rolled back. If the fifth line is no number, fields 1 to 4 have already
    // taken their new columns, so the grid is redrawn in either case and shows the map as it now
    // stands.
    if (!loadCsvTemplate(*path))
        ui::MsgBox(QStringLiteral("Fehler beim laden der Vorlage"));
    redrawMapping();
}

bool CSV_Import::ButtonImport_Click()
{
    // Return reaches the default button before any file is read: nothing to import, and the
    // dialog stays open for the file.
    if (m_file.path.isEmpty()) {
        ui::MsgBox(QStringLiteral("Es wurde noch keine Datei eingelesen."), ui::Buttons::Ok,
            ui::Icon::Exclamation);
        return false;
    }
    BusyPointer busy;
    QList<records::AddressRecord> added;
    QString error;
    int skipped = 0;
    // Made afresh for each import from the addresses present at this moment, so addresses added
    // since the last import are taken into account.
    records::FreeIds ids = records::idsOf(records::AddressRecords);
    if (!buildCsvAddresses(m_file, ids, &added, &error, &skipped)) {
        ui::MsgBox(QStringLiteral("Fehler beim Import\r\n") + error, ui::Buttons::Ok,
            ui::Icon::Information);
        return false;
    }
    // The work is done on a copy, and AddressRecords is not touched here. An empty list first gets
    // one blank record, so imported addresses begin at index 1 in any case: three addresses for an
    // empty store give a list of four.
    QList<records::AddressRecord> merged = records::AddressRecords;
    if (merged.isEmpty())
        merged.append(records::AddressRecord());
    merged.append(added);
    // No address from the file: the address file stays as it is.
    if (!added.isEmpty() && !saveAddressImport(std::move(merged))) {
        ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    // Also reached when no line gave an address: the report then gets 0 imported and the number of
    // lines left out, nothing was saved, and the dialog closes as after any other import.
    ui::MsgBox(csvImportReport(added.size(), skipped), ui::Buttons::Ok, ui::Icon::Information);
    accept();
    return true;
}

} // namespace exchange
