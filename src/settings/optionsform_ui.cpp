/*
 * Builds the tabbed options dialog and moves values between its controls and an OptionsValues
 * record. The constructor creates every page first, then setValues fills the controls from
 * loadOptionsValues and keeps the record in m_kept, which goes on holding the colours because no
 * control carries them as text. The choosers change single boxes or m_kept, and values() lays the
 * boxes over a copy of m_kept. Settings are written only from accept, after the number boxes and
 * checkOptionsValues have passed. The file dialog and the sound player are function objects shared
 * by all forms and can be set from outside.
 */
#include "settings/optionsform_ui.h"

#include "platform/cancelbutton_ui.h"
#include "settings/languagetables.h"
#include "settings/settings.h"
#include "settings/settingsfile_ui.h"
#include "settings/settingsstore.h"

#include "platform/comboboxes_ui.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "settings/numberbox_ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace settings {

namespace {

// Holds the replaceable file dialog in a function-local static, so it exists from the first call
// on and is shared by every form. It starts empty, which chooseFile takes as the sign to use Qt's
// own dialog.
platform::OpenFileDialog &openFileDialog()
{
    static platform::OpenFileDialog dialog;
    return dialog;
}

// A style sheet chooser given one of the program's data files: said, and true.
bool refusedAsStyleSheet(OptionsFileChooser chooser, const QString &path)
{
    // Only the eight style sheet choosers go on to the check. For any other chooser the answer is
    // false before the path is looked at, so a calendar or address file is not refused here for
    // being a data file.
    switch (chooser) {
    case OptionsFileChooser::ClassicCSS:
    case OptionsFileChooser::ListCSS:
    case OptionsFileChooser::DayCSS:
    case OptionsFileChooser::WeekCSS:
    case OptionsFileChooser::MonthCSS:
    case OptionsFileChooser::YearCSS:
    case OptionsFileChooser::AddressCSS:
    case OptionsFileChooser::DiaryCSS:
        break;
    default:
        return false;
    }
    // The refusal is the text to show; an empty one means there is nothing against the path.
    const QString refusal = styleSheetRefusal(path);
    if (refusal.isEmpty())
        return false;
    ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("CSS-Datei auswählen"));
    return true;
}

// Kept like the file dialog: one player for all forms, handed out by reference so that the setter
// can replace it. It is empty until setSoundPlayer has been called, and soundTest receives it in
// whatever state it is in.
std::function<void(const QString &)> &soundPlayer()
{
    static std::function<void(const QString &)> play;
    return play;
}

// Unpacks a stored colour, which has red in the lowest byte, then green, then blue. For example
// 33023 is 0x0080FF: red 255, green 128, blue 0. Bits above the lowest 24 are ignored. The order
// is the reverse of the usual #rrggbb notation, so the number must not be given to QColor
// directly.
QColor qtColor(qint32 color)
{
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The inverse of qtColor: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023. The largest
// result is 16777215, which fits a qint32. An alpha part is dropped.
qint32 storedColor(const QColor &color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

// Shows a colour by giving the field a style sheet of its own. The sheet is replaced as a whole on
// each call, so a text colour from an earlier call does not linger when none is given now.
void paintField(QLineEdit *field, qint32 back, std::optional<qint32> text)
{
    QString style = QStringLiteral("QLineEdit { background-color: %1;").arg(qtColor(back).name());
    // Without a text colour the rule is left out and the field keeps its ordinary one; the
    // navigation colour uses this, as it has a background only.
    if (text)
        style += QStringLiteral(" color: %1;").arg(qtColor(*text).name());
    field->setStyleSheet(style + QStringLiteral(" }"));
}

// Creates a sample field that shows a colour and takes no typing. Its text is only a caption for
// judging the text colour; values() never reads it, the colour itself stays in m_kept.
QLineEdit *colorField(const QString &text = QString())
{
    auto *field = new QLineEdit(text);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setMaximumWidth(110);
    return field;
}

// Every box of the dialog is on or off; a half-ticked state would look ticked and be taken
// as off by the settings' readers.
int checkState(const QCheckBox *box)
{
    return box->isChecked() ? 1 : 0;
}

// Any value but 0 ticks the box. A stored 2 is therefore shown as ticked and comes back from
// checkState as 1.
void setCheck(QCheckBox *box, int value)
{
    box->setChecked(value != 0);
}

} // namespace

// Replaces the file dialog for all forms, including one already open, because chooseFile looks it
// up at each click. Passing an empty function brings Qt's dialog back.
void OptionsForm::setOpenFileDialog(platform::OpenFileDialog dialog)
{
    openFileDialog() = std::move(dialog);
}

// Takes effect for open forms too: the "Test" button asks for the player when it is clicked, not
// when it is built.
void OptionsForm::setSoundPlayer(std::function<void(const QString &path)> play)
{
    soundPlayer() = std::move(play);
}

// The box is created without a parent. It gets one when the caller adds it to a page's layout, so
// each box made here has to end up in a layout to be owned and deleted with the dialog.
QCheckBox *OptionsForm::check(const QString &caption)
{
    return new QCheckBox(caption);
}

// Lays out one file row in columns 0 to 2 and files the field under its chooser in m_fileFields,
// where chooseFile finds it again. A chooser may therefore have one row only: a second row would
// replace the first in the map. With locked set the path can be changed by the chooser alone,
// otherwise it can also be typed.
QLineEdit *OptionsForm::fileRow(
    QGridLayout *grid, int row, const QString &label, OptionsFileChooser chooser, bool locked)
{
    auto *field = platform::textBox(new QLineEdit);
    field->setReadOnly(locked);
    auto *button = new QPushButton(QStringLiteral("..."));
    button->setFixedWidth(32);
    connect(button, &QPushButton::clicked, this, [this, chooser] { chooseFile(chooser); });
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(button, row, 2);
    m_fileFields.insert(int(chooser), field);
    // The style sheets' and start files' boxes are named as their values, so that OK can lead
    // back to one.
    static const QHash<int, QString> namedBoxes {
        { int(OptionsFileChooser::ClassicCSS), QStringLiteral("TextClassicCSS") },
        { int(OptionsFileChooser::ListCSS), QStringLiteral("TextListCSS") },
        { int(OptionsFileChooser::DayCSS), QStringLiteral("TextDayCSS") },
        { int(OptionsFileChooser::WeekCSS), QStringLiteral("TextWeekCSS") },
        { int(OptionsFileChooser::MonthCSS), QStringLiteral("TextMonthCSS") },
        { int(OptionsFileChooser::YearCSS), QStringLiteral("TextYearCSS") },
        { int(OptionsFileChooser::AddressCSS), QStringLiteral("TextAddressCSS") },
        { int(OptionsFileChooser::DiaryCSS), QStringLiteral("TextDiaryCSS") },
        { int(OptionsFileChooser::StartupFile), QStringLiteral("TextDefaultFilename") },
        { int(OptionsFileChooser::AddressFile), QStringLiteral("TextAddressFileName") },
        { int(OptionsFileChooser::Diary), QStringLiteral("TextDiaryFilename") },
        { int(OptionsFileChooser::Notes), QStringLiteral("TextNotesFilename") },
    };
    // Choosers without an entry, such as the sound or clock file, leave their field unnamed, so
    // findChild in accept cannot reach them by name.
    if (namedBoxes.contains(int(chooser)))
        field->setObjectName(namedBoxes.value(int(chooser)));
    return field;
}

OptionsForm::OptionsForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Optionen"));
    // CustomizeWindowHint switches off the title bar's default set of buttons, so that only the
    // title and the close button named here are asked for.
    setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dialog may be opened without a parent window; it then keeps the application's default
    // icon.
    if (parent)
        setWindowIcon(parent->windowIcon());

    // The pages are built before anything is filled in, because each build function creates the
    // controls that setValues and values() use through member pointers without testing them for
    // null.
    m_tabs = new QTabWidget;
    m_tabs->addTab(buildGeneral(), QStringLiteral("Allgemein"));
    m_tabs->addTab(buildDisplay(), QStringLiteral("Anzeige"));
    m_tabs->addTab(buildAstro(), QStringLiteral("Astronomisches"));
    m_tabs->addTab(buildMisc(), QStringLiteral("Diverses"));
    m_tabs->addTab(buildAddresses(), QStringLiteral("Adressen"));
    m_tabs->addTab(buildFormatting(), QStringLiteral("Formatierung"));
    m_tabs->addTab(buildDiary(), QStringLiteral("Tagebuch"));
    m_tabs->addTab(buildIcons(), QStringLiteral("Icons"));

    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    // OK goes through the form's own accept, which can decline to close; Cancel goes to reject and
    // leaves the settings unwritten.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsForm::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, ok);

    // Must stay behind the page building: it writes to controls of all eight tabs. It also fills
    // m_kept, which the colour buttons and values() rely on.
    setValues(loadOptionsValues());
}

// Builds the page of start files and start behaviour. Its five file boxes are locked, so their
// paths come from the settings or a chooser and are never typed.
QWidget *OptionsForm::buildGeneral()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_textDefaultFilename
        = fileRow(grid, 0, QStringLiteral("Kalenderdatei:"), OptionsFileChooser::StartupFile, true);
    m_textAddressFileName
        = fileRow(grid, 1, QStringLiteral("Adressdatei:"), OptionsFileChooser::AddressFile, true);
    m_textDiaryFilename
        = fileRow(grid, 2, QStringLiteral("Tagebuchdatei:"), OptionsFileChooser::Diary, true);
    m_textNotesFilename
        = fileRow(grid, 3, QStringLiteral("Notizdatei:"), OptionsFileChooser::Notes, true);
    m_textHolidays
        = fileRow(grid, 4, QStringLiteral("Feiertage:"), OptionsFileChooser::Holidays, true);

    m_checkChangeDefault = check(QStringLiteral("Startdateien bei \"Datei öffnen\" ändern"));
    m_checkAutomaticStartup = check(QStringLiteral("Corvessa ZT beim Anmelden starten"));
    m_checkStartMinimize = check(QStringLiteral("Minimieren falls Restart am gleichen Tag"));
    m_checkEventMinimize
        = check(QStringLiteral("Minimieren falls kein Ereignis (Immerwährendes zählt nicht)"));
    m_checkBirthdayAsAddress = check(QStringLiteral("Geburtstage als Adress-Datensatz anlegen"));
    m_checkNoSplash = check(QStringLiteral("Begrüßungsbox aussschalten"));
    m_checkEndCorvessa
        = check(QStringLiteral("\"Stand by\"-Button statt \"Beenden\"-Button im Hauptfenster"));
    m_checkMinimize = check(
        QStringLiteral("Minimieren des Hauptfensters verschiebt Corvessa in den Infobereich"));
    m_checkSystemClose = check(QStringLiteral("Schließen des Hauptfensters über System > "
                                              "Schließen verschiebt Corvessa in den Infobereich"));
    // clicked is sent for the user's clicks but not for setChecked, which is why setValues calls
    // the same handler itself after filling the box.
    connect(m_checkAutomaticStartup, &QCheckBox::clicked, this,
        &OptionsForm::CheckAutomaticStartup_Click);

    auto *boxes = new QVBoxLayout;
    boxes->addWidget(m_checkChangeDefault);
    boxes->addWidget(m_checkAutomaticStartup);
    // These two are indented because they depend on the autostart box above them:
    // CheckAutomaticStartup_Click greys them out while it is not ticked.
    for (QCheckBox *indented : { m_checkStartMinimize, m_checkEventMinimize }) {
        auto *row = new QHBoxLayout;
        row->addSpacing(24);
        row->addWidget(indented);
        boxes->addLayout(row);
    }
    for (QCheckBox *box : { m_checkBirthdayAsAddress, m_checkNoSplash, m_checkEndCorvessa,
             m_checkMinimize, m_checkSystemClose })
        boxes->addWidget(box);
    boxes->addStretch();
    // Row 5 follows the five file rows 0 to 4; the boxes span the label, field and button columns.
    grid->addLayout(boxes, 5, 0, 1, 3);
    return page;
}

QWidget *OptionsForm::buildDisplay()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    auto *start = new QGroupBox(QStringLiteral("Starten mit:"));
    auto *startLayout = new QGridLayout(start);
    const QStringList captions { QStringLiteral("Standardansicht"), QStringLiteral("Wochenansicht"),
        QStringLiteral("Monatsansicht (Liste)"), QStringLiteral("Listenansicht"),
        QStringLiteral("Tagesansicht"), QStringLiteral("Monatsansicht (Kalender)"),
        QStringLiteral("Notizen"), QStringLiteral("Tagebuch") };
    // The group makes the eight buttons exclude one another. setValues reaches it through each
    // button's group() without a null test, so every start-view button has to be added to it.
    auto *startGroup = new QButtonGroup(this);
    // The position in the captions is the button's number in OptionDisplay, so captions cannot be
    // reordered on their own. The grid fills downwards, four to a column: button 5, the calendar
    // month view, lands in row 1, column 1.
    for (int i = 0; i < 8; ++i) {
        m_optionDisplay[size_t(i)] = new QRadioButton(captions.at(i));
        startGroup->addButton(m_optionDisplay[size_t(i)], i);
        startLayout->addWidget(m_optionDisplay[size_t(i)], i % 4, i / 4);
    }
    grid->addWidget(start, 0, 0, 1, 2);

    auto *week = new QGroupBox(QStringLiteral("Wochen/ Monats/ Listenansicht:"));
    auto *weekLayout = new QVBoxLayout(week);
    // These two have no button group. Radio buttons of one parent exclude each other by default,
    // and setValues depends on that: it only ticks the wanted one.
    m_optionWeekDisplay[0]
        = new QRadioButton(QStringLiteral("Langfassung für Ereignisse verwenden"));
    m_optionWeekDisplay[1]
        = new QRadioButton(QStringLiteral("Kurzfassung für Ereignisse verwenden"));
    weekLayout->addWidget(m_optionWeekDisplay[0]);
    weekLayout->addWidget(m_optionWeekDisplay[1]);
    grid->addWidget(week, 1, 0, 1, 2);

    auto *day = new QHBoxLayout;
    m_comboDayStart = new QComboBox;
    m_comboDayEnd = new QComboBox;
    m_comboDayEnd->setObjectName(QStringLiteral("ComboDayEnd"));
    // Attaches the accepted range and the message to the box itself, so that the handler below
    // takes its wording from there and does not repeat it.
    platform::setBoxReading(m_comboDayEnd,
        { platform::Takes::Time, 0, 23, false, QStringLiteral("Tagesansicht"),
            QStringLiteral(
                "Bitte eine volle Stunde von 0 bis 23 eingeben, zum Beispiel 20 oder 20:00.") });
    platform::setEditableAsTyped(m_comboDayEnd);
    // Judges the typed end by typedHour, the same reading values() uses, so a text taken here is
    // also the hour that OK sees. "20" and "20:00" pass; "25" brings the message, puts the user
    // back in the box and answers false.
    platform::setTypedTaking(m_comboDayEnd, [this] {
        if (typedHour(m_comboDayEnd->currentText()))
            return true;
        const platform::BoxReading reading = *platform::boxReading(m_comboDayEnd);
        ui::MsgBox(reading.message, ui::Buttons::Ok, ui::Icon::Exclamation, reading.title);
        platform::backToField(m_comboDayEnd->lineEdit());
        return false;
    });
    // Return leaves a typed hour in the box, as Tab does, instead of adding it to the list.
    m_comboDayEnd->setInsertPolicy(QComboBox::NoInsert);
    // Both lists hold the same hours from "00:00" on, so a list position is the hour itself:
    // position 20 is "20:00". values() relies on this when it stores a typed hour as a position.
    m_comboDayStart->addItems(hourEntries());
    m_comboDayEnd->addItems(hourEntries());
    day->addWidget(new QLabel(QStringLiteral("Tagesansicht:")));
    day->addWidget(new QLabel(QStringLiteral("Start:")));
    day->addWidget(m_comboDayStart);
    day->addWidget(new QLabel(QStringLiteral("Ende:")));
    day->addWidget(m_comboDayEnd);
    day->addStretch();
    grid->addLayout(day, 2, 0, 1, 2);

    m_checkShowOldEvents = check(QStringLiteral("Abgelaufene Termine beim Start anzeigen"));
    m_checkDisableTooltips
        = check(QStringLiteral("Tooltips für ' Zum Bearbeiten...' in den Anzeigen ausschalten"));
    m_checkShowDayInTaskbar = check(QStringLiteral("Tag im Taskbar Anzeigen"));
    m_checkShowEventsInTaskbar = check(QStringLiteral("Nächstes Ereignis im Taskbar anzeigen"));
    m_checkShowWholeDayInTaskbar = check(QStringLiteral("Ganzen Tag als Tooltip im Taskbar "));
    m_checkAlarmbehaviour
        = check(QStringLiteral("Fällige Ereignisse im separaten Fenster anzeigen"));
    // Continues below the three rows used above. After the loop row is one past the last box, and
    // that empty row takes the spare height so that the controls stay together at the top.
    int row = 3;
    for (QCheckBox *box : { m_checkShowOldEvents, m_checkDisableTooltips, m_checkShowDayInTaskbar,
             m_checkShowEventsInTaskbar, m_checkShowWholeDayInTaskbar, m_checkAlarmbehaviour })
        grid->addWidget(box, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    return page;
}

// Builds the page for the place used in the astronomical calculations. Choosing a place fills the
// boxes below it, which can still be changed by hand before OK.
QWidget *OptionsForm::buildAstro()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_comboLocation = platform::textBox(new QComboBox);
    platform::setEditableAsTyped(m_comboLocation);
    m_comboLocation->setToolTip(
        QStringLiteral("Gibt den Ort an der für Berechnungen im Anzeigefenster benutzt wird"));
    // activated is sent when the user picks an entry, not when code changes the position. Filling
    // the list in setValues therefore does not overwrite the loaded coordinates with those of a
    // listed place.
    connect(m_comboLocation, qOverload<int>(&QComboBox::activated), this,
        &OptionsForm::ComboLocation_Click);
    grid->addWidget(new QLabel(QStringLiteral("Ort:")), 0, 0);
    grid->addWidget(m_comboLocation, 0, 1, 1, 7);

    // Both coordinate rows are built alike; the boxes are returned through references to the
    // member pointers, which are unset until this has run.
    auto coordinates = [&](int row, const QString &label, QLineEdit *&deg, QLineEdit *&min,
                           QLineEdit *&sec, QLineEdit *&dir) {
        grid->addWidget(new QLabel(label), row, 0);
        // The row number decides which range of degrees applies. Moving the latitude to another
        // row means changing this test as well, or it would be checked as a longitude.
        const bool latitude = row == 2;
        const QString wrong = coordinateMessage(latitude);
        deg = numberBox(
            new QLineEdit, latitude ? LatitudeDegrees : LongitudeDegrees, {}, Fractions::No, wrong);
        // Minutes and seconds of arc share one range, since both count up to the next larger unit
        // in sixtieths.
        min = numberBox(new QLineEdit, ArcMinutes, {}, Fractions::No, wrong);
        sec = numberBox(new QLineEdit, ArcMinutes, {}, Fractions::No, wrong);
        dir = platform::textBox(new QLineEdit);
        int column = 1;
        // Each turn uses two columns, one for the box and one for its unit, so the three boxes
        // stand in columns 1, 3 and 5 and the direction follows in column 7. The degree sign is
        // not ASCII, hence fromUtf8 below.
        for (auto [field, unit] :
            { std::pair { deg, "°" }, std::pair { min, "'" }, std::pair { sec, "''" } }) {
            field->setMaximumWidth(60);
            grid->addWidget(field, row, column++);
            grid->addWidget(new QLabel(QString::fromUtf8(unit)), row, column++);
        }
        dir->setMaximumWidth(40);
        grid->addWidget(dir, row, column);
    };
    coordinates(1, QStringLiteral("Längengrad:"), m_textLongDeg, m_textLongMin, m_textLongSec,
        m_textLongDir);
    coordinates(
        2, QStringLiteral("Breitengrad:"), m_textLatDeg, m_textLatMin, m_textLatSec, m_textLatDir);
    // Fractions are allowed here because some time zones differ from GMT by a part of an hour, for
    // example 5.5 hours.
    m_textDiffGMT = numberBox(
        new QLineEdit, GMTDifferenceHours, QStringLiteral("Unterschied zur GMT"), Fractions::Yes);
    m_textNN = numberBox(new QLineEdit, HeightMetres, QStringLiteral("Höhe über NN"));
    // The names by which OK's checks point at a box.
    for (auto [box, name] :
        { std::pair { m_textLongDeg, "TextLongDeg" }, std::pair { m_textLongMin, "TextLongMin" },
            std::pair { m_textLongSec, "TextLongSec" }, std::pair { m_textLatDeg, "TextLatDeg" },
            std::pair { m_textLatMin, "TextLatMin" }, std::pair { m_textLatSec, "TextLatSec" },
            std::pair { m_textDiffGMT, "TextDiffGMT" }, std::pair { m_textNN, "TextNN" } })
        box->setObjectName(QLatin1String(name));
    grid->addWidget(new QLabel(QStringLiteral("Unterschied zur GMT:")), 3, 0);
    grid->addWidget(m_textDiffGMT, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Höhe über NN:")), 4, 0);
    grid->addWidget(m_textNN, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("m")), 4, 2);

    auto *moon = new QGroupBox(QStringLiteral("Mondgrafiken:"));
    auto *moonLayout = new QHBoxLayout(moon);
    // The buttons count from 0 and the captions and picture folders from 1: button 0 is "Set 1"
    // and shows a picture from set1. A picture that cannot be loaded gives an empty label and
    // leaves the choice usable.
    for (int set = 0; set < 2; ++set) {
        m_moonOption[size_t(set)] = new QRadioButton(QStringLiteral("Set %1").arg(set + 1));
        auto *picture = new QLabel;
        picture->setPixmap(QPixmap(QStringLiteral("%1/graphics/moon/set%2/moon-10.gif")
                                       .arg(platform::programFolder())
                                       .arg(set + 1)));
        moonLayout->addWidget(m_moonOption[size_t(set)]);
        moonLayout->addWidget(picture);
    }
    grid->addWidget(moon, 5, 0, 1, 8);
    grid->setRowStretch(6, 1);
    return page;
}

// Builds the page of mixed settings. Unlike the start files, the sound, clock and background files
// here may be typed as well as chosen.
QWidget *OptionsForm::buildMisc()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    const QString warning = QStringLiteral(
        "ACHTUNG! Nur en Datumsformat auswählen, dass mit den Datumseinstellungen kompatibel "
        "ist. yyyy-mm-dd passt immer");
    // Makes a caption and, on request, hangs the warning on it as a tooltip, so the text exists
    // once for all the rows that show it.
    auto label = [&](const QString &text, bool warn = false) {
        auto *l = new QLabel(text);
        if (warn)
            l->setToolTip(warning);
        return l;
    };
    m_checkInternationalDate = check(
        QStringLiteral("Internationales Datumsformat benutzen (jjjj-mm-dd, z.B. 2004-11-23)"));
    grid->addWidget(label(QStringLiteral("Datumsformat:"), true), 0, 0);
    grid->addWidget(m_checkInternationalDate, 0, 1, 1, 3);

    m_textSoundFile
        = fileRow(grid, 1, QStringLiteral("Sound-Datei:"), OptionsFileChooser::Sound, false);
    auto *soundTestButton = new QPushButton(QStringLiteral("Test"));
    // Plays what stands in the box at that moment, so a file can be tried before OK stores it.
    connect(soundTestButton, &QPushButton::clicked, this,
        [this] { soundTest(m_textSoundFile->text(), soundPlayer()); });
    m_checkPlaySound = check(QStringLiteral("aktiviert"));
    grid->addWidget(soundTestButton, 1, 3);
    grid->addWidget(m_checkPlaySound, 1, 4);

    m_checkHolidays = check(QStringLiteral("automatisch in den Ansichten anzeigen"));
    grid->addWidget(label(QStringLiteral("Feiertage:")), 2, 0);
    grid->addWidget(m_checkHolidays, 2, 1, 1, 3);

    // Given an object name, like the duration below, because checkOptionsValues can refuse its
    // content and accept then looks the box up by that name.
    m_textDefaultDaysBefore
        = numberBox(new QLineEdit, LeadDays, QStringLiteral("Standard Vorlauf (Tage)"));
    m_textDefaultDaysBefore->setObjectName(QStringLiteral("TextDefaultDaysBefore"));
    grid->addWidget(label(QStringLiteral("Standard Vorlauf (Tage):"), true), 3, 0);
    grid->addWidget(m_textDefaultDaysBefore, 3, 1);

    m_textWatch
        = fileRow(grid, 4, QStringLiteral("Grafik für Uhr:"), OptionsFileChooser::Clock, false);

    m_textDefaultDuration
        = numberBox(new QLineEdit, AppointmentMinutes, QStringLiteral("Standard Termin Dauer"));
    m_textDefaultDuration->setObjectName(QStringLiteral("TextDefaultDuration"));
    grid->addWidget(label(QStringLiteral("Standard Termin Dauer:"), true), 5, 0);
    grid->addWidget(m_textDefaultDuration, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("Minuten")), 5, 2);

    m_checkShowWeekNumbers = check(QStringLiteral("im Navigationskalender anzeigen"));
    grid->addWidget(label(QStringLiteral("Wochennummern")), 6, 0);
    grid->addWidget(m_checkShowWeekNumbers, 6, 1, 1, 3);

    m_textNavigationColor = colorField();
    auto *navigationColor = new QPushButton(QStringLiteral("..."));
    navigationColor->setFixedWidth(32);
    // The setting is read inside the handler, at the click. The picked colour goes into m_kept
    // through the member pointer and reaches the setting only with OK.
    connect(navigationColor, &QPushButton::clicked, this,
        [this] { chooseColor(&OptionsValues::TextNavigationColor, SettingNavigationColor); });
    m_textNavigationFontSize
        = numberBox(new QLineEdit, NavigationFontPoints, QStringLiteral("Navigationskalender"));
    m_textNavigationFontSize->setObjectName(QStringLiteral("TextNavigationFontSize"));
    m_textNavigationFontSize->setMaximumWidth(60);
    grid->addWidget(label(QStringLiteral("Navigationskalender:")), 7, 0);
    auto *navigation = new QHBoxLayout;
    navigation->addWidget(m_textNavigationColor);
    navigation->addWidget(navigationColor);
    navigation->addWidget(new QLabel(QStringLiteral("Schriftgröße")));
    navigation->addWidget(m_textNavigationFontSize);
    navigation->addStretch();
    grid->addLayout(navigation, 7, 1, 1, 4);

    m_textBackgroundGraphic
        = fileRow(grid, 8, QStringLiteral("Hintergrundbild für Standardansicht:"),
            OptionsFileChooser::BackgroundGraphic, false);
    grid->setRowStretch(9, 1);
    return page;
}

// Builds the address page with a running row number: it is advanced in the last call for a row, so
// the label, field and button before it share the same row. A widget added to a row belongs before
// that call.
QWidget *OptionsForm::buildAddresses()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (int i = 0; i < 4; ++i) {
        m_textCustomLabel[size_t(i)] = platform::textBox(new QLineEdit);
        grid->addWidget(new QLabel(QStringLiteral("Benutzerfeld %1:").arg(i + 1)), row, 0);
        grid->addWidget(m_textCustomLabel[size_t(i)], row++, 1, 1, 2);
    }
    auto *categories = new QPushButton(QStringLiteral("bearbeiten"));
    connect(categories, &QPushButton::clicked, this, &OptionsForm::ButtonCategories_Click);
    grid->addWidget(new QLabel(QStringLiteral("Kategorien:")), row, 0);
    grid->addWidget(categories, row++, 1, Qt::AlignLeft);

    // The picture folder: a folder field with the system's folder dialog.
    m_dir1 = platform::textBox(new QLineEdit);
    auto *folder = new QPushButton(QStringLiteral("..."));
    folder->setFixedWidth(32);
    // Starts in the folder typed so far if it exists, otherwise in the program folder. Cancelling
    // returns an empty text, and the box then keeps what it holds.
    connect(folder, &QPushButton::clicked, this, [this] {
        const QString start
            = QFileInfo(m_dir1->text()).isDir() ? m_dir1->text() : platform::programFolder();
        const QString chosen
            = QFileDialog::getExistingDirectory(this, QStringLiteral("Bilderverzeichnis:"), start);
        if (!chosen.isEmpty())
            m_dir1->setText(chosen);
    });
    grid->addWidget(new QLabel(QStringLiteral("Bilderverzeichnis:")), row, 0);
    grid->addWidget(m_dir1, row, 1);
    grid->addWidget(folder, row++, 2);

    m_textAddressToEventCategory = platform::textBox(new QLineEdit);
    grid->addWidget(new QLabel(QStringLiteral("Kategorie für Geburtage:")), row, 0);
    grid->addWidget(m_textAddressToEventCategory, row++, 1, 1, 2);
    m_textAddressCSS = fileRow(grid, row++, QStringLiteral("CSS Datei für Adresslisten:"),
        OptionsFileChooser::AddressCSS, false);
    m_checkGroupByCompany = check(QStringLiteral("Adressen nach Firmen gruppieren"));
    m_checkUsePrimaryNumber
        = check(QStringLiteral("In Telefonliste nur die ausgewählte Nummer anzeigen"));
    grid->addWidget(m_checkGroupByCompany, row++, 0, 1, 3);
    grid->addWidget(m_checkUsePrimaryNumber, row++, 0, 1, 3);
    m_textEmailSubject = platform::textBox(new QLineEdit);
    grid->addWidget(new QLabel(QStringLiteral("Betreff für Geburtstagsemail:")), row, 0);
    grid->addWidget(m_textEmailSubject, row++, 1, 1, 2);
    // The editor works with plain line feeds; setValues and values() convert from and to the CR LF
    // of OptionsValues.
    m_textEmailText = new QPlainTextEdit;
    m_textEmailText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *hints = new QLabel(QStringLiteral("Text für Geburtstagsemail:\n<vorname> wird durch "
                                            "Vornamen ersetzt\n<nachame> wird durch Nachnamen "
                                            "ersetzt"));
    // Plain text is forced because the placeholders in angle brackets look like tags, and a label
    // that took the text for rich text would swallow them.
    hints->setTextFormat(Qt::PlainText);
    grid->addWidget(hints, row, 0, Qt::AlignTop);
    grid->addWidget(m_textEmailText, row++, 1, 1, 2);
    return page;
}

QWidget *OptionsForm::buildFormatting()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The family can be changed only by the font dialog, while the size next to it can also be
    // typed. chooseFont fills both.
    m_textFont = new QLineEdit;
    m_textFont->setReadOnly(true);
    auto *font = new QPushButton(QStringLiteral("..."));
    font->setFixedWidth(32);
    connect(font, &QPushButton::clicked, this, &OptionsForm::chooseFont);
    m_textFontSize
        = numberBox(new QLineEdit, PageFontPoints, QStringLiteral("Schriftart"), Fractions::Yes);
    m_textFontSize->setObjectName(QStringLiteral("TextFontSize"));
    m_textFontSize->setMaximumWidth(60);
    auto *fontRow = new QHBoxLayout;
    fontRow->addWidget(m_textFont);
    fontRow->addWidget(font);
    fontRow->addWidget(m_textFontSize);
    fontRow->addWidget(new QLabel(QStringLiteral("pt")));
    grid->addWidget(new QLabel(QStringLiteral("Schriftart:")), 0, 0);
    grid->addLayout(fontRow, 0, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("Farben für Tabellenzellen:")), 1, 0, 1, 4);
    // Ties together what one colour row needs: where to keep its sample field, which two members
    // of OptionsValues hold the picked colours, and which two settings the colour dialog starts
    // from. The settings are held as pointers so that their value is read at the click.
    struct ColorRow
    {
        const char *caption;
        QLineEdit **field;
        qint32 OptionsValues::*back;
        qint32 OptionsValues::*text;
        qint32 *storedBack;
        qint32 *storedText;
    };
    const ColorRow rows[] = {
        { "Wochentage", &m_textColorWeekday, &OptionsValues::ColorWeekdayBack,
            &OptionsValues::ColorWeekdayText, &SettingColorWeekdayBack, &SettingColorWeekdayText },
        { "Wochenende/Feiertage", &m_textColorWeekendday, &OptionsValues::ColorWeekenddayBack,
            &OptionsValues::ColorWeekenddayText, &SettingColorWeekenddayBack,
            &SettingColorWeekenddayText },
        { "aktueller Tag", &m_textColorSelectedday, &OptionsValues::ColorSelecteddayBack,
            &OptionsValues::ColorSelecteddayText, &SettingColorSelecteddayBack,
            &SettingColorSelecteddayText },
        { "spezielle Tage", &m_textColorSpecialEvent, &OptionsValues::ColorSpecialEvent,
            &OptionsValues::ColorSpecialEventText, &SettingColorSpecialEvent,
            &SettingColorSpecialEventText },
    };
    int row = 2;
    for (const ColorRow &r : rows) {
        *r.field = colorField(QStringLiteral("Text"));
        auto *back = new QPushButton(QStringLiteral("Hintergrund"));
        auto *text = new QPushButton(QStringLiteral("Text"));
        // r is captured by value because the table and the loop variable are gone when the button
        // is clicked. The copied pointers stay good: they lead to the settings themselves, not
        // into the table.
        connect(
            back, &QPushButton::clicked, this, [this, r] { chooseColor(r.back, *r.storedBack); });
        connect(
            text, &QPushButton::clicked, this, [this, r] { chooseColor(r.text, *r.storedText); });
        // The two buttons of a colour alike, not as wide as the year box below them.
        const int width = std::max(back->sizeHint().width(), text->sizeHint().width());
        back->setFixedWidth(width);
        text->setFixedWidth(width);
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption)), row, 0);
        grid->addWidget(*r.field, row, 1);
        grid->addWidget(back, row, 2);
        grid->addWidget(text, row++, 3, Qt::AlignLeft);
    }

    auto *styles = new QGroupBox;
    auto *styleGrid = new QGridLayout(styles);
    m_textClassicCSS = fileRow(
        styleGrid, 0, QStringLiteral("Standardanzeige:"), OptionsFileChooser::ClassicCSS, false);
    m_textListCSS = fileRow(
        styleGrid, 1, QStringLiteral("Listenanzeige:"), OptionsFileChooser::ListCSS, false);
    m_textDayCSS
        = fileRow(styleGrid, 2, QStringLiteral("Tagesansicht:"), OptionsFileChooser::DayCSS, false);
    m_textWeekCSS = fileRow(
        styleGrid, 3, QStringLiteral("Wochenanzeige:"), OptionsFileChooser::WeekCSS, false);
    m_textMonthCSS = fileRow(
        styleGrid, 4, QStringLiteral("Monatsanzeige:"), OptionsFileChooser::MonthCSS, false);
    m_textYearCSS = fileRow(
        styleGrid, 5, QStringLiteral("Jahresanzeige:"), OptionsFileChooser::YearCSS, false);
    // The four colour rows took rows 2 to 5, so this is row 6. The style sheets use columns 0 to 2
    // and the year box goes beside them in column 3 of the same row.
    grid->addWidget(styles, row, 0, 1, 3);

    auto *year = new QGroupBox(QStringLiteral("Jahresansicht"));
    auto *yearLayout = new QGridLayout(year);
    m_textHTMLYearFontSize
        = numberBox(new QLineEdit, PageFontPoints, QStringLiteral("Jahresansicht"), Fractions::Yes);
    m_textHTMLYearFontSize->setObjectName(QStringLiteral("TextHTMLYearFontSize"));
    m_textHTMLYearFontSize->setMaximumWidth(60);
    m_checkYearDaystrings = check(QStringLiteral("Wochentage"));
    m_checkYearWeeks = check(QStringLiteral("Wochenummern"));
    yearLayout->addWidget(new QLabel(QStringLiteral("Schriftgr.")), 0, 0);
    yearLayout->addWidget(m_textHTMLYearFontSize, 0, 1);
    yearLayout->addWidget(new QLabel(QStringLiteral("pt")), 0, 2);
    yearLayout->addWidget(m_checkYearDaystrings, 1, 0, 1, 3);
    yearLayout->addWidget(m_checkYearWeeks, 2, 0, 1, 3);
    grid->addWidget(year, row, 3, Qt::AlignTop);
    return page;
}

// Builds the diary page. Its style sheet row goes through fileRow like the others, so it gets the
// same chooser, the same refusal of data files and a name for OK to find.
QWidget *OptionsForm::buildDiary()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    m_textDiaryTitle = platform::textBox(new QLineEdit);
    grid->addWidget(new QLabel(QStringLiteral("Tagebuchtitel:")), 0, 0);
    grid->addWidget(m_textDiaryTitle, 0, 1, 1, 2);
    m_textDiaryCSS
        = fileRow(grid, 1, QStringLiteral("Tagebuch CSS:"), OptionsFileChooser::DiaryCSS, false);
    m_checkForceDiaryPassword = check(QStringLiteral("Passwort beim Aufruf aus Standby abfragen"));
    m_checkShowCalendarAfterEdit
        = check(QStringLiteral("Nach dem Bearbeiten Kalender statt Tagebuch anzeigen"));
    grid->addWidget(m_checkForceDiaryPassword, 2, 0, 1, 3);
    grid->addWidget(m_checkShowCalendarAfterEdit, 3, 0, 1, 3);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget *OptionsForm::buildIcons()
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The list is not editable, so its position is all that is kept: 0 for the flat set, 1 for the
    // classic one, -1 for none.
    m_comboIconSet = new QComboBox;
    m_comboIconSet->addItems({ QStringLiteral("Flat style"), QStringLiteral("Classic style") });
    grid->addWidget(new QLabel(QStringLiteral("Icon Set:")), 0, 0);
    grid->addWidget(m_comboIconSet, 0, 1);
    // The order is fixed by CheckIcon: caption i belongs to element i, for example 13 to "Neues
    // Ereignis". The separators count as entries of their own, so a caption moved or left out
    // would attach the following ticks to other icons.
    const char *const captions[21] = { "Zurück", "Vor", "Standardansicht", "Listenansicht",
        "Tagesansicht", "Wochensansicht", "Monatsansicht", "Jahresansicht", "Trennstrich",
        "Adressen anzeigen", "Tagebuch anzeigen", "Notizen anzeigen", "Trennstrich",
        "Neues Ereignis", "Neue Adresse", "Neuer Tagebucheintrag", "Neue Notiz", "Trennstrich",
        "Listen anzeigen", "Suchen", "Drucken" };
    // Nine boxes to a column, starting in row 1 below the icon set. Box 13 is placed in row 5,
    // column 1; the last one, 20, in row 3, column 2.
    for (int i = 0; i < 21; ++i) {
        m_checkIcon[size_t(i)] = check(QString::fromUtf8(captions[i]));
        grid->addWidget(m_checkIcon[size_t(i)], 1 + i % 9, i / 9);
    }
    m_checkShowTimer = check(QStringLiteral("Wecker anzeigen"));
    // Takes the first free place below the last icon box; a further icon would collide with it.
    grid->addWidget(m_checkShowTimer, 4, 2);
    grid->setRowStretch(10, 1);
    return page;
}

// Writes a whole record into the controls and replaces what the user has typed. It is meant for
// filling the dialog; the choosers write single boxes so that other input stays as typed.
void OptionsForm::setValues(const OptionsValues &v)
{
    // Kept whole because the colours and the list of places are not read back from controls.
    // values() starts from this copy, and showColors below paints from it.
    m_kept = v;
    m_textDefaultFilename->setText(v.TextDefaultFilename);
    m_textAddressFileName->setText(v.TextAddressFileName);
    m_textDiaryFilename->setText(v.TextDiaryFilename);
    m_textNotesFilename->setText(v.TextNotesFilename);
    m_textHolidays->setText(v.TextHolidays);
    m_checkChangeDefault->setChecked(v.CheckChangeDefaultFilenameOnOpen);
    m_checkAutomaticStartup->setChecked(v.CheckAutomaticStartup);
    m_checkStartMinimize->setChecked(v.CheckStartMinimize);
    m_checkEventMinimize->setChecked(v.CheckEventMinimize);
    // setChecked sends no clicked signal, so the two dependent boxes have to be brought into line
    // here.
    CheckAutomaticStartup_Click();
    setCheck(m_checkBirthdayAsAddress, v.CheckBirthdayAsAddress);
    setCheck(m_checkNoSplash, v.CheckNoSplash);
    m_checkEndCorvessa->setChecked(v.CheckEndCorvessa);
    setCheck(m_checkMinimize, v.CheckMinimize);
    setCheck(m_checkSystemClose, v.CheckSystemClose);

    // An exclusive group does not let its ticked button be switched off, so exclusion is lifted
    // around each change. That way -1 can leave all eight off, and a value of 5 leaves just button
    // 5 on.
    for (size_t i = 0; i < m_optionDisplay.size(); ++i) {
        m_optionDisplay[i]->group()->setExclusive(false);
        m_optionDisplay[i]->setChecked(int(i) == v.OptionDisplay);
        m_optionDisplay[i]->group()->setExclusive(true);
    }
    // Any value other than 0 selects the short version, which keeps the index inside the array of
    // two.
    m_optionWeekDisplay[size_t(v.OptionWeekDisplay == 0 ? 0 : 1)]->setChecked(true);
    m_comboDayStart->setCurrentIndex(v.ComboDayStart);
    m_comboDayEnd->setCurrentIndex(v.ComboDayEnd);
    // Position -1 means no end hour. The text is emptied too, so that no earlier hour stays in the
    // box for values() to read.
    if (v.ComboDayEnd < 0)
        m_comboDayEnd->setEditText(QString());
    setCheck(m_checkShowOldEvents, v.CheckShowOldEvents);
    m_checkDisableTooltips->setChecked(v.CheckDisableTooltips);
    setCheck(m_checkShowDayInTaskbar, v.CheckShowDayInTaskbar);
    setCheck(m_checkShowEventsInTaskbar, v.CheckShowEventsInTaskbar);
    setCheck(m_checkShowWholeDayInTaskbar, v.CheckShowWholeDayInTaskbar);
    m_checkAlarmbehaviour->setChecked(v.CheckAlarmbehaviour);

    // Cleared first so that filling the form again does not list the places twice. Adding entries
    // to an empty list selects the first one and shows its name, so showPlace has to come
    // afterwards to put the loaded place there.
    m_comboLocation->clear();
    m_comboLocation->addItems(v.ComboLocationEntries);
    showPlace(v);
    // Only 1 picks the second set; any other value falls back to the first and stays within the
    // two buttons.
    m_moonOption[size_t(v.MoonOption == 1 ? 1 : 0)]->setChecked(true);

    m_checkInternationalDate->setChecked(v.CheckUseInternationalDateFormat);
    m_textSoundFile->setText(v.TextSoundFile);
    setCheck(m_checkPlaySound, v.CheckPlaySound);
    setCheck(m_checkHolidays, v.CheckHolidays);
    m_textDefaultDaysBefore->setText(v.TextDefaultDaysBefore);
    m_textWatch->setText(v.TextWatch);
    m_textDefaultDuration->setText(v.TextDefaultDuration);
    setCheck(m_checkShowWeekNumbers, v.CheckShowWeekNumbers);
    m_textNavigationFontSize->setText(v.TextNavigationFontSize);
    m_textBackgroundGraphic->setText(v.TextBackgroundGraphic);

    for (size_t i = 0; i < 4; ++i)
        m_textCustomLabel[i]->setText(v.TextCustomLabel[i]);
    m_dir1->setText(v.Dir1);
    m_textAddressToEventCategory->setText(v.TextAddressToEventCategory);
    m_textAddressCSS->setText(v.TextAddressCSS);
    setCheck(m_checkGroupByCompany, v.CheckGroupByCompany);
    m_checkUsePrimaryNumber->setChecked(v.CheckUsePrimaryNumber);
    m_textEmailSubject->setText(v.TextEmailSubject);
    // replace changes the text in place, so it works on a copy and the record passed in stays as
    // it was.
    QString mail = v.TextEmailText;
    m_textEmailText->setPlainText(mail.replace(QLatin1String("\r\n"), QLatin1String("\n")));

    m_textFont->setText(v.TextFont);
    m_textFontSize->setText(v.TextFontSize);
    m_textClassicCSS->setText(v.TextClassicCSS);
    m_textListCSS->setText(v.TextListCSS);
    m_textDayCSS->setText(v.TextDayCSS);
    m_textWeekCSS->setText(v.TextWeekCSS);
    m_textMonthCSS->setText(v.TextMonthCSS);
    m_textYearCSS->setText(v.TextYearCSS);
    m_textHTMLYearFontSize->setText(v.TextHTMLYearFontSize);
    setCheck(m_checkYearDaystrings, v.CheckYearDaystrings);
    setCheck(m_checkYearWeeks, v.CheckYearWeeks);

    m_textDiaryTitle->setText(v.TextDiaryTitle);
    m_textDiaryCSS->setText(v.TextDiaryCSS);
    setCheck(m_checkForceDiaryPassword, v.CheckForceDiaryPassword);
    setCheck(m_checkShowCalendarAfterEdit, v.CheckShowCalendarAfterEdit);

    m_comboIconSet->setCurrentIndex(v.ComboIconSet);
    setCheck(m_checkShowTimer, v.CheckShowTimer);
    for (size_t i = 0; i < m_checkIcon.size(); ++i)
        setCheck(m_checkIcon[i], v.CheckIcon[i]);
    // Paints from m_kept, which was set at the top, and not from v or from any box.
    showColors();
}

// Takes the state of the controls as it stands, without checking it; numbers remain the typed
// text. Starting from m_kept carries over the colours, which are missing from the assignments
// below.
OptionsValues OptionsForm::values() const
{
    OptionsValues v = m_kept;
    v.TextDefaultFilename = m_textDefaultFilename->text();
    v.TextAddressFileName = m_textAddressFileName->text();
    v.TextDiaryFilename = m_textDiaryFilename->text();
    v.TextNotesFilename = m_textNotesFilename->text();
    v.TextHolidays = m_textHolidays->text();
    v.CheckChangeDefaultFilenameOnOpen = m_checkChangeDefault->isChecked();
    v.CheckAutomaticStartup = m_checkAutomaticStartup->isChecked();
    // The two minimise boxes are read even while greyed out, so their ticks outlast switching
    // autostart off and on again.
    v.CheckStartMinimize = m_checkStartMinimize->isChecked();
    v.CheckEventMinimize = m_checkEventMinimize->isChecked();
    v.CheckBirthdayAsAddress = checkState(m_checkBirthdayAsAddress);
    v.CheckNoSplash = checkState(m_checkNoSplash);
    v.CheckEndCorvessa = m_checkEndCorvessa->isChecked();
    v.CheckMinimize = checkState(m_checkMinimize);
    v.CheckSystemClose = checkState(m_checkSystemClose);

    // Reset first, because the copy of m_kept still holds the button that was loaded. With no
    // button ticked the result stays -1.
    v.OptionDisplay = -1;
    for (size_t i = 0; i < m_optionDisplay.size(); ++i)
        if (m_optionDisplay[i]->isChecked())
            v.OptionDisplay = int(i);
    v.OptionWeekDisplay = m_optionWeekDisplay[0]->isChecked() ? 0 : 1;
    v.ComboDayStart = m_comboDayStart->currentIndex();
    // A typed end hour is that hour ("20" as "20:00"); any other text is none.
    v.ComboDayEnd = typedHour(m_comboDayEnd->currentText()).value_or(-1);
    v.CheckShowOldEvents = checkState(m_checkShowOldEvents);
    v.CheckDisableTooltips = m_checkDisableTooltips->isChecked();
    v.CheckShowDayInTaskbar = checkState(m_checkShowDayInTaskbar);
    v.CheckShowEventsInTaskbar = checkState(m_checkShowEventsInTaskbar);
    v.CheckShowWholeDayInTaskbar = checkState(m_checkShowWholeDayInTaskbar);
    v.CheckAlarmbehaviour = m_checkAlarmbehaviour->isChecked();

    v.ComboLocation = m_comboLocation->currentText();
    v.TextLongDeg = m_textLongDeg->text();
    v.TextLongMin = m_textLongMin->text();
    v.TextLongSec = m_textLongSec->text();
    v.TextLongDir = m_textLongDir->text();
    v.TextLatDeg = m_textLatDeg->text();
    v.TextLatMin = m_textLatMin->text();
    v.TextLatSec = m_textLatSec->text();
    v.TextLatDir = m_textLatDir->text();
    v.TextDiffGMT = m_textDiffGMT->text();
    v.TextNN = m_textNN->text();
    v.MoonOption = m_moonOption[1]->isChecked() ? 1 : 0;

    v.CheckUseInternationalDateFormat = m_checkInternationalDate->isChecked();
    v.TextSoundFile = m_textSoundFile->text();
    v.CheckPlaySound = checkState(m_checkPlaySound);
    v.CheckHolidays = checkState(m_checkHolidays);
    v.TextDefaultDaysBefore = m_textDefaultDaysBefore->text();
    v.TextWatch = m_textWatch->text();
    v.TextDefaultDuration = m_textDefaultDuration->text();
    v.CheckShowWeekNumbers = checkState(m_checkShowWeekNumbers);
    v.TextNavigationFontSize = m_textNavigationFontSize->text();
    v.TextBackgroundGraphic = m_textBackgroundGraphic->text();

    for (size_t i = 0; i < 4; ++i)
        v.TextCustomLabel[i] = m_textCustomLabel[i]->text();
    v.Dir1 = m_dir1->text();
    v.TextAddressToEventCategory = m_textAddressToEventCategory->text();
    v.TextAddressCSS = m_textAddressCSS->text();
    v.CheckGroupByCompany = checkState(m_checkGroupByCompany);
    v.CheckUsePrimaryNumber = m_checkUsePrimaryNumber->isChecked();
    v.TextEmailSubject = m_textEmailSubject->text();
    // The editor returns single line feeds, so each one becomes CR LF: "a\nb" is kept as "a\r\nb".
    // This undoes the conversion in setValues.
    QString mail = m_textEmailText->toPlainText();
    v.TextEmailText = mail.replace(QLatin1String("\n"), QLatin1String("\r\n"));

    v.TextFont = m_textFont->text();
    v.TextFontSize = m_textFontSize->text();
    v.TextClassicCSS = m_textClassicCSS->text();
    v.TextListCSS = m_textListCSS->text();
    v.TextDayCSS = m_textDayCSS->text();
    v.TextWeekCSS = m_textWeekCSS->text();
    v.TextMonthCSS = m_textMonthCSS->text();
    v.TextYearCSS = m_textYearCSS->text();
    v.TextHTMLYearFontSize = m_textHTMLYearFontSize->text();
    v.CheckYearDaystrings = checkState(m_checkYearDaystrings);
    v.CheckYearWeeks = checkState(m_checkYearWeeks);

    v.TextDiaryTitle = m_textDiaryTitle->text();
    v.TextDiaryCSS = m_textDiaryCSS->text();
    v.CheckForceDiaryPassword = checkState(m_checkForceDiaryPassword);
    v.CheckShowCalendarAfterEdit = checkState(m_checkShowCalendarAfterEdit);

    // The position is taken as it is, so an icon set that was not selected on loading stays -1
    // unless the user picks one.
    v.ComboIconSet = m_comboIconSet->currentIndex();
    v.CheckShowTimer = checkState(m_checkShowTimer);
    for (size_t i = 0; i < m_checkIcon.size(); ++i)
        v.CheckIcon[i] = checkState(m_checkIcon[i]);
    return v;
}

// Repaints all the samples from m_kept. Whoever changes a colour there has to call this, as
// nothing else refreshes the fields.
void OptionsForm::showColors()
{
    paintField(m_textNavigationColor, m_kept.TextNavigationColor, std::nullopt);
    paintField(m_textColorWeekday, m_kept.ColorWeekdayBack, m_kept.ColorWeekdayText);
    paintField(m_textColorWeekendday, m_kept.ColorWeekenddayBack, m_kept.ColorWeekenddayText);
    paintField(m_textColorSelectedday, m_kept.ColorSelecteddayBack, m_kept.ColorSelecteddayText);
    paintField(m_textColorSpecialEvent, m_kept.ColorSpecialEvent, m_kept.ColorSpecialEventText);
}

// Runs a chooser on a snapshot of the controls, so it sees what is typed at the moment, and then
// carries just the picked path back. The rest of the snapshot is thrown away.
void OptionsForm::chooseFile(OptionsFileChooser chooser)
{
    OptionsValues v = values();
    platform::OpenFileDialog dialog = openFileDialog();
    // With no dialog set from outside, Qt's is shown. It reports a cancel as an empty path, which
    // is turned into nullopt here to match what an injected dialog returns.
    if (!dialog) {
        dialog = [this](const platform::FileDialogRequest &request) -> std::optional<QString> {
            const QString path = QFileDialog::getOpenFileName(
                this, request.title, request.initialFolder, qtFileFilter(request.filter));
            return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
        };
    }
    QString chosen;
    // Passes the request on and notes the answer on the way, since runOptionsFileChooser itself
    // returns only true or false. If the dialog is asked more than once, the last answer counts.
    const platform::OpenFileDialog picking
        = [&](const platform::FileDialogRequest &request) -> std::optional<QString> {
        const std::optional<QString> path = dialog(request);
        chosen = path.value_or(QString());
        return path;
    };
    // False means cancelled or refused; the boxes have not been touched up to this point, so there
    // is nothing to undo.
    if (!runOptionsFileChooser(chooser, v, m_chooserState, picking))
        return;
    // Asked before the field is written, so a refused style sheet leaves the earlier path
    // standing. The path the chooser put into v goes away with the snapshot.
    if (refusedAsStyleSheet(chooser, chosen))
        return;
    // Only the chooser's own box: written back, every other box would count as untouched and
    // OK would store a slip typed into it without a word.
    if (QLineEdit *field = m_fileFields.value(int(chooser)))
        field->setText(chosen);
}

// One handler for all the colour buttons: the member pointer says which colour of m_kept to
// change, and stored is the colour the dialog opens with.
void OptionsForm::chooseColor(qint32 OptionsValues::*field, qint32 stored)
{
    // The chooser starts from the stored setting, not from a colour chosen before.
    const QColor chosen = QColorDialog::getColor(qtColor(stored), this);
    // Cancelling gives an invalid colour. Without this test it would be stored as a real one, in
    // place of the colour kept so far.
    if (!chosen.isValid())
        return;
    // The colours are kept apart from the boxes; the boxes keep what is typed into them.
    m_kept.*field = storedColor(chosen);
    showColors();
}

void OptionsForm::chooseFont()
{
    QFont start(SettingHTMLFontName);
    // Qt does not accept a point size of 0 or less, so without a usable stored size the font's
    // default size is left in place.
    if (SettingHTMLFontSize > 0)
        start.setPointSizeF(SettingHTMLFontSize);
    bool ok = false;
    const QFont chosen
        = QFontDialog::getFont(&ok, start, this, QStringLiteral("Schriftart auswählen"));
    // ok is false after a cancel, although a font is still returned; the boxes must not be changed
    // then.
    if (!ok)
        return;
    // Both results go into boxes only and become settings with OK. The size is written with the
    // locale's decimal separator, so 10.5 appears as "10,5" on a German system, a form
    // optionNumber reads back.
    m_textFont->setText(fontFamilyName(chosen.family()));
    m_textFontSize->setText(optionNumberText(chosen.pointSizeF()));
}

// The category dialog belongs to the main window and is reached through a registered slot. The
// test is needed because calling an empty std::function throws.
void OptionsForm::ButtonCategories_Click()
{
    if (optionsEffects().editAddressCategories)
        optionsEffects().editAddressCategories();
}

// Fills the place boxes from the chosen entry, whose position p is passed on as the element of
// Locations. The lookup is done by the free function of the same name, which needs the settings::
// prefix because this member hides it.
void OptionsForm::ComboLocation_Click(int p)
{
    OptionsValues v = values();
    settings::ComboLocation_Click(v, p);
    // The place fills its own boxes only; a slip typed into another is still said at OK.
    m_comboLocation->setCurrentIndex(p);
    // Comes after the change of position, which writes the entry's own text into the edit line;
    // showPlace then sets the name that the lookup returned.
    showPlace(v);
}

// Writes the place and its coordinates, difference to GMT and height, and nothing else. The name
// is set as text and no entry is selected, so a place that is not in the list can be shown too.
void OptionsForm::showPlace(const OptionsValues &v)
{
    m_comboLocation->setEditText(v.ComboLocation);
    m_textLongDeg->setText(v.TextLongDeg);
    m_textLongMin->setText(v.TextLongMin);
    m_textLongSec->setText(v.TextLongSec);
    m_textLongDir->setText(v.TextLongDir);
    m_textLatDeg->setText(v.TextLatDeg);
    m_textLatMin->setText(v.TextLatMin);
    m_textLatSec->setText(v.TextLatSec);
    m_textLatDir->setText(v.TextLatDir);
    m_textDiffGMT->setText(v.TextDiffGMT);
    m_textNN->setText(v.TextNN);
}

// Greys the two minimise boxes out or in but leaves their ticks alone, so they return unchanged
// when autostart is ticked again.
void OptionsForm::CheckAutomaticStartup_Click()
{
    const bool on = m_checkAutomaticStartup->isChecked();
    m_checkStartMinimize->setEnabled(on);
    m_checkEventMinimize->setEnabled(on);
}

// Runs in the order number boxes, checks, storing, closing. Each early return skips
// QDialog::accept, which keeps the dialog open with everything the user typed.
void OptionsForm::accept()
{
    // A number box that holds no number of its range is said, and nothing is stored.
    if (!numbersTaken(this))
        return;
    // One snapshot is both checked and stored, so what gets stored is exactly what passed the
    // checks.
    const OptionsValues v = values();
    if (const std::optional<OptionsRefusal> refusal = checkOptionsValues(v)) {
        // Nothing is stored: the user sees the box on its tab, its text chosen to type over.
        ui::MsgBox(refusal->message, ui::Buttons::Ok, ui::Icon::Exclamation, refusal->title);
        // The refusal names its box by object name. If no control bears that name the message
        // alone is shown.
        if (auto *box = findChild<QWidget *>(refusal->box)) {
            // Climbs from the box through its parents until one of them is a tab page; for all
            // others indexOf returns -1. A style sheet box, for example, leads over its group box
            // to the page "Formatierung", tab 5. The tab is switched before the focus is set,
            // since a box on a hidden page could not show it.
            for (QWidget *w = box; w; w = w->parentWidget()) {
                if (const int tab = m_tabs->indexOf(w); tab >= 0)
                    m_tabs->setCurrentIndex(tab);
            }
            box->setFocus();
            // Plain boxes are selected directly. The end hour is a list, so the text to select is
            // in its inner line edit, which a list has only when it is editable.
            if (auto *line = qobject_cast<QLineEdit *>(box))
                line->selectAll();
            else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
        }
        return;
    }
    // Reached only when both checks have passed. Storing comes before closing, so the settings are
    // already written when exec returns.
    storeOptionsValues(v);
    QDialog::accept();
}

// Builds a new form for each call, so it starts from the current settings and not from an earlier,
// cancelled visit. It blocks until the dialog is closed and returns true only when OK has stored
// the values.
bool showOptionsForm(QWidget *parent)
{
    OptionsForm form(parent);
    return form.exec() == QDialog::Accepted;
}

} // namespace settings
