/*
 * Connects the page-drawing functions to the main window in both directions. Page code reaches the
 * window's calendar, page view, popup and timer through one PageWindow object, which forwards to
 * the MainForm it holds by reference. The other way round, registerViews fills the main window's
 * table of page writers, so that a view can be started without the window knowing the functions.
 * The adapter is set before the writers are registered and is taken away again when its window is
 * destroyed.
 */
#include "views/registration_ui.h"

#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/twips.h"
#include "platform/htmlview_ui.h"
#include "views/calendarcommands.h"
#include "views/dayview.h"
#include "views/eventlist.h"
#include "views/inserts.h"
#include "views/listview.h"
#include "views/monthcalendar.h"
#include "views/monthlist.h"
#include "views/pageframe.h"
#include "views/recordsearch.h"
#include "views/specialdaypages.h"
#include "views/standardview.h"
#include "views/stylesheets.h"
#include "views/todolist.h"
#include "views/weekview.h"
#include "views/yearview.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTimer>
#include <memory>

namespace views {

namespace {

// The main window's controls as the page writers use them.
class MainFormPageWindow : public PageWindow
{
public:
    explicit MainFormPageWindow(mainwindow::MainForm &window)
        : m_window(window)
    {
    }

    void formResize() override { mainwindow::Form_Resize(m_window); }
    void setReminderTimer(bool running) override
    {
        m_window.setTimerRunning(mainwindow::MainTimer::Timer1, running);
    }
    OleDate navigationDate() const override
    {
        return platform::fromQDate(m_window.monthView()->selectedDate());
    }
    void setNavigationDate(OleDate date) override
    {
        // A page sets the date; it must not count as the user's choice of a day.
        const QSignalBlocker blocker(m_window.monthView());
        m_window.showNavigationDate(date);
    }
    OleDate shownMonth() const override
    {
        const QCalendarWidget *calendar = m_window.monthView();
        // The month on display, as its first day. The user can page the calendar without choosing
        // a day, so this may be another month than that of navigationDate().
        return platform::fromQDate(QDate(calendar->yearShown(), calendar->monthShown(), 1));
    }
    void setDayBold(OleDate day, bool bold) override
    {
        QCalendarWidget *calendar = m_window.monthView();
        const QDate date = platform::toQDate(day);
        // Starts from the format the day already has, so that only the weight changes and a colour
        // set for the day stays.
        QTextCharFormat format = calendar->dateTextFormat(date);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        calendar->setDateTextFormat(date, format);
    }
    void setPageTooltip(const QString &text) override { m_window.htmlDisplay()->setToolTip(text); }
    void setBusyPointer(bool busy) override
    {
        // Qt stacks override cursors, and each one set needs its own restore. Passing on changes
        // only keeps the two paired: true, true, false sets one cursor and restores one.
        if (busy == m_busy)
            return;
        m_busy = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    // repaint() draws before it returns, whereas update() would wait for the event loop, which
    // doesn't run while a page is being written.
    void refresh() override { m_window.repaint(); }
    void hideDayPopup() override
    {
        if (QWidget *popup = m_window.control(mainwindow::Control::RTextYearInfo))
            popup->hide();
    }
    void showDayPopup(const QString &text, int heightTwips) override
    {
        auto *popup
            = qobject_cast<QTextEdit *>(m_window.control(mainwindow::Control::RTextYearInfo));
        // The cast gives null both for a missing control and for one that is not a QTextEdit.
        if (!popup)
            return;
        QString lines = text;
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        popup->setPlainText(lines);
        // Over the top of the page; the window layout gives its left edge and width.
        const int top = m_window.htmlDisplay()->geometry().top() + mainwindow::twipsToPixels(30);
        // The height arrives in twips, while Qt's geometry is in pixels.
        popup->setGeometry(popup->x(), top, popup->width(), mainwindow::twipsToPixels(heightTwips));
        popup->show();
        popup->raise();
    }

private:
    mainwindow::MainForm &m_window;
    bool m_busy = false;
};

} // namespace

void registerViews(mainwindow::MainForm &window)
{
    // The pages are drawn for this window while it lives; a window made later (a restart of
    // the main window in one process) takes its place.
    static std::unique_ptr<MainFormPageWindow> pageWindow;
    pageWindow = std::make_unique<MainFormPageWindow>(window);
    setPageWindow(pageWindow.get());
    // The signal comes from QObject's destructor, when the MainForm part is already gone, so the
    // handler must not use the window. It captures the adapter's address only to compare it.
    QObject::connect(&window, &QObject::destroyed, [registered = pageWindow.get()] {
        if (pageWindow.get() != registered)
            return;
        // The pages' pointer is cleared before the adapter is deleted, so it never points to a
        // dead object.
        setPageWindow(nullptr);
        pageWindow.reset();
    });

    mainwindow::PageWriters &writers = mainwindow::pageWriters();
    writers.Show_Classic = Show_Classic;
    writers.Display_Standard_Click = Display_Standard_Click;
    writers.show_Month = show_Month;
    writers.Show_List = Show_List;
    writers.Show_Week = Show_Week;
    writers.Show_Month_Calendar = Show_Month_Calendar;
    writers.Show_Day = Show_Day;
    writers.Show_Year = Show_Year;
    writers.Show_Holidays = Show_Holidays;
    writers.Show_Sundays = Show_Sundays;
    writers.Show_Event_List = Show_Event_List;
    writers.Show_Todo_List = Show_Todo_List;
    writers.SearchText = SearchText;
    writers.Edit_List_Click = Edit_List_Click;
    writers.Edit_TodoList_Click = Edit_TodoList_Click;
    registerCalendarCommands();
    registerListCommands();

    // Both functions are handed over here, not called.
    mainwindow::setPageServices(BuildStyleSheets, SetMonthViewBold);
}

} // namespace views
