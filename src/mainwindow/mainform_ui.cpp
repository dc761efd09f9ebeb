#include "mainwindow/mainform_ui.h"

#include "mainwindow/alarmform_ui.h"
#include "mainwindow/caption.h"
#include "mainwindow/intro_ui.h"
#include "mainwindow/missedrecords.h"
#include "mainwindow/oldevents_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "mainwindow/tray.h"
#include "mainwindow/tray_ui.h"
#include "mainwindow/twips.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/folders.h"
#include "platform/htmlview_ui.h"
#include "records/appstate.h"
#include "settings/settings.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace mainwindow {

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

template <typename Handler> QTimer *makeTimer(QObject *parent, int interval, Handler handler)
{
    auto *timer = new QTimer(parent);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, parent, handler);
    return timer;
}

QColor fromVbColor(qint32 color)
{
    return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff);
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

    buildSidePanel();
    buildMenus();

    m_timer1 = makeTimer(this, 1000, [this] { Timer1_Timer(*this); });
    m_timer2 = makeTimer(this, 200, &Timer2_Timer);
    m_timer3 = makeTimer(this, 1000, &Timer3_Timer);
    m_timerTaskbarIcon = makeTimer(this, 60000, [this] { TimerTaskbarIcon_Timer(*this); });
    m_timerTaskbarIcon->start();

    m_tray = new TrayIcon(this);
    setWindowIcon(TrayIcon::programIcon());
    connect(m_tray, &TrayIcon::SysTrayDoubleClick, this, [this] { restoreFromTray(); });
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

    resize(twipsToPixels(11265), twipsToPixels(8235));
    SetCaption();
}

MainForm::~MainForm()
{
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
    m_monthView->resize(m_monthView->sizeHint());

    m_checkCalendarNavigation = new QCheckBox(QStringLiteral("Navigation aktiv"), m_client);
    m_checkCalendarNavigation->setObjectName(QStringLiteral("CheckCalendarNavigation"));
    m_checkCalendarNavigation->setChecked(true);
    m_checkCalendarNavigation->adjustSize();
    m_checkCalendarNavigation->installEventFilter(this);

    m_picture1 = new QLabel(m_client);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->resize(twipsToPixels(ClockTwips), twipsToPixels(ClockTwips));

    m_frame1 = new QFrame(m_client);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setFrameShape(QFrame::StyledPanel);
    m_frame1->resize(twipsToPixels(1755), twipsToPixels(1692));

    m_pictureMoon = new QLabel(m_frame1);
    m_pictureMoon->setObjectName(QStringLiteral("PictureMoon"));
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

void MainForm::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("File"));
    QAction *standBy = file->addAction(QStringLiteral("&Standby"));
    standBy->setObjectName(QStringLiteral("File_StandBy"));
    connect(standBy, &QAction::triggered, this, [this] { File_StandBy_Click(*this); });
    QAction *exit = file->addAction(QStringLiteral("&Beenden"));
    exit->setObjectName(QStringLiteral("File_Exit"));
    connect(exit, &QAction::triggered, this, [this] { File_Exit_Click(*this); });

    // The display menu offers the pages that are written so far.
    QMenu *display = menuBar()->addMenu(QStringLiteral("An&zeige"));
    display->setObjectName(QStringLiteral("Display"));
    QAction *standard = display->addAction(QStringLiteral("&Standardanzeige"));
    standard->setObjectName(QStringLiteral("Display_Standard"));
    connect(standard, &QAction::triggered, this, [] { showView(1); });
    QAction *month = display->addAction(QStringLiteral("&Monatsanzeige Liste"));
    month->setObjectName(QStringLiteral("Display_Month"));
    connect(month, &QAction::triggered, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DisplayDate = platform::fromQDate(m_monthView->selectedDate());
        showView(3, DisplayDate);
        QApplication::restoreOverrideCursor();
    });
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
    m_monthView->resize(m_monthView->sizeHint());
}

void MainForm::loadClockFace(const QString &path)
{
    const QPixmap picture(platform::programPath(path));
    if (picture.isNull())
        return;
    m_picture1->setPixmap(picture);
    m_picture1->resize(picture.size());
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
    const int px = twipsToPixels(twips);
    switch (part) {
    case GeometryPart::Height:
        if (px > 0)
            resize(width(), px);
        break;
    case GeometryPart::Width:
        if (px > 0)
            resize(px, height());
        break;
    case GeometryPart::Left:
        move(px, pos().y());
        break;
    case GeometryPart::Top:
        move(pos().x(), px);
        break;
    }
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
    if (running)
        t->start();
    else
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
    WindowGeometry g;
    g.height = qint32(pixelsToTwips(height()));
    g.width = qint32(pixelsToTwips(width()));
    g.left = qint32(pixelsToTwips(pos().x()));
    g.top = qint32(pixelsToTwips(pos().y()));
    return g;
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
    if (height > 0 && width > 0 && !isMaximized())
        resize(width, height);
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
    raise();
    activateWindow();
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
    // The OK button is the window's default and cancel button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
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

} // namespace mainwindow
