#include "astro/registration_ui.h"

#include "astro/astroform_ui.h"
#include "astro/astrolist.h"
#include "astro/locations.h"
#include "mainwindow/commands.h"
#include "mainwindow/mainform_ui.h"
#include "mainwindow/pagewriters.h"
#include "mainwindow/pendingservices.h"

#include <QMouseEvent>

namespace astro {

namespace {

// A click on the moon picture opens the dialog, as the menu command does.
class MoonPictureClick : public QObject
{
public:
    explicit MoonPictureClick(QObject *parent)
        : QObject(parent)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            mainwindow::runCommand(QStringLiteral("Tools_Astro"));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void registerAstro(mainwindow::MainForm &window)
{
    mainwindow::ServiceHooks &hooks = mainwindow::serviceHooks();
    hooks.LoadCities = LoadCities;
    hooks.ComputeTodayAstro = ComputeTodayAstro;
    // The moon part of TodayAstro follows the present moment; whoever draws the side panel's
    // picture from it runs after.
    hooks.SetMoon = [draw = hooks.SetMoon] {
        ComputeTodayMoon();
        if (draw)
            draw();
    };
    mainwindow::pageWriters().ShowAstroList = ShowAstroList;

    QWidget *parent = &window;
    mainwindow::registerCommand(QStringLiteral("Tools_Astro"), [parent] { showAstroForm(parent); });
    if (QWidget *picture = window.findChild<QWidget *>(QStringLiteral("PictureMoon"))) {
        picture->installEventFilter(new MoonPictureClick(picture));
        picture->setCursor(Qt::PointingHandCursor);
    }
}

} // namespace astro
