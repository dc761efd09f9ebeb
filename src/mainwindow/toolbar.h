#pragma once

// The toolbar `Toolbar2` as data and logic: its 27 positions, the menus of its split buttons,
// what a click runs, the tooltips that follow the settings, which buttons are shown and which
// picture each shows. The window draws the buttons from toolbarState() and calls the two
// click handlers; every action goes through the commands of commands.h.

#include <QList>
#include <QString>
#include <array>
#include <functional>

namespace mainwindow::toolbar {

enum class ButtonKind { Separator, Button, Split, Placeholder, Blank };

struct MenuEntry
{
    const char *caption;
    const char *key;
};

// Visibility: an element of ToolbarIconFlags, or always, or the setting ShowTimer.
inline constexpr int AlwaysVisible = -1;
inline constexpr int VisibleByShowTimer = -2;

struct Button
{
    int position; // 1 to 27
    const char *key; // empty for separators, the placeholder and the blank button
    ButtonKind kind;
    const char *toolTip; // as built
    int image; // 0: none
    QList<MenuEntry> menu;
    int visibleBy; // the flag index 0..20, AlwaysVisible or VisibleByShowTimer
};

inline constexpr int ButtonCount = 27;
// The buttons by position: element 0 is position 1.
const QList<Button> &buttons();
// The position of a key; 0 when no button has it.
int positionOf(const QString &key);

// The pictures of the image lists, by number.
enum Image {
    ImageBack = 1,
    ImageForward = 2,
    ImageStandard = 3,
    ImageList = 4,
    ImageDay = 5,
    ImageWeek = 6,
    ImageMonth = 7,
    ImageYear = 8,
    ImageAddresses = 9,
    ImageDiary = 10,
    ImageNewRecord = 11,
    ImageNewAddress = 12,
    ImageNewDiary = 13,
    ImageLists = 14,
    ImageSearch = 15,
    ImagePrint = 16,
    ImageCountdownStart = 17,
    ImageCountdownPause = 18,
    ImageCountdownStop = 19,
    ImageBackUnavailable = 20,
    ImageForwardUnavailable = 21,
    ImageNotes = 22,
    ImageNewNote = 23,
};
inline constexpr int ImageCount = 23;

// What the window shows, by position (element 0 unused).
struct State
{
    std::array<QString, ButtonCount + 1> toolTip;
    std::array<bool, ButtonCount + 1> visible {};
    std::array<int, ButtonCount + 1> image {};
    int imageSet = 0; // 0: 16-pixel pictures, 1: 20-pixel pictures
};
State &state();
// Puts every button back to the state it is built with.
void resetState();
// Called after every change of the state; the window redraws its buttons.
void setChangedHandler(std::function<void()> handler);

// The command a plain click on the button runs (the remembered choice for the split
// buttons that have one); "" when the click does nothing.
QString buttonCommand(const QString &key);

// A plain click on a button.
void Toolbar2_ButtonClick(const QString &key);
// The choice of a split button's menu entry; every choice saves the settings.
void Toolbar2_ButtonMenuClick(const QString &key);

// The tooltips that depend on the settings.
void Set_Toolbar_Texts();
// Shows and hides buttons by ToolbarIconFlags and ShowTimer.
void Set_Icons();
// The picture set and every button's picture, the history buttons' by the history.
void SetToolbarImages();
// The history's back and forward pictures, after a step or a new entry.
void updateHistoryImages();

// For the countdown: the picture and tooltip of a button, by position; the start button
// stands at this one.
inline constexpr int CountdownButtonPosition = 24;
void setButtonImage(int position, int image);
void setButtonToolTip(int position, const QString &text);

// The command names the toolbar runs that no menu has: the history steps, the go-to-date
// search and the countdown's start/pause, stop, text and sound.
inline const QString HistoryBackCommand = QStringLiteral("History_Back");
inline const QString HistoryForwardCommand = QStringLiteral("History_Forward");
inline const QString SearchDateCommand = QStringLiteral("Search_Date");
inline const QString CountdownStartCommand = QStringLiteral("Timer_Start_Pause");
inline const QString CountdownStopCommand = QStringLiteral("Timer_Stop");
inline const QString CountdownTextCommand = QStringLiteral("timer_select_text");
inline const QString CountdownSoundCommand = QStringLiteral("timer_set_sound");

} // namespace mainwindow::toolbar
