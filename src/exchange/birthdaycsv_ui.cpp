/*
 * Lets the user choose a birthday list, its column layout, a text template, lead days and a
 * colour, and imports the list into a calendar. The constructor builds the widgets and connects
 * the buttons to the handlers; the widgets and m_color hold the choices until ButtonImport_Click
 * gathers them into BirthdayImportOptions. That handler checks the input, reads the list, opens
 * the target calendar and saves, in this order, so that a bad entry or an unreadable list stops
 * the import before any calendar is touched.
 */
#include "exchange/birthdaycsv_ui.h"

#include "exchange/importcommands_ui.h"
#include "exchange/importcommit.h"
#include "exchange/importwidgets_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/messages.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "records/calendarrecord.h"
#include "settings/languagetables.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange {

Import_Birthday_csv::Import_Birthday_csv(QWidget *parent)
    : QDialog(parent)
    , m_textImportFile(new QLineEdit(this))
    , m_comboExample(new QComboBox(this))
    , m_namDat(new QRadioButton(QStringLiteral("Name, Datum"), this))
    , m_namNamDat(new QRadioButton(QStringLiteral("Name1, Name2, Datum"), this))
    , m_textDaysBefore(settings::numberBox(new QLineEdit(QStringLiteral("3"), this),
          settings::LeadDays, QStringLiteral("Tage vorher")))
    , m_textColor(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Geburtstage Importieren"));
    // setWindowFlags replaces the whole set, so each wanted part of the frame has to be named. The
    // fixed-size hint has an effect on Windows only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint);
    m_textDaysBefore->setObjectName(QStringLiteral("TextDaysBefore"));
    // Read-only, so a path gets in only through setFile, which first checks that the file can be
    // read.
    m_textImportFile->setReadOnly(true);
    m_textImportFile->setToolTip(QStringLiteral("Bitte 'Comma separated value' Datei auswählen"));
    // The position in the box is later passed on as templateIndex, an index into
    // settings::BirthdayTexts, so the examples must be added in the order of that table.
    const int count = std::clamp<int>(settings::BirthdayTextCount, 0, 21);
    for (int i = 0; i < count; ++i)
        m_comboExample->addItem(settings::BirthdayTextExamples[i]);
    if (m_comboExample->count() > 0)
        m_comboExample->setCurrentIndex(0);
    m_namDat->setChecked(true);
    m_textColor->setReadOnly(true);
    // m_color is black from the start, but only setColor paints the field. The call has to come
    // after m_textColor is created.
    setColor(Qt::black);

    auto *chooseFileButton = new QPushButton(QStringLiteral("..."), this);
    connect(chooseFileButton, &QPushButton::clicked, this, [this] { ButtonStartDate_Click(); });
    auto *colorButton = new QPushButton(QStringLiteral("Farbe"), this);
    connect(colorButton, &QPushButton::clicked, this, [this] { CommandColor_Click(); });
    auto *import = new QPushButton(QStringLiteral("Import"), this);
    connect(import, &QPushButton::clicked, this, [this] { ButtonImport_Click(); });
    auto *cancel = platform::cancelButton(this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *frame = new QGroupBox(QStringLiteral("Format der csv-Datei"), this);
    auto *frameLayout = new QVBoxLayout(frame);
    // Radio buttons exclude each other only among children of the same parent, so both have to
    // move into the frame together.
    m_namDat->setParent(frame);
    m_namNamDat->setParent(frame);
    frameLayout->addWidget(m_namDat);
    frameLayout->addWidget(m_namNamDat);

    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("csv-Datei:"), this), 0, 0);
    layout->addWidget(m_textImportFile, 0, 1);
    layout->addWidget(chooseFileButton, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Geburtstags Text-Format:"), this), 1, 0);
    layout->addWidget(m_comboExample, 1, 1, 1, 2);
    layout->addWidget(frame, 2, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Tage vorher:"), this), 3, 0);
    layout->addWidget(m_textDaysBefore, 3, 1);
    layout->addWidget(colorButton, 4, 0);
    layout->addWidget(m_textColor, 4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(import);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 5, 0, 1, 3);
    resize(520, 280);
    platform::fitToScreen(this, buttons);
    platform::setReturnButton(this, import);
}

void Import_Birthday_csv::setColor(const QColor &color)
{
    m_color = color;
    // The field shows the colour as its background and holds no text. name() gives the form
    // "#rrggbb", so red becomes "background-color: #ff0000;".
    m_textColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name()));
}

void Import_Birthday_csv::setShape(BirthdayShape shape)
{
    (shape == BirthdayShape::NameDate ? m_namDat : m_namNamDat)->setChecked(true);
}

bool Import_Birthday_csv::setFile(const QString &path)
{
    // A refused file leaves the path chosen before in place.
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei öffnen")))
        return false;
    m_textImportFile->setText(path);
    return true;
}

void Import_Birthday_csv::ButtonStartDate_Click()
{
    const std::optional<QString> path = chooseFile(this,
        { QStringLiteral("Datei öffnen"), settings::SettingDefaultFilename,
            QStringLiteral("csv Geburtstags Dateien (*.csv)"), false, QString() });
    // Closing the file dialog without a choice keeps the current path.
    if (path)
        setFile(*path);
}

void Import_Birthday_csv::CommandColor_Click()
{
    const QColor chosen = QColorDialog::getColor(m_color, this);
    // getColor returns an invalid colour when the user cancels; the old one then stays.
    if (chosen.isValid())
        setColor(chosen);
}

// True only after the records were saved and the dialog was accepted. Each other way out returns
// false and leaves the dialog open with its entries, so the user can correct them and try again.
bool Import_Birthday_csv::ButtonImport_Click()
{
    // Lead days that are no number of the range are said before anything is read: "-1" and
    // "abc" were every birthday's 0 lead days.
    if (!settings::typedNumber(m_textDaysBefore))
        return false;
    // Empty until setFile has accepted a path. The file is checked again below because it may have
    // been moved or locked since it was chosen.
    const QString path = m_textImportFile->text();
    // Without a file there is nothing to read.
    if (platform::refuseUnreadableFile(path, QStringLiteral("Datei öffnen")))
        return false;
    BirthdayImportOptions options;
    options.shape
        = m_namNamDat->isChecked() ? BirthdayShape::NameNameDate : BirthdayShape::NameDate;
    // currentIndex() is -1 for an empty box; that becomes 0, the first template.
    options.templateIndex = std::max(0, m_comboExample->currentIndex());
    // Packs the colour with red lowest: #FF8000 becomes 255 + 128 * 256 + 0 = 33023. An alpha
    // value is not carried over.
    options.color
        = qint32(m_color.red()) | (qint32(m_color.green()) << 8) | (qint32(m_color.blue()) << 16);
    // Passed on as typed; daysBeforeFromText turns it into the number while the records are built.
    options.daysBefore = m_textDaysBefore->text();
    BirthdayImport result;
    {
        // The block ends the life of busy and progress before the message boxes below can open.
        BusyPointer busy;
        ImportProgress progress(this, QStringLiteral("Datei wird gelesen..."));
        // Numbering starts from the records in memory at this moment, before openImportCalendar is
        // called. The object is needed only while the records are built.
        records::FreeIds ids = records::idsOf(records::CalendarRecords);
        result = importBirthdayFile(path, options, ids, progress.progress());
    }
    // The user cancelled and knows it, so no message follows.
    if (result.cancelled)
        return false;
    if (!result.error.isEmpty()) {
        ui::MsgBox(result.error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Import"));
        return false;
    }
    // Comes after the checks for cancelling and errors, so result.records holds the complete list
    // here.
    if (!openImportCalendar(m_newCalendarFile, &result.records)) {
        reportImportFailure(QStringLiteral("Import"));
        return false;
    }
    // Made and open now: another try goes into it.
    m_newCalendarFile.clear();
    if (!saveCalendarImport(result.records)) {
        reportImportFailure(QStringLiteral("Import"));
        return false;
    }
    // The count is of records made, not of lines read; the lines passed over are named from
    // skippedLines. The dialog stays open behind this message until accept() closes it.
    ui::MsgBox(birthdayResultText(int(result.records.size()), result.skippedLines), ui::Buttons::Ok,
        ui::Icon::None, QStringLiteral("Import"));
    accept();
    return true;
}

} // namespace exchange
