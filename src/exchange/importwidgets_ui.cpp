/*
 * Gives the import code its file dialog, busy pointer and progress window. File requests go to an
 * installed chooser if there is one, otherwise to a Qt dialog. The pointer and the progress window
 * are bound to object lifetimes: the constructor shows or prepares them, the destructor takes them
 * away.
 */
#include "exchange/importwidgets_ui.h"

#include "platform/cancelbutton_ui.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace exchange {

namespace {

FileChooser &chooserSlot()
{
    static FileChooser chooser;
    return chooser;
}

} // namespace

void setFileChooser(FileChooser chooser)
{
    chooserSlot() = std::move(chooser);
}

std::optional<QString> chooseFile(QWidget *parent, const FileRequest &request)
{
    // An installed chooser answers alone; parent is then unused and no window opens.
    if (chooserSlot())
        return chooserSlot()(request);
    QString folder = request.folder;
    // A path that is not an existing folder is cut to its parent: "/data/list.csv" opens "/data".
    // An empty folder stays empty.
    const QFileInfo info(folder);
    if (!folder.isEmpty() && !info.isDir())
        folder = info.absolutePath();
    QFileDialog dialog(parent, request.title, folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // The question before replacing a file is the command's own.
    if (request.save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

BusyPointer::BusyPointer()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer()
{
    QApplication::restoreOverrideCursor();
}

ImportProgress::ImportProgress(QWidget *parent, const QString &label)
    : m_dialog(new QProgressDialog(label, QString(), 0, 1000, parent))
{
    // "Abbrechen" stops the import at once.
    platform::setCancelButton(m_dialog);
    m_dialog->setWindowTitle(QStringLiteral("Import"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(600);
    // Without these two, reaching 1000 would reset and hide the window while the import may still
    // be running.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

ImportProgress::~ImportProgress()
{
    delete m_dialog;
}

Progress ImportProgress::progress()
{
    // The returned function keeps the bare dialog pointer, so it must not be called after this
    // object is gone.
    QProgressDialog *dialog = m_dialog;
    return [dialog](qint64 done, qint64 total) {
        // Progress is scaled to thousandths: 50 of 200 gives 250. An unknown total of 0 stays at 0
        // instead of dividing by it.
        const int value = total > 0 ? int(done * 1000 / total) : 0;
        if (value != dialog->value())
            dialog->setValue(value);
        // Lets a click on the cancel button arrive during the work; the false returned after it
        // tells the reader to stop.
        QApplication::processEvents();
        return !dialog->wasCanceled();
    };
}

} // namespace exchange
