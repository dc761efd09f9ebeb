/*
 * Runs the import dialog in two stages, reading a file and then importing it. readFile drops what
 * was held, loads and parses the chosen file, and enables the options once it was read whole.
 * ButtonImport_Click converts the held m_file with those options, appends the addresses to a copy
 * of the address list and hands that to saveAddressImport. m_file and m_readPath belong together:
 * an empty m_readPath means there is nothing to import. After a failure the dialog stays open.
 */
#include "exchange/palmimport_ui.h"

#include "exchange/csvreader.h"
#include "exchange/importcommit.h"
#include "exchange/importwidgets_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "records/addressrecord.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace exchange {

PalmImportForm::PalmImportForm(QWidget *parent)
    : QDialog(parent)
    , m_textFileName(new QLineEdit(this))
    , m_labelNumEntries(new QLabel(QStringLiteral("Anzahl der Einträge"), this))
    , m_textNumEntries(new QLineEdit(this))
    , m_labelBirthday(new QLabel(QStringLiteral("Benutzerfeld für Geburtstag:"), this))
    , m_comboBirthdayField(new QComboBox(this))
    , m_checkNickName(new QCheckBox(
          QStringLiteral("Spitzname aus Vorname extrahieren (Name 'Spitzname')"), this))
    , m_progress(new QProgressBar(this))
    , m_buttonImport(new QPushButton(QStringLiteral("Importieren"), this))
{
    setWindowTitle(QStringLiteral("Import von Palm Adress Datei"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    m_textFileName->setReadOnly(true);
    m_textNumEntries->setReadOnly(true);
    auto *select = new QPushButton(QStringLiteral("..."), this);
    connect(select, &QPushButton::clicked, this, [this] { ButtonSelectFile_Click(); });
    connect(m_buttonImport, &QPushButton::clicked, this, [this] { ButtonImport_Click(); });
    auto *cancel = platform::cancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The same six widgets are switched in forgetFile and readFile. A widget added to one list
    // belongs in all three, or its state no longer follows whether a file is loaded.
    for (QWidget *w : std::initializer_list<QWidget *> { m_buttonImport, m_labelBirthday,
             m_comboBirthdayField, m_labelNumEntries, m_textNumEntries, m_checkNickName })
        w->setEnabled(false);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Palm Adress Datei"), this), 0, 0);
    layout->addWidget(m_textFileName, 0, 1);
    layout->addWidget(select, 0, 2);
    layout->addWidget(m_labelNumEntries, 1, 0);
    layout->addWidget(m_textNumEntries, 1, 1);
    layout->addWidget(m_labelBirthday, 2, 0);
    layout->addWidget(m_comboBirthdayField, 2, 1);
    layout->addWidget(m_checkNickName, 3, 0, 1, 3);
    layout->addWidget(m_progress, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_buttonImport);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    resize(520, 220);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, m_buttonImport);
}

QString PalmImportForm::numberOfEntries() const
{
    return m_textNumEntries->text();
}

// When chooseFile gives no path, readFile is not called and the file read before stays ready for
// import.
void PalmImportForm::ButtonSelectFile_Click()
{
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Adressdatei importieren"), platform::programFolder(),
            QStringLiteral("Palm Adress Datei (*.dat)"), false, QString() });
    if (path)
        readFile(*path);
}

void PalmImportForm::forgetFile()
{
    m_file = PalmFile();
    m_readPath.clear();
    for (QWidget *w : std::initializer_list<QWidget *> { m_buttonImport, m_labelBirthday,
             m_comboBirthdayField, m_labelNumEntries, m_textNumEntries, m_checkNickName })
        w->setEnabled(false);
    m_textNumEntries->clear();
    // Emptied because readFile appends the next file's names with addItems; names left in place
    // would shift the index that ButtonImport_Click passes on.
    m_comboBirthdayField->clear();
    m_progress->setValue(0);
}

// Returns true only when m_file, m_readPath and the widgets all stand for path. Failures are told
// to the user here, except a cancelled read, which returns false without a message, so a caller
// needs no message of its own.
bool PalmImportForm::readFile(const QString &path)
{
    m_textFileName->setText(path);
    // The entries of a file read before are not those of the file named now: whatever
    // becomes of this one, they are gone, and "Importieren" waits for a file read whole.
    forgetFile();
    // Shows the message and returns false, so that a check can end with "return unsupported(...)".
    // An empty reason leaves out the second line.
    const auto unsupported = [&path](const QString &reason) {
        ui::MsgBox(QStringLiteral("Datenformat der Datei wird nicht unterstützt")
            + QStringLiteral(": ") + path
            + (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason));
        return false;
    };
    // Tested on the size on disk, before the whole file is loaded into memory. QFileInfo gives
    // size 0 for a missing file, so that case is left to readWholeFile.
    if (QFileInfo(path).size() > MaxImportFileSize)
        return unsupported(QStringLiteral("Die Datei ist zu groß (höchstens %1 MB).")
                               .arg(MaxImportFileSize / (1024 * 1024)));
    QByteArray bytes;
    QString error;
    // A file that cannot be read is said so, with the reason; its format is not known.
    if (!platform::readWholeFile(path, &bytes, &error)) {
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // Parsed into a local, so m_file stays the empty one from forgetFile when the read fails.
    PalmFile read;
    bool cancelled = false;
    bool readWhole = false;
    {
        BusyPointer busy;
        ImportProgress progress(this, QStringLiteral("Datei wird gelesen..."));
        readWhole = readPalmFile(bytes, &read, progress.progress(), &cancelled);
    }
    // Told only after the progress window has gone, which would otherwise stay in front of
    // the message and keep it from being answered.
    if (!readWhole)
        return cancelled ? false : unsupported(QString());
    m_file = std::move(read);
    m_readPath = path;
    for (QWidget *w : std::initializer_list<QWidget *> { m_buttonImport, m_labelBirthday,
             m_comboBirthdayField, m_labelNumEntries, m_textNumEntries, m_checkNickName })
        w->setEnabled(true);
    m_textNumEntries->setText(QString::number(m_file.header.recordCount));
    // The names start with the empty entry 0, so the combo index is the birthdayField number
    // itself: 0 for none, 1 to 4 for a custom field. Qt selects index 0 when items are added to an
    // empty combo box, so at first no birthday field is chosen.
    m_comboBirthdayField->addItems(m_file.header.customFieldNames);
    return true;
}

// Returns true only after the dialog was accepted. After a failed conversion or save the file
// stays loaded, so the user can change the options and try again.
bool PalmImportForm::ButtonImport_Click()
{
    // Only the entries of the file the dialog names, and only once it was read whole.
    if (m_readPath.isEmpty() || m_readPath != m_textFileName->text())
        return false;
    BusyPointer busy;
    QList<records::AddressRecord> added;
    QString error;
    records::FreeIds ids = records::idsOf(records::AddressRecords);
    if (!convertPalmRecords(m_file, m_comboBirthdayField->currentIndex(),
            m_checkNickName->isChecked(), ids, &added, &error)) {
        ui::MsgBox(
            QStringLiteral("Fehler beim Import\r\n") + error, ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // Works on a copy; the address list itself is not changed here. Index 0 is not for an imported
    // address: an empty list first gets a default record there, so the added ones begin at 1.
    QList<records::AddressRecord> merged = records::AddressRecords;
    if (merged.isEmpty())
        merged.append(records::AddressRecord());
    merged.append(added);
    // No address in the file: the address file stays as it is.
    if (!added.isEmpty() && !saveAddressImport(std::move(merged))) {
        ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // Also reached when the file held no address: the message then names 0 records and the dialog
    // closes as after any other import.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    ui::MsgBox(QStringLiteral(" %1 Datensätze importiert").arg(added.size()));
    accept();
    return true;
}

} // namespace exchange
