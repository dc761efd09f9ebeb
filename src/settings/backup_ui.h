#pragma once

// The backup dialog `Directory_Select`: the backup folder, the backup name, the interval
// and the automatic flag, and a backup made at once. Enter makes a backup, Esc stores the
// settings and closes, "Abbrechen" closes without storing.

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace settings {

class Directory_Select : public QDialog
{
    Q_OBJECT
public:
    // files gives the four open data files at the moment of a backup.
    Directory_Select(QWidget *owner, std::function<QStringList()> files);

    QLineEdit *dir1() const { return m_dir1; }
    QLineEdit *textFilename() const { return m_textFilename; }
    QLineEdit *textBackupDays() const { return m_textBackupDays; }
    QCheckBox *checkBackup() const { return m_checkBackup; }
    QPushButton *buttonBackup() const { return m_buttonBackup; }
    QPushButton *buttonOK() const { return m_buttonOK; }
    QPushButton *buttonCancel() const { return m_buttonCancel; }

    void ButtonBackup_Click();
    void ButtonOK_Click();

    // Esc is "OK".
    void reject() override;

protected:
    // The close box closes without storing.
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<QStringList()> m_files;
    QLineEdit *m_dir1;
    QLineEdit *m_textFilename;
    QLineEdit *m_textBackupDays;
    QCheckBox *m_checkBackup;
    QPushButton *m_buttonBackup;
    QPushButton *m_buttonOK;
    QPushButton *m_buttonCancel;
    bool m_closing = false;
};

} // namespace settings
