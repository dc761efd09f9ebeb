/*
 * Turns key presses into page steps or menu commands. Qt keys and modifiers are first translated
 * into the key codes and shift bits that Form_KeyDown expects. It asks pagingStep first and, if
 * that gives 0, looks for a command with keyCommand and runs it. A page step goes through
 * pageCalendar, which picks the writer by DisplayMode and draws the date that lies n periods from
 * DisplayDate.
 */
#include "mainwindow/keys.h"

#include "mainwindow/commands.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/paging.h"
#include "mainwindow/viewdispatcher.h"

namespace mainwindow {

// The keypad modifier separates keys that Qt reports with the same key value. Keys without a
// translation give 0.
int keyCodeOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (qtKey) {
    case Qt::Key_Left:
        return vbKeyLeft;
    case Qt::Key_Right:
        return vbKeyRight;
    case Qt::Key_Plus:
        return keypad ? vbKeyAdd : vbKeyOemPlus;
    case Qt::Key_Equal: // the same key as "+" on keyboards that put "=" on it
        return keypad ? 0 : vbKeyOemPlus;
    case Qt::Key_Minus:
        return keypad ? vbKeySubtract : vbKeyOemMinus;
    default:
        break;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey; // the letters have their upper-case character codes
    return 0;
}

int shiftStateOf(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        state |= vbShiftMask;
    if (modifiers.testFlag(Qt::ControlModifier))
        state |= vbCtrlMask;
    if (modifiers.testFlag(Qt::AltModifier))
        state |= vbAltMask;
    return state;
}

// On a keyboard where "+" is typed with Shift, the Shift belongs to the character and would make
// pagingStep refuse the key. If Shift alone is held and the typed text is exactly "+" or "-", it
// is dropped; with Ctrl or Alt held as well the state stays as it was.
int typedShiftState(int keyCode, int shift, const QString &typed)
{
    if (shift != vbShiftMask)
        return shift;
    if ((keyCode == vbKeyOemPlus && typed == u'+') || (keyCode == vbKeyOemMinus && typed == u'-'))
        return 0;
    return shift;
}

QString keyCommand(int keyCode, int shift)
{
    // The state is compared as a whole, not bit by bit: Ctrl+S starts the global search, while
    // Ctrl+Shift+S gives no command. Plain S is a different command further down.
    if (shift == vbCtrlMask)
        return keyCode == 'S' ? QStringLiteral("tools_global_search") : QString();
    if (shift != 0)
        return QString();
    switch (keyCode) {
    case 'A':
        return QStringLiteral("AddressList");
    case 'B':
        return QStringLiteral("Diary_show_from_to");
    case 'D':
        return QStringLiteral("Diary_show");
    case 'E':
        return QStringLiteral("Edit_List");
    case 'J':
        return QStringLiteral("Display_year");
    case 'L':
        return QStringLiteral("Display_List");
    case 'M':
        return QStringLiteral("Display_Month");
    case 'N':
        return QStringLiteral("TelefonList");
    case 'S':
        return QStringLiteral("Display_Standard");
    case 'T':
        return QStringLiteral("Display_Day");
    case 'W':
        return QStringLiteral("Display_Week");
    default:
        return QString();
    }
}

int pagingStep(int keyCode, int shift)
{
    if (shift != 0)
        return 0;
    // Left pages forward in time and Right back, as users of the program are used to.
    switch (keyCode) {
    case vbKeyLeft:
    case vbKeyAdd:
    case vbKeyOemPlus:
        return 1;
    case vbKeyRight:
    case vbKeySubtract:
    case vbKeyOemMinus:
        return -1;
    default:
        return 0;
    }
}

namespace {

// Draws the page of the period n steps from the one shown; at an end of the days the pages
// can show there is none, and the page stays.
template <typename Writer, typename... More>
void drawPaged(const Writer &writer, PagePeriod period, int n, More... more)
{
    // pagedDate yields no value at the end of the range, so the result must be tested before it is
    // read.
    const std::optional<OleDate> paged = pagedDate(period, DisplayDate, n);
    if (!paged || !writer)
        return;
    // The writer is given a local variable, so DisplayDate itself is not passed on.
    OleDate date = *paged;
    writer(date, more...);
}

} // namespace

// A positive n moves forward in time, a negative one back. Modes without a case, such as lists or
// the About page's 99, ignore the step.
void pageCalendar(int n)
{
    PageWriters &w = pageWriters();
    switch (DisplayMode) {
    case 2:
        drawPaged(w.Show_Week, PagePeriod::Week, n);
        break;
    case 3:
        drawPaged(w.show_Month, PagePeriod::Month, n, false); // not its print form
        break;
    case 5:
        drawPaged(w.Show_Year, PagePeriod::Year, n);
        break;
    case 6:
        drawPaged(w.Show_Day, PagePeriod::Day, n);
        break;
    case 24:
        drawPaged(w.Show_Month_Calendar, PagePeriod::Month, n);
        break;
    default:
        break;
    }
}

void Form_KeyDown(int keyCode, int shift)
{
    // Any step other than 0, including -1, counts as a paging key. It is used up here even on a
    // page that cannot be paged, and no command is looked up for it.
    if (const int n = pagingStep(keyCode, shift)) {
        pageCalendar(n);
        return;
    }
    const QString command = keyCommand(keyCode, shift);
    if (!command.isEmpty())
        runCommand(command);
}

// While the user is typing, letters must not act as commands: an "a" in a text field would
// otherwise open the address list.
void pageKeyDown(int keyCode, int shift, bool typing)
{
    if (!typing)
        Form_KeyDown(keyCode, shift);
}

} // namespace mainwindow
