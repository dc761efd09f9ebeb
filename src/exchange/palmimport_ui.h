#pragma once

// The dialog that imports the address book file of the Palm Desktop software.

#include "exchange/palmimport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace exchange {

class PalmImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit PalmImportForm(QWidget *parent = nullptr);

    void ButtonSelectFile_Click();
    bool ButtonImport_Click();
    // Reads the file as the "..." button does after its file dialog.
    bool readFile(const QString &path);

    QComboBox *birthdayField() const { return m_comboBirthdayField; }
    QCheckBox *nickNames() const { return m_checkNickName; }
    QPushButton *importButton() const { return m_buttonImport; }
    QString numberOfEntries() const;

private:
    // Forgets the file read before: nothing to import until another is read whole.
    void forgetFile();

    PalmFile m_file;
    // The file m_file was read from; empty while none was read whole.
    QString m_readPath;
    QLineEdit *m_textFileName;
    QLabel *m_labelNumEntries;
    QLineEdit *m_textNumEntries;
    QLabel *m_labelBirthday;
    QComboBox *m_comboBirthdayField;
    QCheckBox *m_checkNickName;
    QProgressBar *m_progress;
    QPushButton *m_buttonImport;
};

} // namespace exchange
