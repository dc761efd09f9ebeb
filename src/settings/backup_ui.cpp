/*
 * Builds the modal backup dialog and decides what each way of closing it does. The boxes are
 * filled from the settings when the dialog is constructed, and what is typed stays in them until
 * the OK path passes it to storeBackupSettings; a backup made at once takes the shown texts
 * without storing them. The flag m_closing is shared by the closing paths: reject() ends the
 * dialog when it is set and takes the OK path when it is not.
 */
#include "settings/backup_ui.h"

#include "platform/cancelbutton_ui.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "settings/backup.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace settings {

// Members are initialised in the order the header declares them. The widgets created here with new
// have the dialog as parent, which deletes them.
Directory_Select::Directory_Select(QWidget *owner, std::function<QStringList()> files)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_files(std::move(files))
    , m_dir1(platform::textBox(new QLineEdit(this)))
    , m_textFilename(platform::textBox(new QLineEdit(this)))
    , m_textBackupDays(numberBox(new QLineEdit(this), BackupDays, QStringLiteral("Backup")))
    , m_checkBackup(new QCheckBox(QStringLiteral("Automatisches Backup alle:"), this))
    , m_buttonBackup(new QPushButton(QStringLiteral("Backup ausführen"), this))
    , m_buttonOK(new QPushButton(QStringLiteral("OK"), this))
    , m_buttonCancel(platform::cancelButton(this))
{
    setObjectName(QStringLiteral("Directory_Select"));
    setWindowTitle(QStringLiteral("Backup Verzeichnis wählen"));
    setModal(true);

    m_dir1->setObjectName(QStringLiteral("Dir1"));
    auto *choose = new QPushButton(QStringLiteral("..."), this);
    choose->setObjectName(QStringLiteral("ButtonChooseFolder"));
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Backup Verzeichnis wählen"), m_dir1->text());
        // A cancelled chooser answers an empty string, and the box then keeps its text.
        if (!folder.isEmpty())
            m_dir1->setText(QDir::toNativeSeparators(folder));
    });
    m_textFilename->setObjectName(QStringLiteral("TextFilename"));
    m_textBackupDays->setObjectName(QStringLiteral("TextBackupDays"));
    // Room for five digits in the box's own font, plus 12 pixels.
    m_textBackupDays->setMaximumWidth(
        m_textBackupDays->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    m_checkBackup->setObjectName(QStringLiteral("CheckBackup"));
    m_buttonBackup->setObjectName(QStringLiteral("ButtonBackup"));
    m_buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    m_buttonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // Enter makes a backup now.
    platform::setReturnButton(this, m_buttonBackup);

    // Six rows, each across the three grid columns; controls that stand side by side share a
    // nested row layout.
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Verzeichnis:"), this), 0, 0, 1, 3);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_dir1, 1);
    folderRow->addWidget(choose);
    layout->addLayout(folderRow, 1, 0, 1, 3);
    auto *labelFilename
        = new QLabel(QStringLiteral("Dateiname (wird mit yyyy-mm-dd.zip ergänzt)"), this);
    labelFilename->setObjectName(QStringLiteral("LabelFilename"));
    layout->addWidget(labelFilename, 2, 0, 1, 3);
    layout->addWidget(m_textFilename, 3, 0, 1, 3);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(m_checkBackup);
    daysRow->addWidget(m_textBackupDays);
    auto *label2 = new QLabel(QStringLiteral("Tage"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    daysRow->addWidget(label2);
    // The stretch takes the spare width, so the number and "Tage" stay next to the tick box.
    daysRow->addStretch(1);
    layout->addLayout(daysRow, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_buttonBackup);
    buttons->addWidget(m_buttonOK);
    buttons->addWidget(m_buttonCancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    platform::fitToScreen(this, buttons);

    connect(m_buttonBackup, &QPushButton::clicked, this, &Directory_Select::ButtonBackup_Click);
    connect(m_buttonOK, &QPushButton::clicked, this, &Directory_Select::ButtonOK_Click);
    // Calls the base class directly, past the override below that would store the settings.
    connect(m_buttonCancel, &QPushButton::clicked, this, [this] {
        m_closing = true;
        QDialog::reject();
    });

    m_dir1->setText(QDir::toNativeSeparators(SettingBackupPath));
    m_textFilename->setText(SettingBackupFile);
    m_textBackupDays->setText(QString::number(SettingBackupDays));
    // Exactly 1 ticks the box; another value leaves it clear.
    m_checkBackup->setChecked(SettingDoAutoBackup == 1);
}

void Directory_Select::ButtonBackup_Click()
{
    // Calling an empty std::function would throw, so a dialog built without one passes an empty
    // list.
    backupNow(QDir::fromNativeSeparators(m_dir1->text().trimmed()), m_textFilename->text(),
        m_files ? m_files() : QStringList());
}

void Directory_Select::ButtonOK_Click()
{
    // Days that are no number of the range are said, and nothing is stored; the dialog stays
    // open.
    if (!typedNumber(m_textBackupDays))
        return;
    // fromNativeSeparators undoes the conversion made for display, so the folder is passed on with
    // "/".
    const BackupField refused
        = storeBackupSettings(QDir::fromNativeSeparators(m_dir1->text().trimmed()),
            m_textFilename->text(), m_textBackupDays->text(), m_checkBackup->isChecked());
    if (refused == BackupField::Folder)
        platform::backToField(m_dir1);
    // After a refusal m_closing is still false, so the next Esc tries to store again.
    if (refused != BackupField::None)
        return;
    m_closing = true;
    accept();
}

// Esc arrives here, and so does QDialog::closeEvent while the dialog is visible; the flag tells
// them apart.
void Directory_Select::reject()
{
    if (m_closing)
        QDialog::reject();
    else
        ButtonOK_Click();
}

} // namespace settings

namespace settings {

void Directory_Select::closeEvent(QCloseEvent *event)
{
    // Must come before the base call, which calls reject(): with the flag still false the close
    // box would store the settings, or stay open on a refused entry.
    m_closing = true;
    QDialog::closeEvent(event);
}

} // namespace settings
