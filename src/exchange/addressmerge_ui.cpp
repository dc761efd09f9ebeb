/*
 * Lets the user pick an address file and a merge policy, then merges that file into the open
 * address book. The import runs in one handler: it refuses unsuitable files, reads the file into a
 * list of its own, merges that list with the open book into a new one, and saves the result only
 * if something changed. Until the save, the open address book is only read, so an early return
 * leaves it as it was. The dialog closes after a successful import and stays open after a refusal
 * or failure, so the user can choose again.
 */
#include "exchange/addressmerge_ui.h"

#include "exchange/importcommit.h"
#include "exchange/importwidgets_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"
#include "records/addressrecord.h"
#include "records/openfilerefusal.h"
#include "settings/settings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

ImportZTAddresses::ImportZTAddresses(QWidget *parent)
    : QDialog(parent)
    , m_textFilename(platform::textBox(new QLineEdit(this)))
    , m_progress(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Adressen Import"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    if (parent)
        setWindowIcon(parent->windowIcon());
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    connect(browse, &QPushButton::clicked, this, [this] { ButtonBrowse_Click(); });
    auto *frame = new QGroupBox(QStringLiteral("Einstellungen"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    const QString captions[3]
        = { QStringLiteral("Duplikate anlegen"), QStringLiteral("Ältere Einträge aktualisieren"),
              QStringLiteral("Einträge immer aktualisieren") };
    // The position of each button is the numeric value of its MergePolicy, which setPolicy uses as
    // the index; captions and enum must keep the same order. The shared parent makes the buttons
    // exclude one another.
    for (int i = 0; i < 3; ++i) {
        m_options[i] = new QRadioButton(captions[i], frame);
        frameLayout->addWidget(m_options[i]);
    }
    m_options[0]->setChecked(true);
    // A range of 0 to 0 would make Qt show a moving busy bar, so the upper end is at least 1 here
    // and in the import.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    auto *import = new QPushButton(QStringLiteral("Importieren"), this);
    connect(import, &QPushButton::clicked, this, [this] { ButtonImport_Click(); });
    auto *cancel = platform::cancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Dateiname:"), this), 0, 0);
    layout->addWidget(m_textFilename, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(frame, 1, 0, 1, 3);
    layout->addWidget(m_progress, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 3);
    resize(480, 240);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, import);
}

void ImportZTAddresses::setFileName(const QString &path)
{
    m_textFilename->setText(path);
}

// Checking one option unchecks the others, so no reset is needed.
void ImportZTAddresses::setPolicy(MergePolicy policy)
{
    m_options[int(policy)]->setChecked(true);
}

void ImportZTAddresses::ButtonBrowse_Click()
{
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Datei importieren"), settings::SettingDefaultFilename,
            QStringLiteral("Corvessa ZT Adress Dateien (*.cva *.xml)"), false, QString() });
    // No path means nothing was chosen; the name already in the box then stays.
    if (path)
        m_textFilename->setText(*path);
}

// True only when the import went through, which includes a file that changed nothing.
bool ImportZTAddresses::ButtonImport_Click()
{
    const QString path = m_textFilename->text();
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei importieren")))
        return false;
    if (records::refuseImportOfOpenFile(
            path, records::OpenDataFile::Addresses, QStringLiteral("Datei importieren")))
        return false;
    // Duplicates needs no test of its own: it is what remains when neither update option is
    // checked.
    MergePolicy policy = MergePolicy::Duplicates;
    if (m_options[1]->isChecked())
        policy = MergePolicy::UpdateOlder;
    else if (m_options[2]->isChecked())
        policy = MergePolicy::UpdateAlways;

    BusyPointer busy;
    QList<records::AddressRecord> imported;
    // The reader has told why a file gives nothing; the book stays as it was.
    if (!readAddressFileApart(path, &imported))
        return false;
    const int n = records::upperBound(imported);
    m_progress->setRange(0, std::max(n, 1));
    // The merge is a single call that reports no progress, so the bar jumps from empty to full
    // once it is done, before the save.
    const MergeResult result = mergeAddresses(records::AddressRecords, imported, policy);
    m_progress->setValue(std::max(n, 1));
    // Nothing updated or added: the address file stays as it is.
    if ((result.updated > 0 || result.appended > 0) && !saveAddressImport(result.merged)) {
        // The bar goes back to empty because the merged list was not saved.
        m_progress->setValue(0);
        ui::MsgBox(QStringLiteral("Fehler beim Import"), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("DAtensätze importieren"));
        return false;
    }
    // Also reached when the save was skipped; the message then shows 0 updated and 0 appended.
    ui::MsgBox(mergeResultText(result));
    accept();
    return true;
}

} // namespace exchange
