#pragma once

// The dialog that merges another address file into the open address book.

#include "exchange/addressmerge.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QRadioButton;

namespace exchange {

class ImportZTAddresses : public QDialog
{
    Q_OBJECT
public:
    explicit ImportZTAddresses(QWidget *parent = nullptr);

    void ButtonBrowse_Click();
    // True when the merge was saved (the dialog then closes).
    bool ButtonImport_Click();

    void setFileName(const QString &path);
    void setPolicy(MergePolicy policy);

private:
    QLineEdit *m_textFilename;
    QRadioButton *m_options[3];
    QProgressBar *m_progress;
};

} // namespace exchange
