/*
 * Builds an RTF document from the diary entries of a date range and runs the two menu commands
 * that export it and import another diary. The export goes from the dialog's dates through
 * diaryExportRtf, which lays the entries out in a text document, to exportDiaryToFile, which
 * writes the result and reports a failure. The import dialog only picks and checks a file name;
 * the merging is left to ImportDiaryFile, which drives the progress window through two callbacks.
 * Both commands pass the diary's password gate before their dialog opens, and both work on the
 * global DiaryRecords.
 */
#include "diary/diaryexport_ui.h"
#include "platform/valuebox_ui.h"

#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/diaryimport.h"
#include "diary/richtext_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "records/appstate.h"
#include "records/calendarrecord.h"
#include "records/diaryfile.h"
#include "records/openfilerefusal.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>

namespace diary {

namespace {

// Start folder for the file dialogs: "C:/data/diary.xml" gives "C:/data". An empty setting stays
// empty, so no folder is suggested.
QString folderOf(const QString &path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// A progress window that shows itself only when the work takes longer than a second.
class SlowProgress
{
public:
    // The range starts at 0 to 0 because the total is known only at the first step. Without a
    // cancel button the work cannot be stopped halfway, and window modality blocks the owner
    // meanwhile.
    SlowProgress(QWidget *owner, const QString &text)
        : m_dialog(text, QString(), 0, 0, owner)
    {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(1000);
        m_dialog.setCancelButton(nullptr);
        m_timer.start();
    }
    // Steps in the first 200 ms are dropped, so short work costs no repainting. The timer is never
    // restarted, so later steps all pass. The last step (done equal to total) passes at any time,
    // which lets the dialog reach its maximum and close itself.
    void step(int done, int total)
    {
        if (m_timer.elapsed() < 200 && done < total)
            return;
        m_dialog.setMaximum(total);
        m_dialog.setValue(done);
        // Lets the window repaint during the loop, while key presses and mouse clicks stay queued
        // during this call.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    QProgressDialog m_dialog;
    QElapsedTimer m_timer;
};

} // namespace

// Both bounds belong to the range, and entries come out in the order in which DiaryRecords holds
// them. A range without entries, or one whose start lies after its end, still gives a valid
// document, just without text.
QString diaryExportRtf(platform::OleDate from, platform::OleDate to, bool weekdays)
{
    QTextDocument document;
    QFont font(settings::SettingHTMLFontName);
    // Qt warns about point sizes of 0 or less and ignores them, so such a setting leaves the
    // font's own size.
    if (settings::SettingHTMLFontSize > 0)
        font.setPointSizeF(settings::SettingHTMLFontSize);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontUnderline(true);
    // Two points above the text size: a setting of 11 gives 13, and a missing setting counts as 10
    // and gives 12.
    heading.setFontPointSize(
        (settings::SettingHTMLFontSize > 0 ? settings::SettingHTMLFontSize : 10) + 2);
    bool first = true;
    // Entries start at index 1; slot 0 is a filler that must not be exported.
    for (qint32 i = 1; i <= records::upperBound(records::DiaryRecords); ++i) {
        const records::DiaryRecord &entry = records::DiaryRecords.at(i);
        if (entry.EntryDate < from || entry.EntryDate > to)
            continue;
        // Sets the entry apart from the one before. The first entry uses the empty paragraph that
        // a new document already has, so the file does not begin with a blank line.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        // The heading grows around the date: the weekday goes in front with a comma, the title
        // behind with a dash. With weekdays on and the title "Urlaub" it reads weekday, comma,
        // date, " - Urlaub".
        QString h = platform::Format(entry.EntryDate, compute::DateFormat);
        if (weekdays)
            h = platform::Format(entry.EntryDate, QStringLiteral("dddd")) + QStringLiteral(", ")
                + h;
        if (!entry.Title.isEmpty())
            h += QStringLiteral(" - ") + entry.Title;
        cursor.insertText(h, heading);
        // With a title, two paragraph breaks leave one blank line above the text; without one, the
        // text follows directly. The empty formats keep the heading's underline and size from
        // running on into the entry.
        if (!entry.Title.isEmpty())
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        insertRtf(cursor, entry.RTFText);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    return writeRtf(&document);
}

bool exportDiaryToFile(
    const QString &path, platform::OleDate from, platform::OleDate to, bool weekdays)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString rtf = diaryExportRtf(from, to, weekdays);
    QString error;
    // RTF is seven-bit text: every other character is written as an escape.
    const bool written
        = platform::writeFileSafely(path, rtf.toLatin1(), platform::WriteFor::User, &error);
    // Put back before the message box, so that the user answers it with the normal pointer. Each
    // override has to be undone once, on failure as well.
    QApplication::restoreOverrideCursor();
    if (!written)
        ui::MsgBox(platform::saveFailedText(path, error), ui::Buttons::Ok, ui::Icon::Critical,
            QStringLiteral("Datei speichern"));
    return written;
}

void showExportDiary(QWidget *owner)
{
    // Exported entries are in clear text: the diary's lock holds here too.
    if (!passDiaryGateOfCommand())
        return;
    // Also guards the date fields below, which read the first and the last entry and would reach
    // outside the list of an empty diary.
    if (!records::DiaryLoaded || records::upperBound(records::DiaryRecords) < 1) {
        ui::MsgBox(QStringLiteral("Keine Tagebuch Daten vorhanden!"));
        return;
    }
    QDialog dialog(owner);
    if (owner)
        dialog.setWindowIcon(owner->windowIcon());
    dialog.setWindowTitle(QStringLiteral("Tagebuch exportieren"));
    auto *layout = new QFormLayout(&dialog);
    // The dialog is the parent of each field and deletes it, so the plain pointers need no
    // clean-up.
    auto picker = [&](platform::OleDate value) {
        auto *edit = new platform::DateEdit(platform::toQDate(value), &dialog);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        return edit;
    };
    // The range offered first covers the whole diary, since its entries stand in date order.
    QDateEdit *from = picker(records::DiaryRecords.at(1).EntryDate);
    QDateEdit *to = picker(records::DiaryRecords.last().EntryDate);
    from->setObjectName(QStringLiteral("DTPickerFrom"));
    to->setObjectName(QStringLiteral("DTPickerTo"));
    layout->addRow(QStringLiteral("von"), from);
    layout->addRow(QStringLiteral("bis"), to);
    auto *weekdays = new QCheckBox(QStringLiteral("Wochentagnamen ergänzen"), &dialog);
    layout->addRow(weekdays);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *exportButton
        = buttons->addButton(QStringLiteral("Exportieren"), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    platform::fitToScreen(&dialog, buttons);
    platform::setReturnButton(&dialog, exportButton);
    // The button's own click is connected, not the box's accepted signal, so the dialog closes
    // only after a successful write. The captured locals outlive every click because exec()
    // returns before they go out of scope.
    QObject::connect(exportButton, &QPushButton::clicked, &dialog, [&] {
        // The file dialog's own overwrite question is switched off because the handler asks it
        // below, after data files in use have been refused. Otherwise the user would be asked
        // twice.
        const QString path = QFileDialog::getSaveFileName(&dialog,
            QStringLiteral("Kalenderdatei exportieren nach"),
            folderOf(settings::SettingDefaultAddressFilename),
            QStringLiteral("rtf Dateien (*.rtf)"), nullptr, QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty() || records::refuseOpenDataFile(path, QStringLiteral("Datei speichern")))
            return;
        if (QFileInfo::exists(path)
            && ui::MsgBox(QStringLiteral("Datei bereits vorhanden, Überschreiben? ") + path,
                   ui::Buttons::OkCancel, ui::Icon::None, QStringLiteral("Datei speichern"))
                == ui::Answer::Cancel)
            return;
        // After a failure the window stays open with its dates, for another name.
        if (exportDiaryToFile(path, platform::fromQDate(from->date()),
                platform::fromQDate(to->date()), weekdays->isChecked()))
            dialog.accept();
    });
    dialog.exec();
}

void File_import_diary_ZT_Click(QWidget *owner)
{
    // Asked before the password, so nobody types one just to learn that there is no diary to
    // import into.
    if (!records::DiaryLoaded) {
        ui::MsgBox(QStringLiteral("Kein Tagebuch geladen!\r\nBitte neues Tagebuch anlegen"));
        return;
    }
    if (!passDiaryGateOfCommand())
        return;
    QDialog dialog(owner);
    if (owner)
        dialog.setWindowIcon(owner->windowIcon());
    dialog.setWindowTitle(QStringLiteral("Corvessa ZT Tagebuch importieren"));
    auto *layout = new QFormLayout(&dialog);
    auto *row = new QHBoxLayout;
    auto *fileName = platform::textBox(new QLineEdit(&dialog));
    auto *browse = new QPushButton(QStringLiteral("..."), &dialog);
    row->addWidget(fileName, 1);
    row->addWidget(browse);
    layout->addRow(QStringLiteral("Dateiname:"), row);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *importButton
        = buttons->addButton(QStringLiteral("Importieren"), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    layout->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    platform::fitToScreen(&dialog, buttons);
    platform::setReturnButton(&dialog, importButton);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString path
            = QFileDialog::getOpenFileName(&dialog, QStringLiteral("Corvessa Tagebuch importieren"),
                folderOf(settings::SettingDefaultDiaryFilename),
                QStringLiteral("Corvessa ZT Tagebuch Dateien (*.cvt)"));
        // A file that fails the check leaves the name field as it was.
        if (path.isEmpty() || !checkDiaryImportSource(path))
            return;
        fileName->setText(path);
    });
    QObject::connect(importButton, &QPushButton::clicked, &dialog, [&] {
        // A typed name is checked as a picked one; the dialog stays open for another.
        const QString path = fileName->text().trimmed();
        if (!checkDiaryImportSource(path))
            return;
        // The progress window lives only while the entries are merged: in front of a message
        // it would keep the message from being answered.
        std::optional<SlowProgress> progress;
        ImportDiaryFile(
            path,
            [&](int done, int total) {
                // Created at the first reported entry, so it cannot cover the question
                // ImportDiaryFile may ask before merging. The second callback removes it before
                // the result is shown.
                if (!progress)
                    progress.emplace(&dialog, QStringLiteral("Tagebuch wird importiert …"));
                progress->step(done, total);
            },
            [&] { progress.reset(); });
        dialog.accept();
    });
    // Leaving the dialog with cancel keeps the current page and tree.
    if (dialog.exec() == QDialog::Accepted) {
        records::DiaryTreeFilled = false;
        Diary_show_Click();
    }
}

} // namespace diary
