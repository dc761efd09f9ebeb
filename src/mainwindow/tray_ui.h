#pragma once

// The icon in the notification area while the main window is in stand-by: the day of the
// month drawn on a small calendar sheet, the reminder loop's tooltip, and a menu of quick
// entries. One icon object serves the whole run; stand-by shows it, restoring hides it. When
// the notification area goes away while the icon is shown (the desktop's panel ends), it says
// so, for the window not to stay hidden with nothing to bring it back.

#include <QIcon>
#include <QObject>
#include <QString>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace mainwindow {

class TrayIcon : public QObject
{
    Q_OBJECT
public:
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a notification area; tests may decide it.
    static bool available();
    static void setAvailabilityForTesting(std::optional<bool> available);

    // The icon of a day of the month, drawn: the number on a calendar sheet.
    static QIcon dayIcon(int day);
    // The program's own icon: a calendar sheet without a number.
    static QIcon programIcon();

    // Shows the icon with its menu and the caption "Corvessa ZT" as long as no tooltip was
    // set.
    void CreateTaskbarIcon();
    // Today's icon (the program icon unless ShowDayInTaskbar is 1) and TrayToolTip. Also
    // looks whether the notification area is still there, where the desktop does not say.
    void SetTaskbarIcon();
    // Removes the icon from the notification area.
    void remove();

    bool isShown() const { return m_shown; }
    QString toolTip() const { return m_toolTip; }
    QIcon icon() const { return m_icon; }
    // The day the icon shows; 0 for the program icon.
    int iconDay() const { return m_iconDay; }
    QMenu *menu() const { return m_menu; }

Q_SIGNALS:
    // A menu entry was chosen (its key).
    void MenuClick(const QString &key);
    // A double-click on the icon, with either button.
    void SysTrayDoubleClick();
    // The notification area went away while the icon was shown.
    void trayLost();

private Q_SLOTS:
    void checkTray();

private:
    void setIcon(int day);

    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_menu;
    QIcon m_icon;
    int m_iconDay = -1;
    QString m_toolTip;
    bool m_shown = false;
};

} // namespace mainwindow
