// Sun and moon in the running main window: the start-up loads the cities and computes today's
// values, the menu command and the moon picture open the dialog, and the history redraws the
// monthly page.

#include "astro/locations.h"
#include "astro/registration_ui.h"
#include "compute/astroresult.h"
#include "mainwindow/commands.h"
#include "mainwindow/history.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"
#include "platform/htmldocument.h"
#include "platform/messages.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <gtest/gtest.h>

TEST(AstroInTheMainWindow, StartUpCommandPictureAndHistory)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CorvessaZT"));
    store.clear();
    const QString folder = testsupport::freshFolder(QStringLiteral("astrowindow"));
    const auto frame = [](const char *dtd) {
        return QStringLiteral("<?xml version=\"1.0\"?>\r\n<!DOCTYPE corvessa SYSTEM \"%1\">"
                              "\r\n\r\n<corvessa>\r\n\r\n</corvessa>\r\n")
            .arg(QLatin1String(dtd))
            .toLatin1();
    };
    testsupport::writeBytes(folder + "/k.cvk", frame("corvessa.dtd"));
    testsupport::writeBytes(folder + "/a.cva", frame("corvessa-address2.dtd"));
    testsupport::writeBytes(folder + "/t.cvt", frame("corvessa-diary.dtd"));
    testsupport::writeBytes(folder + "/n.cvn", frame("corvessa-notes.dtd"));
    store.setValue("DefaultFilename", folder + "/k.cvk");
    store.setValue("DefaultAddressFilename", folder + "/a.cva");
    store.setValue("DefaultDiaryFilename", folder + "/t.cvt");
    store.setValue("DefaultNotesFilename", folder + "/n.cvn");
    store.setValue("NoSplashScreen", "1");
    store.setValue("PlaySound", "0");
    store.sync();
    ui::ScopedScriptedDialogs dialogs;
    compute::TodayAstro = {};

    mainwindow::MainForm window;
    astro::registerAstro(window);
    window.Form_Load(QString());

    // The clock of the tests stands at 2026-03-14 09:30 in Frankfurt (Main).
    EXPECT_GT(settings::CityCount, 100);
    // PyEphem gives sunrise at 06:41:23 that day (winter time); the series is good to a
    // minute.
    const QString sunrise = platform::Format(compute::TodayAstro.SunRise, QStringLiteral("hh:mm"));
    EXPECT_TRUE(sunrise == QLatin1String("06:41") || sunrise == QLatin1String("06:42"))
        << sunrise.toStdString();
    EXPECT_GT(compute::TodayAstro.MoonAge, 0.0);
    EXPECT_TRUE(mainwindow::hasCommand(QStringLiteral("Tools_Astro")));

    // The moon picture runs the same command as the menu.
    int opened = 0;
    mainwindow::registerCommand(QStringLiteral("Tools_Astro"), [&opened] { ++opened; });
    QWidget *picture = window.findChild<QWidget *>(QStringLiteral("PictureMoon"));
    ASSERT_NE(picture, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3),
        picture->mapToGlobal(QPointF(3, 3)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &release);
    EXPECT_EQ(opened, 1);

    // The monthly page is drawn again from the history.
    astro::CurrentLocation = settings::Locations.at(0);
    astro::CurrentLocation.LocationName = QStringLiteral("Zuhause");
    platform::OleDate date = platform::DateSerial(2026, 2, 10);
    ASSERT_TRUE(mainwindow::pageWriters().ShowAstroList);
    mainwindow::pageWriters().ShowAstroList(date);
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("<p>Februar 2026<br>")));
    mainwindow::BackInHistory();
    mainwindow::ForwardInHistory();
    EXPECT_EQ(
        mainwindow::ViewHistory.at(mainwindow::HistoryIndex).Key, QStringLiteral("astrolist"));
    EXPECT_TRUE(platform::mainDocument().text().contains(QStringLiteral("<p>Februar 2026<br>")));
    window.closeBySystem();
}
