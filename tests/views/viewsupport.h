#pragma once

// Fixtures shared by the tests of the page writers: a main window that records what the
// pages did to it, the settings of the example pages, and golden files.

#include "../compute/textsupport.h"
#include "compute/dateformats.h"
#include "mainwindow/layout.h"
#include "mainwindow/twips.h"
#include "memorystore.h"
#include "platform/folders.h"
#include "platform/htmldocument.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "settings/settingsstore.h"
#include "testsupport.h"
#include "views/pageframe.h"
#include "views/stylesheets.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <QSize>
#include <QStringList>
#include <gtest/gtest.h>

namespace viewsupport {

class RecordingWindow : public views::PageWindow
{
public:
    void formResize() override { ++resizes; }
    void setReminderTimer(bool running) override { timer = running ? 1 : 0; }
    platform::OleDate navigationDate() const override { return navigation; }
    void setNavigationDate(platform::OleDate date) override { navigation = date; }
    void setDayBold(platform::OleDate day, bool bold) override { bolds << qMakePair(day, bold); }
    void setPageTooltip(const QString &text) override { tooltip = text; }
    void setBusyPointer(bool busy) override { busyCalls << busy; }
    void refresh() override { }
    void hideDayPopup() override
    {
        ++popupsHidden;
        popupShown = false;
    }
    void showDayPopup(const QString &text, int heightTwips) override
    {
        popupText = text;
        popupHeight = heightTwips;
        popupShown = true;
    }

    int resizes = 0;
    int timer = -1; // -1: never set
    platform::OleDate navigation = 0;
    QList<QPair<platform::OleDate, bool>> bolds;
    QString tooltip = QStringLiteral("(kept)");
    QList<bool> busyCalls;
    int popupsHidden = 0;
    QString popupText;
    int popupHeight = 0;
    bool popupShown = false;
};

// Installs a RecordingWindow for the lifetime of the object.
class ScopedRecordingWindow : public RecordingWindow
{
public:
    ScopedRecordingWindow() { views::setPageWindow(this); }
    ~ScopedRecordingWindow() override { views::setPageWindow(nullptr); }
};

// Colours, font and sets of the example pages.
inline void exampleSettings()
{
    using namespace settings;
    SettingHTMLFontName = QStringLiteral("  Verdana ");
    SettingHTMLFontSize = 10;
    SettingHTMLBackgroundGraphic = QString();
    SettingHTMLYearFontSize = 8;
    SettingHTMLYearShowDaystrings = 1;
    SettingHTMLYearShowWeeks = 1;
    SettingColorWeekdayText = 0x000000;
    SettingColorWeekdayBack = 0xF0F0F0; // ColorToHTML: #F0F0F0
    SettingColorWeekenddayText = 0x0000C0; // #C00000
    SettingColorWeekenddayBack = 0xE0E0FF; // #FFE0E0
    SettingColorSelecteddayText = 0xFFFFFF;
    SettingColorSelecteddayBack = 0x8B4F1A; // #1A4F8B
    SettingColorSpecialEventText = 0x000000;
    SettingColorSpecialEvent = 0x41F3C7; // #C7F341
    SpecialDaysBackColors = { 0 };
    SpecialDaysTextColors = { 0 };
    SpecialDaysStrings = { QString() };
    SettingDisplayHolidays = 1;
    SettingDisableTooltips = false;
    SettingGlobalDaysBefore = -1;
    for (QString *text : { &CSSClassicText, &CSSMonthText, &CSSListText, &CSSWeekText,
             &CSSCalendarMonthText, &CSSDayText, &CSSYearText })
        text->clear();
}

// The main window at its first-start size, and its navigation calendar, whose width sets the
// side column's.
constexpr int FirstStartWidth = 751;
constexpr int FirstStartHeight = 549;
constexpr int NavigationCalendarWidth = 191;

// The page view's size in a main window of the width (at first start by default), as the
// window lays it out for a page of the display mode.
inline QSize pageViewSize(qint16 displayMode, int windowWidth = FirstStartWidth)
{
    using namespace mainwindow;
    LayoutInput in;
    in.SW = pixelsToTwips(windowWidth);
    in.SH = pixelsToTwips(FirstStartHeight);
    in.CW = pixelsToTwips(NavigationCalendarWidth);
    in.TW = settings::SettingTreeviewWidth;
    in.displayMode = displayMode;
    const Layout layout = computeLayout(in);
    const auto width = layout.value(Control::html_display, Property::Width);
    const auto height = layout.value(Control::html_display, Property::Height);
    return QSize(width ? twipsToPixels(*width) : -1, height ? twipsToPixels(*height) : -1);
}

// The page view's width alone.
inline int pageViewWidth(qint16 displayMode, int windowWidth = FirstStartWidth)
{
    return std::max(0, pageViewSize(displayMode, windowWidth).width());
}

// The built-in settings, the shipped style sheets and the German day words, as on a first
// start, for the lifetime of the object: the settings, style texts and date formats before it
// come back after it.
class ScopedFirstStartLook
{
public:
    ScopedFirstStartLook()
    {
        settings::SaveSettings(m_saved);
        m_savedFormats = { compute::DateFormat, compute::DayMonthFormat };
        settings::LoadSettings(MemoryStore());
        for (const auto &[text, file] : userStyles()) {
            m_savedStyles << *text;
            *text = settings::ReadWholeFile(*file);
        }
        compute::DateFormat = QStringLiteral("dd.MM.yyyy");
        compute::DayMonthFormat = QStringLiteral("dd.MM.");
        textsupport::dayDiffTexts();
        views::BuildStyleSheets();
    }
    ~ScopedFirstStartLook()
    {
        settings::LoadSettings(m_saved);
        for (const auto &[text, file] : userStyles())
            *text = m_savedStyles.takeFirst();
        compute::DateFormat = m_savedFormats.at(0);
        compute::DayMonthFormat = m_savedFormats.at(1);
        views::BuildStyleSheets();
    }
    ScopedFirstStartLook(const ScopedFirstStartLook &) = delete;
    ScopedFirstStartLook &operator=(const ScopedFirstStartLook &) = delete;

    // The user's style texts and the files they are read from.
    static QList<std::pair<QString *, const QString *>> userStyles()
    {
        using namespace settings;
        return { { &CSSClassicText, &SettingCSSClassicFile }, { &CSSWeekText, &SettingCSSWeekFile },
            { &CSSMonthText, &SettingCSSMonthFile },
            { &CSSCalendarMonthText, &SettingCSSCalendarMonthFile },
            { &CSSListText, &SettingCSSListFile }, { &CSSDayText, &SettingCSSDayFile },
            { &CSSYearText, &SettingCSSYearFile }, { &CSSDiaryText, &SettingCSSDiaryFile },
            { &CSSAddressText, &SettingCSSAddressFile } };
    }

private:
    MemoryStore m_saved;
    QStringList m_savedStyles;
    QStringList m_savedFormats;
};

// Compares a text with a golden file of tests/data/views; with CORVESSA_UPDATE_GOLDEN set
// in the environment the file is written instead (then read and check it by hand).
// The program folder is written as "<PROGRAM>", so the files hold on every checkout.
inline void expectGolden(QString text, const QString &name)
{
    text.replace(platform::programFolder(), QStringLiteral("<PROGRAM>"));
    const QString path = testsupport::dataPath(QStringLiteral("views/") + name);
    if (qEnvironmentVariableIsSet("CORVESSA_UPDATE_GOLDEN")) {
        testsupport::writeBytes(path, text.toUtf8());
        return;
    }
    EXPECT_EQ(text, QString::fromUtf8(testsupport::readBytes(path))) << name.toStdString();
}

} // namespace viewsupport
