#pragma once

// The to-do list: the calendar records of kind "todo", sortable by priority, finishing date
// and text. Each to-do of the open calendar file has a tick box carrying its id; to-dos of
// additional files cannot be deleted here and have no box.

#include <QtGlobal>

namespace views {

// 0 the default order, 1 priority, 2 finished, 3 text.
extern qint16 TodoListSortColumn;
// -1 ascending, 0 descending.
extern qint16 TodoListSortAscending;
// The direction remembered for each column (elements 1 to 3).
extern qint16 TodoListColumnAscending[4];

void Show_Todo_List();
// The menu command "A&ufgabenliste": the default order, then the list.
void Edit_TodoList_Click();

} // namespace views
