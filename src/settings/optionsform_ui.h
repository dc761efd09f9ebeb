#pragma once

// The options dialog "Optionen": eight tabs of controls loaded from the settings; OK stores
// them (options.h), "Abbrechen" and the close box change nothing.

#include "settings/options.h"

#include <QDialog>
#include <QHash>
#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace settings {

class OptionsForm : public QDialog
{
    Q_OBJECT
public:
    explicit OptionsForm(QWidget *parent = nullptr);

    // The controls' state, and filling the controls from one.
    OptionsValues values() const;
    void setValues(const OptionsValues &values);

    // The file dialog the choosers show; tests replace it.
    static void setOpenFileDialog(platform::OpenFileDialog dialog);
    // Plays a sound file once; the main window registers it.
    static void setSoundPlayer(std::function<void(const QString &path)> play);

    // The handlers of the buttons (public so that tests reach them).
    void chooseFile(OptionsFileChooser chooser);
    void ButtonCategories_Click();
    void ComboLocation_Click(int p);
    void CheckAutomaticStartup_Click();

    QTabWidget *tabs() const { return m_tabs; }

    void accept() override;

private:
    QWidget *buildGeneral();
    QWidget *buildDisplay();
    QWidget *buildAstro();
    QWidget *buildMisc();
    QWidget *buildAddresses();
    QWidget *buildFormatting();
    QWidget *buildDiary();
    QWidget *buildIcons();

    QLineEdit *fileRow(
        QGridLayout *grid, int row, const QString &label, OptionsFileChooser chooser, bool locked);
    QCheckBox *check(const QString &caption);
    void chooseColor(qint32 OptionsValues::*field, qint32 stored);
    void chooseFont();
    void showColors();
    // The place's name and the boxes of its coordinates, zone and height.
    void showPlace(const OptionsValues &values);

    QTabWidget *m_tabs;
    OptionsChooserState m_chooserState;
    // The colours and the moon choice live here; the text fields in their widgets.
    OptionsValues m_kept;
    QHash<int, QLineEdit *> m_fileFields;

    QLineEdit *m_textDefaultFilename, *m_textAddressFileName, *m_textDiaryFilename,
        *m_textNotesFilename, *m_textHolidays;
    QCheckBox *m_checkChangeDefault, *m_checkAutomaticStartup, *m_checkStartMinimize,
        *m_checkEventMinimize, *m_checkBirthdayAsAddress, *m_checkNoSplash, *m_checkEndCorvessa,
        *m_checkMinimize, *m_checkSystemClose;

    std::array<QRadioButton *, 8> m_optionDisplay;
    std::array<QRadioButton *, 2> m_optionWeekDisplay;
    QComboBox *m_comboDayStart, *m_comboDayEnd;
    QCheckBox *m_checkShowOldEvents, *m_checkDisableTooltips, *m_checkShowDayInTaskbar,
        *m_checkShowEventsInTaskbar, *m_checkShowWholeDayInTaskbar, *m_checkAlarmbehaviour;

    QComboBox *m_comboLocation;
    QLineEdit *m_textLongDeg, *m_textLongMin, *m_textLongSec, *m_textLongDir;
    QLineEdit *m_textLatDeg, *m_textLatMin, *m_textLatSec, *m_textLatDir;
    QLineEdit *m_textDiffGMT, *m_textNN;
    std::array<QRadioButton *, 2> m_moonOption;

    QCheckBox *m_checkInternationalDate, *m_checkPlaySound, *m_checkHolidays,
        *m_checkShowWeekNumbers;
    QLineEdit *m_textSoundFile, *m_textDefaultDaysBefore, *m_textWatch, *m_textDefaultDuration,
        *m_textNavigationColor, *m_textNavigationFontSize, *m_textBackgroundGraphic;

    std::array<QLineEdit *, 4> m_textCustomLabel;
    QLineEdit *m_dir1, *m_textAddressToEventCategory, *m_textAddressCSS, *m_textEmailSubject;
    QPlainTextEdit *m_textEmailText;
    QCheckBox *m_checkGroupByCompany, *m_checkUsePrimaryNumber;

    QLineEdit *m_textFont, *m_textFontSize;
    QLineEdit *m_textColorWeekday, *m_textColorWeekendday, *m_textColorSelectedday,
        *m_textColorSpecialEvent;
    QLineEdit *m_textClassicCSS, *m_textListCSS, *m_textDayCSS, *m_textWeekCSS, *m_textMonthCSS,
        *m_textYearCSS, *m_textHTMLYearFontSize;
    QCheckBox *m_checkYearDaystrings, *m_checkYearWeeks;

    QLineEdit *m_textDiaryTitle, *m_textDiaryCSS;
    QCheckBox *m_checkForceDiaryPassword, *m_checkShowCalendarAfterEdit;

    QComboBox *m_comboIconSet;
    QCheckBox *m_checkShowTimer;
    std::array<QCheckBox *, 21> m_checkIcon;
};

// Shows the dialog modally; true when it ended with OK.
bool showOptionsForm(QWidget *parent);

} // namespace settings
