#pragma once

// The main window `main_form`: the toolbar across the top, the tree of the diary and notes
// pages on the left, the browser that shows every page in the middle, and the side column
// with the navigation calendar, the clock, the moon frame and the OK button. The window
// only measures, places and shows; start-up, shut-down, stand-by and the layout are the
// logic of mainform.h, which works on this window through MainFormHost.

#include "mainwindow/mainform.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/sidepanel.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <optional>

class QAbstractItemView;
class QCalendarWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSoundEffect;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace platform {
class HtmlView;
}

namespace mainwindow {

class ClockFace;
class KeyPreview;
class TrayIcon;

class MainForm : public QMainWindow,
                 public MainFormHost,
                 public ReminderHost,
                 public MoonHost,
                 public NavigationHost
{
    Q_OBJECT
public:
    explicit MainForm(QWidget *parent = nullptr);
    ~MainForm() override;

    // Runs the start-up with the program's arguments joined by blanks.
    void Form_Load(const QString &commandLine);
    // The system has ended (the main window's close went through).
    bool hasEnded() const { return m_ended; }
    // A close started by the desktop (log-off, shut-down, a termination signal): always the
    // exit path.
    void closeBySystem();

    void SetCaption();

    platform::HtmlView *htmlDisplay() const { return m_htmlDisplay; }
    QPushButton *buttonUnload() const { return m_buttonUnload; }
    QTimer *timer(MainTimer which) const;
    QWidget *control(Control which) const;
    QCalendarWidget *monthView() const { return m_monthView; }
    QPlainTextEdit *textDate() const { return m_textDate; }
    TrayIcon *trayIcon() const { return m_tray; }
    QCheckBox *checkCalendarNavigation() const { return m_checkCalendarNavigation; }
    QLabel *pictureMoon() const { return m_pictureMoon; }
    QLabel *labelMoon() const { return m_labelMoon; }
    QTextEdit *hoverBox() const { return m_rTextYearInfo; }
    ClockFace *clockFace() const { return m_clock; }
    QToolBar *toolbar() const { return m_toolbar; }
    // The toolbar button of a key ("disp_week", "new_event", ...); null for none.
    QToolButton *toolbarButton(const QString &key) const;
    // The place of the countdown's time picker in the toolbar; the countdown puts its picker
    // into this widget's layout, and the toolbar shows and hides it with its buttons.
    QWidget *countdownPlace() const { return m_countdownPlace; }
    // The menu action of an item name; null for none.
    QAction *commandAction(const QString &item) const { return m_commandActions.value(item); }
    // The date under a point of the navigation calendar's day grid (a greyed day of a
    // neighbouring month too); nullopt off the day cells and outside the calendar's range.
    std::optional<QDate> calendarDateAt(const QPoint &viewportPos) const;
    QAbstractItemView *calendarView() const { return m_calendarView; }
    // The navigation calendar's hover at a point of its day grid.
    void MonthView_MouseMove(const QPoint &viewportPos);
    // Hides the hover box; with calendarOnly, only while it shows a day of the navigation
    // calendar (not one of the year view's).
    void hideHoverBox(bool calendarOnly = false);

    // Back from stand-by: the stored size, shown and in front, the tray icon removed.
    void restoreFromTray();

    // MainFormHost
    void bringHoverBoxToFront() override;
    void showNavigationDate(OleDate date) override;
    void setupNavigationCalendar(
        int fontSize, bool weekNumbers, const QString &tooltip, qint32 color) override;
    void loadClockFace(const QString &path) override;
    void showSplash() override;
    void setMaximized() override;
    void setGeometryPart(GeometryPart part, qint32 twips) override;
    std::optional<WindowGeometry> firstStartGeometry() const override;
    void setUnloadCaption(const QString &caption) override;
    void setCaption(const QString &caption) override;
    void setDayText(const QString &text) override;
    void prepareBrowser() override;
    void connectPageEvents() override;
    void showWindow() override;
    void focusBrowser() override;
    void playAlarmSound() override;
    void setTimerRunning(MainTimer timer, bool running) override;
    bool timerRunning(MainTimer timer) const override;
    WindowState windowState() const override;
    void setWindowStateNormal() override;
    WindowGeometry geometryTwips() const override;
    LayoutInput layoutInput() const override;
    void applyLayout(const Layout &layout) override;
    void enterStandby() override;
    bool inStandby() const override { return m_standby; }
    void closeOtherWindows() override;
    void closeMainWindow() override;
    void removeTrayIcon() override;

    // ReminderHost (setDayText, showNavigationDate, inStandby, playAlarmSound and
    // setTimerRunning serve both hosts)
    void refreshMoon() override;
    void refreshBoldDays() override;
    void SetTaskbarIcon() override;
    void showAlarmForm() override;
    void raiseForAlarm() override;
    bool modalDialogOpen() const override;

    // MoonHost
    void loadMoonPicture(const QString &path) override;
    void setMoonLabel(const QString &text) override;

    // NavigationHost
    bool navigationActive() const override;
    void selectCalendarDate(OleDate date) override;
    void setBusyPointer(bool busy) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void syncToolbar();
    void buildSidePanel();
    void layoutNow();
    void fillServiceHooks();
    void applyPendingGeometry();
    // A key pressed anywhere in the window, before the focused control gets it.
    void previewKey(QKeyEvent *event);
    friend class KeyPreview;

    QWidget *m_client;
    QToolBar *m_toolbar;
    QTreeWidget *m_treeView;
    QToolButton *m_dividerLeft;
    QToolButton *m_dividerRight;
    QToolButton *m_sortTitle;
    QToolButton *m_sortTime;
    QToolButton *m_sortCategory;
    platform::HtmlView *m_htmlDisplay;
    QTextEdit *m_rTextYearInfo;
    QCalendarWidget *m_monthView;
    QAbstractItemView *m_calendarView = nullptr;
    QCheckBox *m_checkCalendarNavigation;
    QLabel *m_picture1;
    ClockFace *m_clock;
    QFrame *m_frame1;
    QLabel *m_pictureMoon;
    QLabel *m_labelMoon;
    QPlainTextEdit *m_textDate;
    QPushButton *m_buttonUnload;
    QTimer *m_timer1;
    QTimer *m_timer2;
    QTimer *m_timer3;
    QTimer *m_timerTaskbarIcon;
    TrayIcon *m_tray;
    QSoundEffect *m_sound = nullptr;
    QHash<QString, QAction *> m_commandActions;
    QHash<int, QAction *> m_toolbarActions; // by position
    QHash<int, QToolButton *> m_toolbarButtons; // by position
    QHash<quint32, QIcon> m_toolbarIcons; // by set and picture
    QWidget *m_countdownPlace = nullptr;
    // The navigation calendar's day whose entries the hover box holds; none while it holds
    // nothing of the calendar's.
    std::optional<QDate> m_hoverDay;
    QRect m_storedGeometry; // the stored inner area being restored, in pixels
    bool m_busy = false;

    QMetaObject::Connection m_focusWatch;
    bool m_started = false; // start-up has run; resizes lay out from now on
    bool m_standby = false; // hidden in the tray, or minimised where there is no tray
    bool m_programClose = false; // the close comes from the program
    bool m_systemClose = false; // the close comes from the desktop
    bool m_ended = false;
};

} // namespace mainwindow
