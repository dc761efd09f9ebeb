/*
 * Lets the user edit the days of one special-day set in a dialog working on a private copy. The
 * constructor reads the set's text from the settings into m_days, the buttons change m_days, and
 * the list widget is rebuilt from it after each change. Only OK turns m_days back into text and
 * stores it, so Cancel leaves the settings as they were. Parsing, merging of ranges and the length
 * limit come from the functions of colourdayset.h.
 */
#include "actions/colourdayset_ui.h"

#include "actions/colourdayset.h"
#include "compute/dateformats.h"
#include "platform/cancelbutton_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace actions {

using platform::OleDate;

qint16 SpecialDaySetNumber = 0;

namespace {

// "Tage auswählen": the first and the last day of a range, both today at first.
std::optional<std::pair<OleDate, OleDate>> askRange(QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Diary_Date_Dialog"));
    dialog.setWindowTitle(QStringLiteral("Tage auswählen"));
    auto *from = new platform::DateEdit(platform::toQDate(platform::Date()));
    auto *to = new platform::DateEdit(platform::toQDate(platform::Date()));
    from->setObjectName(QStringLiteral("DTPickerFrom"));
    to->setObjectName(QStringLiteral("DTPickerTo"));
    for (QDateEdit *edit : { from, to }) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    auto *buttons = new QDialogButtonBox;
    QPushButton *add
        = buttons->addButton(QStringLiteral("Hinzufügen"), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The form is installed on the dialog, so its rows become children of the dialog and are
    // destroyed with it when the function returns.
    auto *form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Von:"), from);
    form->addRow(QStringLiteral("Bis:"), to);
    form->addRow(buttons);
    platform::fitToScreen(&dialog, buttons);
    platform::setReturnButton(&dialog, add);
    // An empty result tells the caller that the user cancelled. The order of the two dates is not
    // checked here; addSpecialDayRange() adds nothing when the end lies before the start.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(platform::fromQDate(from->date()), platform::fromQDate(to->date()));
}

} // namespace

Add_Delete_SpecialDays::Add_Delete_SpecialDays(int set, QWidget *parent)
    : QDialog(parent)
    , m_set(set)
{
    setObjectName(QStringLiteral("Add_Delete_SpecialDays"));
    setWindowTitle(QStringLiteral("Farbkombination ") + QString::number(set));
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());
    ListDays = new QListWidget;
    ListDays->setObjectName(QStringLiteral("ListDays"));
    ListDays->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ButtonAdd = new QPushButton(QStringLiteral("Tage hinzufügen"));
    ButtonDelete = new QPushButton(QStringLiteral("Tage löschen"));
    ButtonOK = new QPushButton(QStringLiteral("OK"));
    ButtonCancel = platform::cancelButton();
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonDelete->setObjectName(QStringLiteral("ButtonDelete"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(ButtonAdd);
    buttons->addWidget(ButtonDelete);
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    // Installing this layout makes the dialog the parent of the widgets created above without one,
    // so Qt deletes them together with it.
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(ListDays, 1);
    layout->addLayout(buttons);
    platform::fitToScreen(this, buttons);
    // Neither Enter nor Escape triggers a button.
    platform::setReturnButton(this, nullptr);

    connect(ButtonAdd, &QPushButton::clicked, this, [this] { ButtonAdd_Click(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDelete_Click(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });

    // Index 0 is not an editable set: with five strings, sets 1 to 4 are accepted. Any other
    // number leaves m_days empty, and ButtonOK_Click() applies the same test before it writes.
    bool malformed = false;
    if (m_set >= 1 && m_set < settings::SpecialDaysStrings.size())
        m_days = specialDayItems(settings::SpecialDaysStrings.at(m_set), &malformed);
    if (malformed)
        ui::MsgBox(QStringLiteral("Die gespeicherten Tage der Farbkombination %1 enthalten "
                                  "ungültige Einträge. Sie werden nicht angezeigt und mit OK "
                                  "entfernt.")
                       .arg(m_set),
            ui::Buttons::Ok, ui::Icon::Exclamation);
    FillList();
}

// Rebuilds the rows from m_days, one row per day in the same order. clear() deletes the old items,
// so the selection is lost with them.
void Add_Delete_SpecialDays::FillList()
{
    ListDays->clear();
    // The days are kept as "yyyy-mm-dd", which sorts them; they show in the user's form.
    for (const QString &day : std::as_const(m_days)) {
        OleDate date = platform::NoDate;
        platform::parseIsoDate(day, &date);
        auto *item = new QListWidgetItem(compute::FormatDateUser(date), ListDays);
        // The row keeps its original day string next to the displayed text, so
        // ButtonDelete_Click() can rebuild m_days without parsing the user's date format.
        item->setData(Qt::UserRole, day);
    }
}

void Add_Delete_SpecialDays::ButtonAdd_Click()
{
    // chooseRange, when set, supplies the range in place of the date dialog; an empty result from
    // either changes nothing.
    const auto range = chooseRange ? chooseRange() : askRange(this);
    if (!range)
        return;
    // The result needs no test: a refused range has already shown its message and left m_days
    // unchanged.
    addSpecialDayRange(m_days, range->first, range->second);
    FillList();
}

// Collects the rows that stay instead of removing the selected ones, so no index shifts during the
// loop. Row order is kept, which leaves m_days sorted; with nothing selected it ends up the same.
void Add_Delete_SpecialDays::ButtonDelete_Click()
{
    QStringList kept;
    for (int i = 0; i < ListDays->count(); ++i) {
        if (!ListDays->item(i)->isSelected())
            kept << ListDays->item(i)->data(Qt::UserRole).toString();
    }
    m_days = kept;
    FillList();
}

// Replaces the whole text of the set, so malformed entries skipped on reading disappear even if
// the user changed nothing. An empty list stores an empty text.
void Add_Delete_SpecialDays::ButtonOK_Click()
{
    if (m_set >= 1 && m_set < settings::SpecialDaysStrings.size())
        settings::SpecialDaysStrings[m_set] = specialDaysText(m_days);
    accept();
}

} // namespace actions
