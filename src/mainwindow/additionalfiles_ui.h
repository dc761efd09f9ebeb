#pragma once

// The dialog "Zusätzliche Dateien verwalten": the list of additional calendar files with
// "Hinzufügen", "Entfernen", "OK" and "Abbrechen".

#include "platform/textutils.h"

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace mainwindow {

class AdditionalFilesForm : public QDialog
{
    Q_OBJECT
public:
    AdditionalFilesForm(const QStringList &lines, QWidget *parent = nullptr);

    QStringList lines() const;
    QListWidget *list() const { return m_list; }

    // The file dialog of "Hinzufügen"; tests replace it.
    static void setOpenFileDialog(platform::OpenFileDialog dialog);

    void ButtonAdd_Click();
    void ButtonRemove_Click();

private:
    QListWidget *m_list;
};

} // namespace mainwindow
