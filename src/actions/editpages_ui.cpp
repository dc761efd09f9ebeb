/*
 * Plugs the edit pages into the main window by filling shared tables: page writers, dialog hooks
 * and named commands. The hooks turn stored values into what the Qt dialogs need and turn the
 * answer back, with an empty optional when the colour or column choice is cancelled. They outlive
 * this call, so they hold the window through a guarded pointer.
 */
#include "actions/editpages_ui.h"

#include "actions/colourdayset_ui.h"
#include "actions/editpages.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "settings/settingsfile_ui.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QPointer>

namespace actions {

namespace {

// The column names the configurable address list knows.
const QStringList &addressColumnNames()
{
    static const QStringList names { QStringLiteral("Name"), QStringLiteral("Adresse"),
        QStringLiteral("Notiz"), QStringLiteral("Kategorie"), QStringLiteral("Bild"),
        QStringLiteral("Geburtstag"), QStringLiteral("Typ"), QStringLiteral("Telefon/Email/Url"),
        QStringLiteral("Email"), QStringLiteral("URL"), QStringLiteral("Benutzerfeld 1"),
        QStringLiteral("Benutzerfeld 2"), QStringLiteral("Benutzerfeld 3"),
        QStringLiteral("Benutzerfeld 4") };
    return names;
}

// Red sits in the lowest byte, then green, then blue: 255 gives pure red and 16711680 pure blue.
// Bits above the third byte are masked away.
QColor qColor(qint32 colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

} // namespace

void registerEditPages(mainwindow::MainForm &window)
{
    // Becomes null when the window is destroyed, so a hook called afterwards gets no dangling
    // parent.
    QPointer<QWidget> parent(&window);
    mainwindow::PageWriters &writers = mainwindow::pageWriters();
    writers.Show_Edit_Event_Category = [] { Show_Edit_Event_Category(); };
    writers.Show_Edit_Note_Category = [] { Show_Edit_Note_Category(); };
    writers.Show_Edit_SpecialDays = [] { Show_Edit_SpecialDays(); };
    writers.Show_Edit_Address_Columns = [] { Show_Edit_Address_Columns(); };
    registerEditPageActions();

    EditPageDialogs &dialogs = editPageDialogs();
    dialogs.chooseColor = [parent](qint32 start) -> std::optional<qint32> {
        const QColor chosen = QColorDialog::getColor(qColor(start), parent);
        // A cancelled colour dialog returns an invalid colour.
        if (!chosen.isValid())
            return std::nullopt;
        // Reverses qColor(): red 255, green 128, blue 0 gives 255 + 32768 = 33023.
        return chosen.red() + 256 * chosen.green() + 65536 * chosen.blue();
    };
    dialogs.chooseIcon
        = [parent](const QString &current) { return settings::ChooseIcon(parent, current); };
    // The address book may bring a chooser of its own; this one stands in until then.
    if (!dialogs.chooseAddressColumn) {
        dialogs.chooseAddressColumn = [parent](const QString &preselect) -> std::optional<QString> {
            // Kept between calls and used when no column is preselected; a cancel clears it.
            static QString lastChosen;
            const QString wanted = preselect.isEmpty() ? lastChosen : preselect;
            // An unknown or empty name gives index -1, which is raised to 0, so the first column
            // is offered.
            const int at = std::max(0, int(addressColumnNames().indexOf(wanted)));
            bool ok = false;
            const QString chosen = QInputDialog::getItem(parent, QStringLiteral("Spalte auswählen"),
                QStringLiteral("Spalte:"), addressColumnNames(), at, false, &ok);
            if (!ok || chosen.isEmpty()) {
                lastChosen.clear();
                return std::nullopt;
            }
            lastChosen = chosen;
            return chosen;
        };
    }
    dialogs.editSpecialDays = [parent](int set) {
        // Set before the dialog is built, so the shared number and the constructor argument name
        // the same set.
        SpecialDaySetNumber = qint16(set);
        Add_Delete_SpecialDays dialog(set, parent);
        return dialog.exec() == QDialog::Accepted;
    };

    mainwindow::registerCommand(
        QStringLiteral("Tool_edit_event_category"), [] { Tool_edit_event_category_Click(); });
    mainwindow::registerCommand(
        QStringLiteral("Tool_edit_note_category"), [] { Tool_edit_note_category_Click(); });
    mainwindow::registerCommand(
        QStringLiteral("Tool_edit_address_columns"), [] { Tool_edit_address_columns_Click(); });
    mainwindow::registerCommand(
        QStringLiteral("Tool_edit_special_days"), [] { Tool_edit_special_days_Click(); });
}

} // namespace actions
