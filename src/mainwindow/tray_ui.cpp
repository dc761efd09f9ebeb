/*
 * Draws the calendar-sheet icons at run time and drives a single QSystemTrayIcon, which is created
 * at the first CreateTaskbarIcon() and from then on only shown or hidden. The icon and tooltip are
 * also kept in members, so SetTaskbarIcon() may run before that object exists and
 * CreateTaskbarIcon() applies them later. Menu choices leave as MenuClick with the entry's key.
 * checkTray() is reached from the platform's signal and from SetTaskbarIcon(), and reports a lost
 * area only while m_shown is set.
 */
#include "mainwindow/tray_ui.h"

#include "mainwindow/reminderloop.h"
#include "mainwindow/tray.h"
#include "platform/oledate.h"
#include "settings/settings.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace mainwindow {

namespace {

std::optional<bool> &availabilityOverride()
{
    // Empty means that available() asks the system.
    static std::optional<bool> value;
    return value;
}

// A calendar sheet: a red band with two rings across the top and the number below.
QPixmap calendarSheet(int size, const QString &number)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal s = size;
    const QRectF sheet(s * 0.06, s * 0.1, s * 0.88, s * 0.84);
    painter.setPen(QPen(QColor(60, 60, 60), qMax(1.0, s / 32)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sheet, s * 0.1, s * 0.1);
    const QRectF band(sheet.left(), sheet.top(), sheet.width(), sheet.height() * 0.28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 32, 32));
    painter.drawRoundedRect(band, s * 0.1, s * 0.1);
    // Squares off the band's lower corners, which the rounded rectangle rounded too. Half the band
    // is 0.84 * 0.28 / 2 = 0.1176 of the size, just more than the corner radius of 0.1, so the
    // curves are fully covered.
    painter.drawRect(QRectF(band.left(), band.center().y(), band.width(), band.height() / 2));
    painter.setBrush(QColor(60, 60, 60));
    for (qreal x : { 0.3, 0.7 })
        painter.drawEllipse(QPointF(s * x, sheet.top()), s * 0.06, s * 0.06);
    if (!number.isEmpty()) {
        QFont font(QStringLiteral("Sans"));
        font.setBold(true);
        // In pixels, not points, so the number keeps its proportion to the sheet whatever the
        // screen's resolution: at size 16 it is int(8.32) = 8.
        font.setPixelSize(int(s * 0.52));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QRectF area(
            sheet.left(), band.bottom(), sheet.width(), sheet.bottom() - band.bottom());
        painter.drawText(area, Qt::AlignCenter, number);
    } else {
        painter.setPen(QPen(QColor(120, 120, 120), qMax(1.0, s / 24)));
        for (int row = 1; row <= 3; ++row) {
            const qreal y = band.bottom() + (sheet.bottom() - band.bottom()) * row / 4.0;
            painter.drawLine(
                QPointF(sheet.left() + s * 0.15, y), QPointF(sheet.right() - s * 0.15, y));
        }
    }
    return pixmap;
}

QIcon sheetIcon(const QString &number)
{
    QIcon icon;
    // Each size is drawn on its own, so that pen widths and text fit it instead of being scaled
    // from another.
    for (int size : { 16, 22, 24, 32, 48, 64 })
        icon.addPixmap(calendarSheet(size, number));
    return icon;
}

} // namespace

TrayIcon::TrayIcon(QObject *parent)
    : QObject(parent)
    , m_menu(new QMenu)
{
    for (const TrayMenuEntry &entry : trayMenuEntries()) {
        const QString key = QLatin1String(entry.key);
        // An entry with an empty key stands for a separator.
        if (key.isEmpty()) {
            m_menu->addSeparator();
            continue;
        }
        QAction *action = m_menu->addAction(QString::fromUtf8(entry.caption));
        action->setData(key);
        if (entry.isDefault) {
            QFont bold = action->font();
            bold.setBold(true);
            action->setFont(bold);
            m_menu->setDefaultAction(action);
        }
        // The key is captured by value because the loop's variable is gone when the action fires.
        connect(action, &QAction::triggered, this, [this, key] { Q_EMIT MenuClick(key); });
    }
    // The X11 platform tells when the notification area comes or goes; Qt's own tray icon
    // listens to the same signal. Elsewhere the minute's refresh looks.
    // (The native interface is a QObject whose header Qt keeps private.)
    auto *platform = reinterpret_cast<QObject *>(QGuiApplication::platformNativeInterface());
    if (platform
        && platform->metaObject()->indexOfSignal("systemTrayWindowChanged(QScreen*)") >= 0) {
        connect(platform, SIGNAL(systemTrayWindowChanged(QScreen *)), this, SLOT(checkTray()),
            Qt::QueuedConnection);
    }
}

TrayIcon::~TrayIcon()
{
    // Neither object has a parent, and setContextMenu() takes no ownership, so both are deleted
    // here, the icon before the menu it refers to.
    delete m_tray;
    delete m_menu;
}

bool TrayIcon::available()
{
    if (availabilityOverride())
        return *availabilityOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayIcon::setAvailabilityForTesting(std::optional<bool> available)
{
    availabilityOverride() = available;
}

QIcon TrayIcon::dayIcon(int day)
{
    return sheetIcon(QString::number(day));
}

QIcon TrayIcon::programIcon()
{
    // Drawn once, at the first call; pixmaps need the QGuiApplication to exist by then.
    static const QIcon icon = sheetIcon(QString());
    return icon;
}

void TrayIcon::setIcon(int day)
{
    // Avoids redrawing at every refresh. m_iconDay starts at -1, so the first setIcon(0) still
    // gets through and draws the program icon.
    if (day == m_iconDay)
        return;
    m_iconDay = day;
    m_icon = day > 0 ? dayIcon(day) : programIcon();
    if (m_tray)
        m_tray->setIcon(m_icon);
}

void TrayIcon::CreateTaskbarIcon()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon;
        m_tray->setContextMenu(m_menu);
        connect(m_tray, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click does nothing; the menu comes with the right button.
                if (reason == QSystemTrayIcon::DoubleClick)
                    Q_EMIT SysTrayDoubleClick();
            });
    }
    if (m_icon.isNull())
        setIcon(0);
    m_tray->setIcon(m_icon);
    if (m_toolTip.isEmpty())
        m_toolTip = QStringLiteral("Corvessa ZT");
    m_tray->setToolTip(m_toolTip);
    if (available())
        m_tray->show();
    // Set even if show() was skipped for want of an area, so that the next checkTray() emits
    // trayLost if there is still none.
    m_shown = true;
}

void TrayIcon::SetTaskbarIcon()
{
    setIcon(settings::SettingShowDayInTaskbar == 1 ? platform::Day(platform::Date()) : 0);
    m_toolTip = trayToolTipText(TrayToolTip, m_toolTip);
    if (m_tray)
        m_tray->setToolTip(m_toolTip);
    checkTray();
}

void TrayIcon::checkTray()
{
    // m_shown stays set, so the signal repeats at each check until the area returns or remove() is
    // called.
    if (m_shown && !available())
        Q_EMIT trayLost();
}

void TrayIcon::remove()
{
    // The object is only hidden, ready for the next CreateTaskbarIcon().
    if (m_tray)
        m_tray->hide();
    m_shown = false;
}

} // namespace mainwindow
