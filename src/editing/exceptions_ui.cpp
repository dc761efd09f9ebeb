/*
 * Lets the user add and delete exception days in a modal dialog. The constructor builds the
 * widgets and loads the days from EditedExceptionDates into m_dates; the buttons change m_dates
 * and the visible list, and OK writes the days back to the same global text. The caller therefore
 * has to set that text before constructing the dialog and read it after the dialog was accepted.
 */
#include "editing/exceptions_ui.h"

#include "compute/dateformats.h"
#include "editing/exceptionlist.h"
#include "editing/pickers_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

namespace editing {

using namespace platform;
using namespace ui;

Exceptions::Exceptions(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Exceptions"));
    setWindowTitle(QStringLiteral("Ausnahmen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    setModal(true);
    // There may be no active window, in which case the dialog keeps its default icon.
    if (QWidget *main = QApplication::activeWindow())
        setWindowIcon(main->windowIcon());

    List1 = new QListWidget;
    List1->setObjectName(QStringLiteral("List1"));
    DTPicker1 = datePicker("DTPicker1");
    DTPicker1->setDate(toQDate(Date()));
    ButtonAdd = new QPushButton(QStringLiteral("Hinzufügen"));
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonDelete = new QPushButton(QStringLiteral("Löschen"));
    ButtonDelete->setObjectName(QStringLiteral("ButtonDelete"));
    ButtonOK = new QPushButton(QStringLiteral("OK"));
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = platform::cancelButton();
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(List1, 0, 0, 4, 1);
    grid->addWidget(DTPicker1, 0, 1);
    grid->addWidget(ButtonAdd, 1, 1);
    grid->addWidget(ButtonDelete, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonOK);
    buttons->addStretch();
    buttons->addWidget(ButtonCancel);
    grid->addLayout(buttons, 4, 0, 1, 2);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ButtonOK);

    connect(ButtonAdd, &QPushButton::clicked, this, [this] { ButtonAdd_Click(); });
    connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDelete_Click(); });
    connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOK_Click(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { reject(); });

    // From here on the dialog works on its own copy, so cancelling needs no undo.
    m_dates = readExceptionDates(EditedExceptionDates);
    fillList();
}

void Exceptions::fillList()
{
    List1->clear();
    for (qsizetype i = 1; i < m_dates.size(); ++i) {
        auto *item = new QListWidgetItem(compute::FormatDateUser(m_dates.at(i).EntryDate));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        List1->addItem(item);
    }
}

void Exceptions::ButtonAdd_Click()
{
    // The new day is sorted in and may land between existing lines, hence the full refill below
    // instead of appending one line.
    if (!addExceptionDay(m_dates, fromQDate(DTPicker1->date()))) {
        MsgBox(QStringLiteral("Datum ist bereits in der Liste"));
        return;
    }
    fillList();
}

void Exceptions::ButtonDelete_Click()
{
    // The lines and the dates stand in the same order, the date of line i at i + 1.
    for (int line = List1->count() - 1; line >= 0; --line) {
        if (List1->item(line)->checkState() == Qt::Checked) {
            // takeItem hands the item over to the caller, so it must be deleted here.
            delete List1->takeItem(line);
            m_dates.removeAt(line + 1);
        }
    }
}

void Exceptions::ButtonOK_Click()
{
    EditedExceptionDates = writeExceptionDates(m_dates);
    accept();
}

} // namespace editing
