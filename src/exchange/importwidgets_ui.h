#pragma once

// What the import dialogs and commands share: the file dialog (replaceable, so tests choose
// files without a window), the busy pointer, and the progress window of long imports.

#include "exchange/csvreader.h"

#include <QString>
#include <functional>
#include <optional>

class QProgressDialog;
class QWidget;

namespace exchange {

struct FileRequest
{
    QString title;
    QString folder; // a folder, or a file whose folder is meant
    QString filter; // in Qt's form: "HTML Dateien (*.html)"
    bool save = false;
    QString defaultSuffix;
};

// The chosen path, nullopt when the dialog was cancelled.
std::optional<QString> chooseFile(QWidget *parent, const FileRequest &request);
using FileChooser = std::function<std::optional<QString>(const FileRequest &)>;
// Tests answer the file dialogs; an empty function restores Qt's dialog.
void setFileChooser(FileChooser chooser);

// The busy pointer for the lifetime of the object.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// A progress window with "Abbrechen" that shows itself only when the work takes longer
// than a moment; its progress() is handed to the readers.
class ImportProgress
{
public:
    ImportProgress(QWidget *parent, const QString &label);
    ~ImportProgress();
    ImportProgress(const ImportProgress &) = delete;
    ImportProgress &operator=(const ImportProgress &) = delete;
    Progress progress();

private:
    QProgressDialog *m_dialog;
};

} // namespace exchange
