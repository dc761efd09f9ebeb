#pragma once

// The export windows: "Kalender als ICal", "Adressen Export" (delimited text and GMX), and the
// Outlook windows with their progress bar.

#include <QDialog>
#include <QString>
#include <functional>

class QButtonGroup;
class QComboBox;
class QListWidget;
class QProgressBar;
class QRadioButton;

namespace exchange {

// The save dialog the export windows ask; tests replace it. Answers the chosen path, empty
// when cancelled. The filter is in Qt's form ("Ical Dateien (*.ics)").
using SaveFileChooser = std::function<QString(QWidget *parent, const QString &title,
    const QString &folder, const QString &fileName, const QString &filter)>;
void setSaveFileChooser(SaveFileChooser chooser);
QString chooseSaveFile(QWidget *parent, const QString &title, const QString &folder,
    const QString &fileName, const QString &filter);

class IcalExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit IcalExportDialog(QWidget *parent = nullptr);
    void ButtonOK_Click();
};

class CsvExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CsvExportDialog(QWidget *parent = nullptr);
    void ButtonExport_Click();

    QComboBox *ComboCategory = nullptr;
    QListWidget *ListExportFields = nullptr;
    QRadioButton *OptionExport[2] = {};
    QRadioButton *OptionSeparator[3] = {};
};

// One window for the three Outlook runs: a progress bar, "Start" and "Abbrechen".
class OutlookDialog : public QDialog
{
    Q_OBJECT
public:
    using Run = std::function<bool(const std::function<void(int, int)> &progress)>;
    OutlookDialog(const QString &caption, Run run, QWidget *parent = nullptr);
    void ButtonOK_Click();

private:
    Run m_run;
    QProgressBar *m_progress = nullptr;
};

} // namespace exchange
