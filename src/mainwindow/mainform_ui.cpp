#include "mainwindow/mainform_ui.h"

#include "compute/dateformats.h"
#include "mainwindow/alarmform_ui.h"
#include "mainwindow/caption.h"
#include "mainwindow/commands.h"
#include "mainwindow/helpabout.h"
#include "mainwindow/history.h"
#include "mainwindow/intro_ui.h"
#include "mainwindow/keys.h"
#include "mainwindow/menutree.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/oldevents_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/pictures_ui.h"
#include "mainwindow/sidepanel_ui.h"
#include "mainwindow/toolbar.h"
#include "mainwindow/tray.h"
#include "mainwindow/tray_ui.h"
#include "mainwindow/twips.h"
#include "mainwindow/viewdispatcher.h"
#include "mainwindow/windowgeometry.h"
#include "platform/application_ui.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "platform/monthcalendar_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/typeahead_ui.h"
#include "platform/typedfirst_ui.h"
#include "records/appstate.h"
#include "settings/settings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace mainwindow {

// Sees every key of the application before the focused control does, and hands the keys of
// the main window to it.
class KeyPreview : public QObject
{
public:
    explicit KeyPreview(MainForm *window)
        : QObject(window)
        , m_window(window)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A key that a control leaves goes on to its parent. What the key ran may have moved
        // the focus meanwhile (a prompt that closed leaves none for a moment), so the key is
        // told by its way up, not by the focus: one key, one command.
        if (widget && key == m_key && key->timestamp() == m_timestamp && m_receiver
            && !m_receiver->isWindow() && widget == m_receiver->parentWidget()) {
            m_receiver = widget;
            return false;
        }
        // The same key at the same control again: a filter installed while this one ran (by
        // the command the key ran) makes Qt ask this one twice.
        if (widget && key == m_key && key->timestamp() == m_timestamp && widget == m_receiver)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // Each key once: at the control that has the focus (the window itself without one).
        if (widget && widget->window() == m_window
            && (widget == focus || (!focus && widget == m_window))) {
            // The command the key runs holds the keys typed after it, not this one.
            platform::noteKeyUnderWay(key);
            m_window->previewKey(key);
        }
        // Noted after the command, which may have seen other keys (typed into its prompt).
        m_key = key;
        m_timestamp = key->timestamp();
        m_receiver = widget;
        return false;
    }

private:
    MainForm *m_window;
    // The key last seen and the control it reached last.
    const QKeyEvent *m_key = nullptr;
    quint64 m_timestamp = 0;
    QPointer<QWidget> m_receiver;
};

namespace {

// Sizes of the window's design, in twips.
constexpr int SmallButtonTwips = 270;
constexpr int ClockTwips = 1485;
constexpr int MoonPictureTwips = 600;

QToolButton *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setFixedSize(twipsToPixels(SmallButtonTwips), twipsToPixels(SmallButtonTwips));
    button->setToolTip(tip);
    button->hide();
    return button;
}

// The main window's timers are the program's clock: what they show (an alarm, the
// countdown's message) takes no keys typed for another window.
template <typename Handler> QTimer *makeTimer(QObject *parent, int interval, Handler handler)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, parent, [handler] {
        platform::ClockTurn turn;
        handler();
    });
    return timer;
}

QColor fromVbColor(qint32 color)
{
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
}

// The width in which the tree shows a day of the diary, four steps in (the root's branch,
// the year, the month, the day), with its date whole beside the scroll bar.
int treeWidthForDates(const QTreeWidget *tree)
{
    const QString date = compute::FormatDateUser(platform::DateSerial(2088, 12, 28));
    const QStyle *style = tree->style();
    const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    return 4 * tree->indentation() + QFontMetrics(tree->font()).horizontalAdvance(date)
        + 2 * textMargin + 2 * tree->frameWidth()
        + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 4;
}

WindowGeometry geometryInTwips(const QRect &inner)
{
    WindowGeometry g;
    g.height = qint32(pixelsToTwips(inner.height()));
    g.width = qint32(pixelsToTwips(inner.width()));
    g.left = qint32(pixelsToTwips(inner.x()));
    g.top = qint32(pixelsToTwips(inner.y()));
    return g;
}

} // namespace

MainForm::MainForm(QWidget *parent)
    : QMainWindow(parent)
    , m_client(new QWidget(this))
    , m_toolbar(new QToolBar(m_client))
    , m_treeView(new QTreeWidget(m_client))
    , m_htmlDisplay(new platform::HtmlView(m_client, &platform::mainDocument()))
{
    setObjectName(QStringLiteral("main_form"));
    // Keys typed while a command runs reach the window it opens, or else stay where they were
    // typed, in the order typed.
    setCommandScope([] { return std::make_shared<platform::TypeAhead>(); });
    setCentralWidget(m_client);
    m_client->setMouseTracking(true);
    setMouseTracking(true);

    // The toolbar is part of the client area, aligned to its top edge, as the layout
    // expects; its buttons come with the toolbar's own commands.
    m_toolbar->setObjectName(QStringLiteral("Toolbar2"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);

    m_treeView->setObjectName(QStringLiteral("TreeView"));
    m_treeView->setHeaderHidden(true);
    m_treeView->resize(twipsToPixels(1695), twipsToPixels(5895));
    m_treeView->hide();
    m_dividerLeft = pictureButton(m_client, QStyle::SP_ArrowLeft, QString());
    m_dividerLeft->setObjectName(QStringLiteral("dividerleft"));
    m_dividerRight = pictureButton(m_client, QStyle::SP_ArrowRight, QString());
    m_dividerRight->setObjectName(QStringLiteral("dividerright"));
    m_sortTitle = pictureButton(
        m_client, QStyle::SP_FileDialogListView, QStringLiteral("Nach Titel ordnen"));
    m_sortTitle->setObjectName(QStringLiteral("SortTitle"));
    m_sortTime = pictureButton(
        m_client, QStyle::SP_FileDialogDetailedView, QStringLiteral("Nach Zeit ordnen"));
    m_sortTime->setObjectName(QStringLiteral("SortTime"));
    m_sortCategory
        = pictureButton(m_client, QStyle::SP_DirIcon, QStringLiteral("Nach Kategorie ordnen"));
    m_sortCategory->setObjectName(QStringLiteral("SortCategory"));
    // The buttons act on release, like the window's other picture buttons.
    m_dividerLeft->installEventFilter(this);
    m_dividerRight->installEventFilter(this);

    m_htmlDisplay->setObjectName(QStringLiteral("html_display"));
    m_htmlDisplay->resize(twipsToPixels(7455), twipsToPixels(5775));

    m_rTextYearInfo = new QTextEdit(m_client);
    m_rTextYearInfo->setObjectName(QStringLiteral("RTextYearInfo"));
    m_rTextYearInfo->setReadOnly(true);
    m_rTextYearInfo->resize(twipsToPixels(4932), twipsToPixels(675));
    m_rTextYearInfo->hide();
    m_rTextYearInfo->setMouseTracking(true);
    m_rTextYearInfo->viewport()->setMouseTracking(true);
    m_rTextYearInfo->viewport()->installEventFilter(this);
    // A new page may come with changed records, and the day the box shows belongs to the
    // page before: the box never stays with what may no longer be true.
    connect(m_htmlDisplay, &platform::HtmlView::pageReplaced, this, [this] { hideHoverBox(); });

    buildSidePanel();
    buildMenus();
    buildToolbar();
    fillServiceHooks();
    // The window's keys are seen before the focused control gets them.
    qApp->installEventFilter(new KeyPreview(this));

    m_timer1 = makeTimer(this, 1000, [this] { Timer1_Timer(*this); });
    m_timer1->setObjectName(QStringLiteral("reminderLoopTimer"));
    m_timer2 = makeTimer(this, 200, &Timer2_Timer);
    m_timer3 = makeTimer(this, 1000, &Timer3_Timer);
    m_timerTaskbarIcon = makeTimer(this, 60000, [this] { TimerTaskbarIcon_Timer(*this); });
    m_timerTaskbarIcon->start();

    m_tray = new TrayIcon(this);
    setWindowIcon(TrayIcon::programIcon());
    connect(m_tray, &TrayIcon::SysTrayDoubleClick, this, [this] { restoreFromTray(); });
    // The notification area went, and the icon with it: the window waits minimised in the
    // taskbar instead, as stand-by leaves it where there is no notification area.
    connect(m_tray, &TrayIcon::trayLost, this, [this] {
        if (!m_standby)
            return;
        m_tray->remove();
        showMinimized();
    });
    connect(m_tray, &TrayIcon::MenuClick, this, [this](const QString &key) {
        m_frmSysTray_MenuClick(*this, key, [this] { restoreFromTray(); });
    });
    setReminderLoopSwitch([this](bool running) { setTimerRunning(MainTimer::Timer1, running); });
    setOldEventsWindow([this] {
        OldEvents window(this);
        window.exec();
    });
    setSoundPlayer([this](const QString &path) {
        if (!m_sound)
            m_sound = new QSoundEffect(this);
        const QUrl source = QUrl::fromLocalFile(path);
        if (m_sound->source() != source)
            m_sound->setSource(source);
        m_sound->play();
    });

    setRepaintHandler([this] { repaint(); });
    settings::setScreenMetricsProvider([this] {
        settings::ScreenMetrics metrics;
        if (const QScreen *screen
            = this->screen() ? this->screen() : QApplication::primaryScreen()) {
            metrics.screenWidth = int(pixelsToTwips(screen->size().width()));
            metrics.screenHeight = int(pixelsToTwips(screen->size().height()));
        }
        metrics.windowWidth = int(pixelsToTwips(width()));
        metrics.windowHeight = int(pixelsToTwips(height()));
        return metrics;
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_systemClose = true; });

    resize(twipsToPixels(DefaultWindowWidthTwips), twipsToPixels(DefaultWindowHeightTwips));
    SetCaption();
}

MainForm::~MainForm()
{
    // The focus moves while the widgets go, when this is no main window any more.
    disconnect(m_focusWatch);
    toolbar::setChangedHandler(nullptr);
    setHistoryButtonsHandler(nullptr);
    ServiceHooks &hooks = serviceHooks();
    hooks.SetMoon = nullptr;
    hooks.Timer2_Timer = nullptr;
    setCalendarDateProvider(nullptr);
    setPageTooltipHandler(nullptr);
    setRepaintHandler(nullptr);
    settings::setScreenMetricsProvider(nullptr);
    setReminderLoopSwitch(nullptr);
    setOldEventsWindow(nullptr);
    setSoundPlayer(nullptr);
}

void MainForm::buildSidePanel()
{
    m_monthView = new QCalendarWidget(m_client);
    m_monthView->setObjectName(QStringLiteral("MonthView"));
    m_monthView->setFirstDayOfWeek(Qt::Monday);
    m_monthView->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_monthView->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // The days the pages can show; Qt's calendar would go back to the year -4713.
    m_monthView->setDateRange(QDate(platform::MinYear, 1, 1), QDate(platform::MaxYear, 12, 31));
    platform::setUpMonthCalendar(m_monthView);
    m_monthView->resize(m_monthView->sizeHint().expandedTo(m_monthView->minimumSize()));
    // The day grid inside the calendar: its moves and releases give the hovered and the
    // clicked day.
    m_calendarView
        = m_monthView->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    if (m_calendarView) {
        m_calendarView->setMouseTracking(true);
        m_calendarView->viewport()->setMouseTracking(true);
        m_calendarView->viewport()->installEventFilter(this);
    }
    // The title and the arrows above the grid show no entries.
    if (QWidget *bar
        = m_monthView->findChild<QWidget *>(QStringLiteral("qt_calendar_navigationbar")))
        bar->installEventFilter(this);
    // The calendar's box belongs to the calendar: it goes when the calendar loses the focus.
    m_focusWatch
        = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
              if (old && m_monthView->isAncestorOf(old) && !(now && m_monthView->isAncestorOf(now)))
                  hideHoverBox(true);
          });
    // A new selection or month marks the bold days anew at the reminder loop's next tick.
    connect(m_monthView, &QCalendarWidget::selectionChanged, this, [] { BoldDaysStale = true; });
    connect(m_monthView, &QCalendarWidget::currentPageChanged, this, [] { BoldDaysStale = true; });

    m_checkCalendarNavigation = new QCheckBox(QStringLiteral("Navigation aktiv"), m_client);
    m_checkCalendarNavigation->setObjectName(QStringLiteral("CheckCalendarNavigation"));
    m_checkCalendarNavigation->setChecked(true);
    m_checkCalendarNavigation->adjustSize();
    m_checkCalendarNavigation->installEventFilter(this);

    m_clock = new ClockFace(m_client);
    m_picture1 = m_clock;
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->resize(twipsToPixels(ClockTwips), twipsToPixels(ClockTwips));

    m_frame1 = new QFrame(m_client);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::StyledPanel);
    m_frame1->resize(twipsToPixels(1755), twipsToPixels(1692));

    m_pictureMoon = new QLabel(m_frame1);
    m_pictureMoon->setObjectName(QStringLiteral("PictureMoon"));
    m_pictureMoon->setCursor(Qt::PointingHandCursor);
    m_pictureMoon->installEventFilter(this);
    m_pictureMoon->setGeometry(twipsToPixels(576), twipsToPixels(180),
        twipsToPixels(MoonPictureTwips), twipsToPixels(MoonPictureTwips));

    m_labelMoon = new QLabel(QStringLiteral("Mond"), m_frame1);
    m_labelMoon->setObjectName(QStringLiteral("LabelMoon"));
    m_labelMoon->setAlignment(Qt::AlignCenter);
    m_labelMoon->setGeometry(twipsToPixels(60), 0, twipsToPixels(1632), twipsToPixels(252));

    m_textDate = new QPlainTextEdit(m_frame1);
    m_textDate->setObjectName(QStringLiteral("TextDate"));
    m_textDate->setReadOnly(true);
    m_textDate->setFrameShape(QFrame::NoFrame);
    m_textDate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textDate->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textDate->setBackgroundRole(QPalette::Button);
    m_textDate->viewport()->setBackgroundRole(QPalette::Button);
    m_textDate->setGeometry(twipsToPixels(60), 0, twipsToPixels(1635), twipsToPixels(435));
    m_textDate->document()->setDocumentMargin(0);
    m_textDate->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont small = m_textDate->font();
    small.setPointSizeF(7.5);
    m_textDate->setFont(small);

    m_buttonUnload = new QPushButton(QStringLiteral("OK"), m_client);
    m_buttonUnload->setObjectName(QStringLiteral("button_unload"));
    m_buttonUnload->resize(twipsToPixels(1455), twipsToPixels(375));
    m_buttonUnload->setDefault(true);
    connect(m_buttonUnload, &QPushButton::clicked, this, [this] { button_unload_Click(*this); });
}

namespace {

void addMenuItems(QMenu *menu, const QList<MenuItem> &items,
    const std::function<QAction *(const MenuItem &)> &actionOf)
{
    for (const MenuItem &item : items) {
        if (item.isSeparator()) {
            menu->addSeparator();
        } else if (item.isSubmenu()) {
            QMenu *sub = menu->addMenu(item.caption);
            sub->setObjectName(item.name);
            addMenuItems(sub, item.children, actionOf);
        } else {
            menu->addAction(actionOf(item));
        }
    }
}

} // namespace

void MainForm::buildMenus()
{
    // One action per item, whose name is the command it runs; the toolbar, the tray menu and
    // the keys run the same commands by name.
    const auto actionOf = [this](const MenuItem &item) {
        auto *action = new QAction(item.caption, this);
        action->setObjectName(item.name);
        if (!item.shortcut.isEmpty()) {
            action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
            addAction(action);
        }
        if (item.hidden) {
            action->setVisible(false);
            action->setEnabled(false);
        }
        if (item.runsCommand) {
            const QString name = item.name;
            connect(action, &QAction::triggered, this, [name] { runCommand(name); });
        }
        m_commandActions.insert(item.name, action);
        return action;
    };
    for (const MenuItem &top : mainMenuTree()) {
        QMenu *menu = nullptr;
        if (top.hidden) {
            // The tree's context menus belong to the window but not to its menu bar.
            menu = new QMenu(top.caption, this);
        } else {
            menu = menuBar()->addMenu(top.caption);
        }
        menu->setObjectName(top.name);
        addMenuItems(menu, top.children, actionOf);
    }
}

void MainForm::buildToolbar()
{
    using namespace toolbar;
    for (const Button &b : buttons()) {
        const QString key = QLatin1String(b.key);
        QAction *placed = nullptr;
        switch (b.kind) {
        case ButtonKind::Separator:
            placed = m_toolbar->addSeparator();
            break;
        case ButtonKind::Placeholder: {
            m_countdownPlace = new QWidget(m_toolbar);
            m_countdownPlace->setObjectName(QStringLiteral("DTPickerTimerPlace"));
            auto *layout = new QHBoxLayout(m_countdownPlace);
            layout->setContentsMargins(0, 0, 0, 0);
            placed = m_toolbar->addWidget(m_countdownPlace);
            break;
        }
        case ButtonKind::Blank:
        case ButtonKind::Button:
        case ButtonKind::Split: {
            auto *button = new QToolButton(m_toolbar);
            button->setAutoRaise(true);
            button->setObjectName(key);
            if (b.kind == ButtonKind::Split) {
                auto *menu = new QMenu(button);
                for (const MenuEntry &entry : b.menu) {
                    QAction *choice = menu->addAction(QString::fromUtf8(entry.caption));
                    const QString entryKey = QLatin1String(entry.key);
                    choice->setObjectName(entryKey);
                    connect(choice, &QAction::triggered, this,
                        [entryKey] { Toolbar2_ButtonMenuClick(entryKey); });
                }
                button->setMenu(menu);
                button->setPopupMode(QToolButton::MenuButtonPopup);
            }
            if (!key.isEmpty())
                connect(button, &QToolButton::clicked, this, [key] { Toolbar2_ButtonClick(key); });
            m_toolbarButtons.insert(b.position, button);
            placed = m_toolbar->addWidget(button);
            break;
        }
        }
        m_toolbarActions.insert(b.position, placed);
    }
    toolbar::setChangedHandler([this] { syncToolbar(); });
    setHistoryButtonsHandler([] { toolbar::updateHistoryImages(); });
    syncToolbar();
}

void MainForm::syncToolbar()
{
    const toolbar::State &state = toolbar::state();
    const int size = toolbarIconSize(state.imageSet);
    m_toolbar->setIconSize(QSize(size, size));
    for (auto it = m_toolbarActions.cbegin(); it != m_toolbarActions.cend(); ++it)
        it.value()->setVisible(state.visible[size_t(it.key())]);
    for (auto it = m_toolbarButtons.cbegin(); it != m_toolbarButtons.cend(); ++it) {
        const int position = it.key();
        QToolButton *button = it.value();
        button->setToolTip(state.toolTip[size_t(position)]);
        const int image = state.image[size_t(position)];
        const quint32 iconKey = quint32(state.imageSet) << 8 | quint32(image);
        if (!m_toolbarIcons.contains(iconKey))
            m_toolbarIcons.insert(iconKey, toolbarIcon(state.imageSet, image));
        button->setIcon(m_toolbarIcons.value(iconKey));
    }
    if (m_started)
        layoutNow();
}

QToolButton *MainForm::toolbarButton(const QString &key) const
{
    return m_toolbarButtons.value(toolbar::positionOf(key));
}

void MainForm::fillServiceHooks()
{
    ServiceHooks &hooks = serviceHooks();
    hooks.SetToolbarImages = &toolbar::SetToolbarImages;
    hooks.Set_Toolbar_Texts = &toolbar::Set_Toolbar_Texts;
    hooks.Set_Icons = &toolbar::Set_Icons;
    hooks.SetHelpFile = &setHelpFilePath;
    hooks.SetMoon = [this] { mainwindow::SetMoon(*this, compute::TodayAstro); };
    hooks.Timer2_Timer = [this] {
        const OleDate now = platform::Now();
        m_clock->setTime(platform::Hour(now), platform::Minute(now), platform::Second(now));
    };
    setCalendarDateProvider([this] { return platform::fromQDate(m_monthView->selectedDate()); });
    setUrlOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    setPageTooltipHandler([this](const QString &text) { m_htmlDisplay->setToolTip(text); });
}

void MainForm::Form_Load(const QString &commandLine)
{
    mainwindow::Form_Load(*this, commandLine);
    m_started = true;
}

void MainForm::closeBySystem()
{
    m_systemClose = true;
    close();
    m_systemClose = false;
}

void MainForm::SetCaption()
{
    setCaption(captionText(records::CurrentCalendarFile, records::CurrentAddressFile,
        records::CurrentDiaryFile, records::CurrentNotesFile));
}

QTimer *MainForm::timer(MainTimer which) const
{
    switch (which) {
    case MainTimer::Timer1:
        return m_timer1;
    case MainTimer::Timer2:
        return m_timer2;
    case MainTimer::Timer3:
        return m_timer3;
    case MainTimer::TimerTaskbarIcon:
        return m_timerTaskbarIcon;
    }
    return nullptr;
}

QWidget *MainForm::control(Control which) const
{
    switch (which) {
    case Control::TreeView:
        return m_treeView;
    case Control::dividerleft:
        return m_dividerLeft;
    case Control::dividerright:
        return m_dividerRight;
    case Control::SortTitle:
        return m_sortTitle;
    case Control::SortTime:
        return m_sortTime;
    case Control::SortCategory:
        return m_sortCategory;
    case Control::html_display:
        return m_htmlDisplay;
    case Control::MonthView:
        return m_monthView;
    case Control::CheckCalendarNavigation:
        return m_checkCalendarNavigation;
    case Control::Picture1:
        return m_picture1;
    case Control::LabelMoon:
        return m_labelMoon;
    case Control::TextDate:
        return m_textDate;
    case Control::Frame1:
        return m_frame1;
    case Control::RTextYearInfo:
        return m_rTextYearInfo;
    case Control::button_unload:
        return m_buttonUnload;
    }
    return nullptr;
}

// --- MainFormHost ------------------------------------------------------------------------

void MainForm::bringHoverBoxToFront()
{
    m_rTextYearInfo->raise();
}

void MainForm::showNavigationDate(OleDate date)
{
    m_monthView->setSelectedDate(platform::toQDate(date));
}

void MainForm::setupNavigationCalendar(
    int fontSize, bool weekNumbers, const QString &tooltip, qint32 color)
{
    QFont font = m_monthView->font();
    if (fontSize > 0)
        font.setPointSize(fontSize);
    m_monthView->setFont(font);
    m_monthView->setVerticalHeaderFormat(
        weekNumbers ? QCalendarWidget::ISOWeekNumbers : QCalendarWidget::NoVerticalHeader);
    m_monthView->setToolTip(tooltip);
    m_monthView->setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }")
            .arg(fromVbColor(color).name()));
    platform::setUpMonthCalendar(m_monthView);
    m_monthView->resize(m_monthView->sizeHint().expandedTo(m_monthView->minimumSize()));
}

void MainForm::loadClockFace(const QString &path)
{
    m_clock->loadFace(path);
}

void MainForm::showSplash()
{
    Intro intro(this);
    intro.exec();
}

void MainForm::setMaximized()
{
    setWindowState(QMainWindow::windowState() | Qt::WindowMaximized);
}

void MainForm::setGeometryPart(GeometryPart part, qint32 twips)
{
    // A maximised window keeps its bounds.
    if (isMaximized())
        return;
    // The stored values are the inner area, as geometryTwips() reads it; each part changes
    // the stored rectangle, and the window takes it fitted to the screens.
    if (!m_storedGeometry.isValid())
        m_storedGeometry = geometry();
    const int px = twipsToPixels(twips);
    switch (part) {
    case GeometryPart::Height:
        if (px > 0)
            m_storedGeometry.setHeight(px);
        break;
    case GeometryPart::Width:
        if (px > 0)
            m_storedGeometry.setWidth(px);
        break;
    case GeometryPart::Left:
        m_storedGeometry.moveLeft(px);
        break;
    case GeometryPart::Top:
        m_storedGeometry.moveTop(px);
        break;
    }
    applyPendingGeometry();
}

std::optional<WindowGeometry> MainForm::firstStartGeometry() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect inner = mainwindow::firstStartGeometry(
        QSize(twipsToPixels(DefaultWindowWidthTwips), twipsToPixels(DefaultWindowHeightTwips)),
        m_toolbar->sizeHint().width(), screen->availableGeometry(),
        platform::windowFrameAllowance(this));
    return geometryInTwips(inner);
}

void MainForm::applyPendingGeometry()
{
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    // The desktop's frame is known once the window was shown; before, the title bar is
    // reckoned with the style's height. A stored size that fits so stays exactly as it was;
    // one that does not (stored on a larger screen) is fitted with room for any frame.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (frame.isNull())
        frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    QRect fitted = fitWindowGeometry(m_storedGeometry, areas, frame);
    if (fitted.size() != m_storedGeometry.size())
        fitted = fitWindowGeometry(m_storedGeometry, areas, platform::windowFrameAllowance(this));
    setGeometry(fitted);
}

void MainForm::setUnloadCaption(const QString &caption)
{
    m_buttonUnload->setText(caption);
}

void MainForm::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void MainForm::setDayText(const QString &text)
{
    m_textDate->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    QTextOption option = m_textDate->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    m_textDate->document()->setDefaultTextOption(option);
}

void MainForm::prepareBrowser()
{
    // The browser's first start is the slow part of the start-up; it is waited for, within a
    // generous limit, so that a browser that never gets ready does not hold the program.
    m_htmlDisplay->waitForLoad(60000);
}

void MainForm::connectPageEvents()
{
    connect(m_htmlDisplay, &platform::HtmlView::mouseUp, this, [](const platform::PageEvent &e) {
        if (pageEventHandlers().mWbrDoc_onmouseup)
            pageEventHandlers().mWbrDoc_onmouseup(e);
    });
    connect(m_htmlDisplay, &platform::HtmlView::mouseOver, this, [](const platform::PageEvent &e) {
        if (pageEventHandlers().mWbrDoc_onmouseover)
            pageEventHandlers().mWbrDoc_onmouseover(e);
    });
    connect(m_htmlDisplay, &platform::HtmlView::keyDown, this, [](const platform::PageEvent &e) {
        if (pageEventHandlers().mWbrDoc_onkeydown)
            pageEventHandlers().mWbrDoc_onkeydown(e);
        pageKeyDown(e.keyCode, typedShiftState(e.keyCode, e.shift, e.key), e.typing);
    });
}

void MainForm::showWindow()
{
    show();
    repaint();
}

void MainForm::focusBrowser()
{
    m_htmlDisplay->setFocus();
}

void MainForm::playAlarmSound()
{
    PlayAlarmSound();
}

void MainForm::setTimerRunning(MainTimer which, bool running)
{
    QTimer *t = timer(which);
    // A running timer keeps its beat: every page switches the reminder loop on, and pages
    // drawn again and again must not put its tick off.
    if (running && !t->isActive())
        t->start();
    else if (!running)
        t->stop();
}

bool MainForm::timerRunning(MainTimer which) const
{
    return timer(which)->isActive();
}

WindowState MainForm::windowState() const
{
    if (isMinimized())
        return WindowState::Minimized;
    if (isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

void MainForm::setWindowStateNormal()
{
    setWindowState(QMainWindow::windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

WindowGeometry MainForm::geometryTwips() const
{
    // The inner area, read as setGeometryPart writes it: the window comes back exactly where
    // it stood, whatever frame the desktop draws around it.
    return geometryInTwips(geometry());
}

LayoutInput MainForm::layoutInput() const
{
    LayoutInput in;
    in.SW = pixelsToTwips(m_client->width());
    in.SH = pixelsToTwips(m_client->height());
    in.TB = pixelsToTwips(m_toolbar->height());
    in.CW = pixelsToTwips(m_monthView->width());
    in.CH = pixelsToTwips(m_monthView->height());
    in.TW = settings::SettingTreeviewWidth;
    in.minTreeWidth = pixelsToTwips(treeWidthForDates(m_treeView));
    in.DW = pixelsToTwips(m_dividerLeft->width());
    in.DH = pixelsToTwips(m_dividerLeft->height());
    in.pictureWidth = pixelsToTwips(m_picture1->width());
    in.pictureHeight = pixelsToTwips(m_picture1->height());
    in.checkHeight = pixelsToTwips(m_checkCalendarNavigation->height());
    in.pictureMoonTop = pixelsToTwips(m_pictureMoon->y());
    in.pictureMoonHeight = pixelsToTwips(m_pictureMoon->height());
    in.labelMoonHeight = pixelsToTwips(m_labelMoon->height());
    in.textDateHeight = pixelsToTwips(m_textDate->height());
    in.frameWidth = pixelsToTwips(m_frame1->width());
    in.buttonWidth = pixelsToTwips(m_buttonUnload->width());
    in.displayMode = DisplayMode;
    return in;
}

void MainForm::applyLayout(const Layout &layout)
{
    for (const LayoutChange &change : layout.changes) {
        QWidget *w = control(change.control);
        const int px = twipsToPixels(change.value);
        switch (change.property) {
        case Property::Visible:
            w->setVisible(change.value != 0);
            break;
        case Property::Top:
            w->move(w->x(), px);
            break;
        case Property::Left:
            w->move(px, w->y());
            break;
        case Property::Height:
            w->resize(w->width(), px);
            break;
        case Property::Width:
            w->resize(px, w->height());
            break;
        }
    }
}

void MainForm::enterStandby()
{
    m_standby = true;
    // Without a notification area the window stays reachable from the taskbar.
    if (!TrayIcon::available()) {
        showMinimized();
        return;
    }
    m_tray->CreateTaskbarIcon();
    m_tray->SetTaskbarIcon();
    hide();
}

void MainForm::restoreFromTray()
{
    const int height = twipsToPixels(settings::SettingMainFormHeight);
    const int width = twipsToPixels(settings::SettingMainFormWidth);
    // In place, fitted to the screens as they are now.
    if (height > 0 && width > 0 && !isMaximized()) {
        m_storedGeometry = QRect(geometry().topLeft(), QSize(width, height));
        applyPendingGeometry();
    }
    m_standby = false;
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    m_tray->remove();
    BoldDaysStale = true;
}

void MainForm::closeOtherWindows()
{
    const QString caption = windowTitle();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != this && w->isVisible() && w->windowTitle() != caption)
            w->close();
    }
}

void MainForm::closeMainWindow()
{
    m_programClose = true;
    close();
    m_programClose = false;
}

void MainForm::removeTrayIcon()
{
    m_tray->remove();
}

void MainForm::refreshMoon()
{
    SetMoon();
}

void MainForm::refreshBoldDays()
{
    SetMonthViewBold();
}

void MainForm::SetTaskbarIcon()
{
    m_tray->SetTaskbarIcon();
}

void MainForm::showAlarmForm()
{
    // Without an owner: the main window may be hidden in the tray.
    AlarmForm form;
    form.exec();
}

void MainForm::raiseForAlarm()
{
    if (m_standby) {
        m_tray->remove();
        m_standby = false;
    }
    if (isMinimized())
        showNormal();
    else
        show();
    // Raised, not given the keyboard: keys typed for another window stay there.
    raise();
}

bool MainForm::modalDialogOpen() const
{
    return QApplication::activeModalWidget() != nullptr;
}

// --- Events ------------------------------------------------------------------------------

void MainForm::closeEvent(QCloseEvent *event)
{
    qint16 mode = vbFormControlMenu;
    if (m_systemClose)
        mode = vbAppWindows;
    else if (m_programClose)
        mode = vbFormCode;
    qint16 cancel = 0;
    Form_QueryUnload(*this, cancel, mode);
    if (cancel != 0) {
        event->ignore();
        return;
    }
    event->accept();
    m_ended = true;
    for (QTimer *t : { m_timer1, m_timer2, m_timer3, m_timerTaskbarIcon })
        t->stop();
    QCoreApplication::quit();
}

void MainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layoutNow();
}

void MainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Another window comes to the front: a dialog that may change the records, or another
    // program over which the box would stand.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        hideHoverBox(true);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (!isMinimized())
        m_standby = false;
    layoutNow();
}

void MainForm::layoutNow()
{
    m_toolbar->setGeometry(0, 0, m_client->width(), m_toolbar->sizeHint().height());
    // Before the start-up has loaded the settings a layout would save the defaults over them.
    if (m_started)
        Form_Resize(*this);
}

void MainForm::keyPressEvent(QKeyEvent *event)
{
    // The OK button is the window's default and cancel button. An Enter that the page did
    // not use comes back from it; it was meant for the page, not for ending the program.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_htmlDisplay->isAncestorOf(QApplication::focusWidget())) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (enter || event->key() == Qt::Key_Escape) {
        m_buttonUnload->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainForm::mouseMoveEvent(QMouseEvent *event)
{
    m_rTextYearInfo->hide();
    QMainWindow::mouseMoveEvent(event);
}

bool MainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (m_calendarView && watched == m_calendarView->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            MonthView_MouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        } else if (event->type() == QEvent::Leave) {
            // The pointer moved on, maybe onto the page, whose title and buttons the box
            // would cover.
            hideHoverBox(true);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const int button = mouse->button() == Qt::LeftButton ? 1
                : mouse->button() == Qt::RightButton             ? 2
                                                                 : 4;
            std::optional<OleDate> day;
            if (const auto date = calendarDateAt(mouse->position().toPoint()))
                day = platform::fromQDate(*date);
            // After the calendar's own handling of the release, so that its selection of the
            // clicked day comes first; the window a right click opens takes the keys typed
            // after it.
            platform::afterInput(
                this, [this, button, day] { MonthView_MouseUp(*this, button, day); });
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Enter
        && watched->objectName() == QLatin1String("qt_calendar_navigationbar"))
        hideHoverBox();
    if (watched == m_pictureMoon && event->type() == QEvent::MouseButtonRelease) {
        // The moon opens the sun-and-moon dialog.
        runCommand(QStringLiteral("Tools_Astro"));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_dividerLeft)
            dividerleft_MouseUp(*this);
        else if (watched == m_dividerRight)
            dividerright_MouseUp(*this);
    } else if (event->type() == QEvent::MouseMove) {
        if (watched == m_rTextYearInfo->viewport()) {
            const auto *move = static_cast<QMouseEvent *>(event);
            m_rTextYearInfo->move(m_rTextYearInfo->x(),
                twipsToPixels(pixelsToTwips(int(move->position().y())) + 1000));
        }
    } else if (event->type() == QEvent::Enter && watched == m_checkCalendarNavigation) {
        m_checkCalendarNavigation->setFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Side panel and keys --------------------------------------------------------------

std::optional<QDate> MainForm::calendarDateAt(const QPoint &viewportPos) const
{
    if (!m_calendarView)
        return std::nullopt;
    const QModelIndex index = m_calendarView->indexAt(viewportPos);
    if (!index.isValid())
        return std::nullopt;
    // The grid has a row of weekday names on top and, with week numbers, a column of them on
    // the left; the six rows below hold the days, the first rows possibly the end of the
    // month before and the last rows the start of the month after.
    const int row = index.row()
        - (m_monthView->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1);
    const int column = index.column()
        - (m_monthView->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1);
    if (row < 0 || row > 5 || column < 0 || column > 6)
        return std::nullopt;
    bool ok = false;
    const int day = index.data(Qt::DisplayRole).toInt(&ok);
    if (!ok || day < 1)
        return std::nullopt;
    QDate month(m_monthView->yearShown(), m_monthView->monthShown(), 1);
    if (row <= 1 && day > 20)
        month = month.addMonths(-1);
    else if (row >= 4 && day < 15)
        month = month.addMonths(1);
    const QDate date(month.year(), month.month(), day);
    // The greyed days beyond the calendar's first or last month are no days of the pages.
    if (!date.isValid() || date < m_monthView->minimumDate() || date > m_monthView->maximumDate())
        return std::nullopt;
    return date;
}

void MainForm::MonthView_MouseMove(const QPoint &viewportPos)
{
    const std::optional<QDate> date = calendarDateAt(viewportPos);
    // Greyed days of the neighbouring months, the title and the arrows show nothing.
    if (!date || date->month() != m_monthView->monthShown()
        || date->year() != m_monthView->yearShown()) {
        hideHoverBox();
        return;
    }
    // The entries are computed once for a day, not again for every move over it.
    if (m_hoverDay == *date)
        return;
    m_hoverDay = *date;
    const DayEntries entries = dayEntries(platform::fromQDate(*date));
    m_rTextYearInfo->setPlainText(
        QString(entries.text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    if (entries.count > 0) {
        m_rTextYearInfo->move(m_rTextYearInfo->x(), m_htmlDisplay->y() + twipsToPixels(30));
        m_rTextYearInfo->resize(
            m_rTextYearInfo->width(), twipsToPixels(hoverBoxHeight(entries.count)));
        m_rTextYearInfo->show();
        m_rTextYearInfo->raise();
    } else {
        m_rTextYearInfo->hide();
    }
}

void MainForm::hideHoverBox(bool calendarOnly)
{
    if (calendarOnly && !m_hoverDay)
        return;
    m_rTextYearInfo->hide();
    // The next move over a day computes its entries anew.
    m_hoverDay.reset();
}

bool MainForm::navigationActive() const
{
    return m_checkCalendarNavigation->isChecked();
}

void MainForm::selectCalendarDate(OleDate date)
{
    m_monthView->setSelectedDate(platform::toQDate(date));
}

void MainForm::setBusyPointer(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void MainForm::loadMoonPicture(const QString &path)
{
    // A picture that cannot be read leaves the one shown.
    const QPixmap picture = loadPicture(path, devicePixelRatioF());
    if (picture.isNull())
        return;
    m_pictureMoon->setPixmap(picture);
    m_pictureMoon->resize(picture.deviceIndependentSize().toSize());
}

void MainForm::setMoonLabel(const QString &text)
{
    m_labelMoon->setText(text);
    // A long phase name ("Abnehmender Mond") is set smaller rather than cut at both ends.
    QFont font = m_client->font();
    const int room = m_labelMoon->width() - 2;
    while (font.pointSizeF() > 6.0 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    m_labelMoon->setFont(font);
}

namespace {

// Where typing goes: a key there is text, not a command of the window.
bool takesText(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (qobject_cast<const QAbstractSpinBox *>(widget))
        return true;
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return false;
}

} // namespace

void MainForm::previewKey(QKeyEvent *event)
{
    QWidget *focus = QApplication::focusWidget();
    // The page has its own keys, and text fields take what is typed.
    if (focus && (takesText(focus) || focus == m_htmlDisplay || m_htmlDisplay->isAncestorOf(focus)))
        return;
    const int code = keyCodeOf(event->key(), event->modifiers());
    if (code != 0)
        Form_KeyDown(code, typedShiftState(code, shiftStateOf(event->modifiers()), event->text()));
}

} // namespace mainwindow
