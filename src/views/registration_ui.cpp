#include "views/registration_ui.h"

#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "platform/htmlview_ui.h"
#include "views/inserts.h"
#include "views/monthlist.h"
#include "views/pageframe.h"
#include "views/standardview.h"
#include "views/stylesheets.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QSignalBlocker>
#include <QTextCharFormat>
#include <QTimer>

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
    void setDayBold(OleDate day, bool bold) override
    {
        QCalendarWidget *calendar = m_window.monthView();
        const QDate date = platform::toQDate(day);
        QTextCharFormat format = calendar->dateTextFormat(date);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        calendar->setDateTextFormat(date, format);
    }
    void setPageTooltip(const QString &text) override { m_window.htmlDisplay()->setToolTip(text); }
    void setBusyPointer(bool busy) override
    {
        if (busy == m_busy)
            return;
        m_busy = busy;
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void refresh() override { m_window.repaint(); }
    void hideDayPopup() override
    {
        if (QWidget *popup = m_window.control(mainwindow::Control::RTextYearInfo))
            popup->hide();
    }

private:
    mainwindow::MainForm &m_window;
    bool m_busy = false;
};

} // namespace

void registerViews(mainwindow::MainForm &window)
{
    static MainFormPageWindow pageWindow(window);
    setPageWindow(&pageWindow);

    mainwindow::PageWriters &writers = mainwindow::pageWriters();
    writers.Show_Classic = Show_Classic;
    writers.Display_Standard_Click = Display_Standard_Click;
    writers.show_Month = show_Month;

    mainwindow::setPageServices(BuildStyleSheets, SetMonthViewBold);
}

} // namespace views
