/*
 * Builds the alarm window for the record at AlarmRecordIndex and passes the user's answer to the
 * functions that change the record. The constructor places the controls in twips, widens them to
 * their texts, sizes the window from the result and then fills in the page. Both buttons, Esc and
 * the close box end in one answer, guarded by m_answered. The record is looked up anew for each
 * answer instead of being kept as a pointer.
 */
#include "mainwindow/alarmform_ui.h"

#include "mainwindow/alarmform.h"
#include "mainwindow/reminderloop.h"
#include "mainwindow/soundoutput_ui.h"
#include "mainwindow/tray_ui.h"
#include "mainwindow/twips.h"
#include "platform/comboboxes_ui.h"
#include "platform/htmlview_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "records/calendarrecord.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace mainwindow {

namespace {

// The record the window answers for; null when the index names none (the window then only
// closes).
records::CalendarRecord *alarmRecord()
{
    // Index 0 counts as no record. The pointer leads into the list itself, so it must not be kept
    // across changes to the list.
    if (AlarmRecordIndex < 1 || AlarmRecordIndex > records::upperBound(records::CalendarRecords))
        return nullptr;
    return &records::CalendarRecords[AlarmRecordIndex];
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(
        twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

AlarmForm::AlarmForm(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_webBrowser(new platform::HtmlView(this))
    , m_comboMinutes(settings::numberBox(
          new QComboBox(this), settings::SnoozeMinutes, QStringLiteral("erinnern")))
    , m_buttonSnooze(new QPushButton(QStringLiteral("erinnern"), this))
    , m_buttonOK(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("AlarmForm"));
    setModal(true);
    // The program's icon, also when the main window is hidden in the tray.
    setWindowIcon(TrayIcon::programIcon());

    m_webBrowser->setObjectName(QStringLiteral("WebBrowser1"));
    m_webBrowser->setGeometry(twipsRect(120, 120, 5415, 615));
    auto *label1 = new QLabel(QStringLiteral("In"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setGeometry(twipsRect(720, 900, 252, 252));
    m_comboMinutes->setObjectName(QStringLiteral("ComboMinutes"));
    platform::setEditableAsTyped(m_comboMinutes);
    m_comboMinutes->setGeometry(twipsRect(960, 882, 732, 288));
    auto *label2 = new QLabel(QStringLiteral("min nochmal"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setGeometry(twipsRect(1800, 900, 972, 252));
    m_buttonSnooze->setObjectName(QStringLiteral("ButtonSnooze"));
    m_buttonSnooze->setGeometry(twipsRect(2880, 840, 1212, 372));
    m_buttonOK->setObjectName(QStringLiteral("ButtonOK"));
    m_buttonOK->setGeometry(twipsRect(4320, 840, 1212, 372));
    platform::setReturnButton(this, m_buttonOK);

    // Labels keep their whole text in any font: what a label needs beyond its place moves
    // the controls right of it, and the window grows by as much.
    int extra = 0;
    // Widens a widget to its size hint, pushes the named widgets right by the same amount and adds
    // that to extra. A label 6 pixels too narrow moves its followers by 6 and adds 6 to the
    // window's width. Nothing ever shrinks.
    const auto fit = [&](QWidget *widget, std::initializer_list<QWidget *> rightOf) {
        const QSize need = widget->sizeHint();
        const int more = std::max(0, need.width() - widget->width());
        widget->resize(widget->width() + more, std::max(widget->height(), need.height()));
        for (QWidget *w : rightOf)
            w->move(w->x() + more, w->y());
        extra += more;
    };
    // Works from left to right, each call naming what stands further right, so the shifts add up
    // and no control slides over the next.
    fit(label1, { m_comboMinutes, label2, m_buttonSnooze, m_buttonOK });
    fit(label2, { m_buttonSnooze, m_buttonOK });
    fit(m_buttonSnooze, { m_buttonOK });
    fit(m_buttonOK, {});
    const records::CalendarRecord *record = alarmRecord();
    // The title must be set before the width is worked out, since titleBarWidth measures this
    // window.
    if (record)
        setWindowTitle(alarmCaption(*record));
    // The right edge of OK plus a border. Without any widening that is 4320 + 1212 + 120 = 5652
    // twips, just under the basic width of 5655, so this bound matters only when the controls have
    // moved.
    const int right = m_buttonOK->geometry().right() + twipsToPixels(120);
    // As wide as the title needs, so that the record's caption shows whole, within the screen.
    const int width = std::max({ twipsToPixels(5655) + extra, right,
        std::min(platform::titleBarWidth(this), platform::availableWindowSize(this).width()) });
    // The page keeps 120 twips free on each side, which together make the 240 subtracted here.
    m_webBrowser->resize(width - twipsToPixels(5655 - 5415), m_webBrowser->height());
    int height = twipsToPixels(1305);
    // Without an audio output the first alarm that would ring says so.
    if (settings::SettingPlaySound == 1) {
        // Asked for only when sounds are switched on, so with sounds off the note isn't taken.
        const QString note = takeNoSoundNote();
        if (!note.isEmpty()) {
            auto *label = new QLabel(note, this);
            label->setObjectName(QStringLiteral("SoundNote"));
            label->setWordWrap(true);
            const int left = twipsToPixels(120);
            // Wrapping is set beforehand because the height depends on it. The note starts at 1305
            // - 60 = 1245 twips, below the buttons that end at 840 + 372 = 1212. The window grows
            // by the note and 60 more, which leaves 120 twips under it.
            const int noteHeight = label->heightForWidth(width - 2 * left);
            label->setGeometry(left, height - twipsToPixels(60), width - 2 * left, noteHeight);
            height += noteHeight + twipsToPixels(60);
        }
    }
    setFixedSize(width, height);
    connect(m_buttonOK, &QPushButton::clicked, this, &AlarmForm::ButtonOK_Click);
    connect(m_buttonSnooze, &QPushButton::clicked, this, &AlarmForm::ButtonSnooze_Click);

    // These are suggestions only: the snooze reads the edit field, where other minutes can be
    // typed.
    for (const char *minutes : { "5", "10", "15", "30", "45", "60" })
        m_comboMinutes->addItem(QLatin1String(minutes));
    m_comboMinutes->setEditText(QStringLiteral("5"));
    // Without a record the page stays empty, and the buttons still close the window.
    if (record) {
        platform::HtmlDocument &document = m_webBrowser->document();
        document.open();
        document.clear();
        document.write(alarmPageText(*record));
        document.close();
    }

    // Centring uses the window's own size, so it has to come after setFixedSize.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    platform::fitToScreen(this);
    m_buttonOK->setFocus();

    if (settings::SettingPlaySound == 1)
        PlayAlarmSound();
}

void AlarmForm::ButtonOK_Click()
{
    // When there is no record, no reply is noted, but the window closes all the same.
    if (records::CalendarRecord *record = alarmRecord())
        alarmAcknowledged(*record);
    answered();
}

void AlarmForm::ButtonSnooze_Click()
{
    // Minutes that are no number of the range are said: "0" or "abc" rang again after five.
    if (!settings::typedNumber(m_comboMinutes))
        return;
    // Reached only with an accepted number; otherwise the window stays open and the alarm
    // unanswered. The text goes on as typed, and snoozeMinutes turns it into whole minutes.
    if (records::CalendarRecord *record = alarmRecord())
        alarmSnoozed(*record, m_comboMinutes->currentText());
    answered();
}

void AlarmForm::reject()
{
    // Esc answers as "OK" does; the close box has answered already (closeEvent).
    if (m_answered)
        QDialog::reject();
    else
        ButtonOK_Click();
}

void AlarmForm::answered()
{
    // Set before done(), so that a close event or a reject() arriving while the window closes
    // finds the answer already given and records no second one.
    m_answered = true;
    done(QDialog::Accepted);
}

void AlarmForm::closeEvent(QCloseEvent *event)
{
    // Only a close without an earlier answer counts as closed. The flag must be set before the
    // base class runs, because QDialog::closeEvent calls reject() on a visible dialog. With the
    // flag still down, reject() would take the close box for Esc and acknowledge the alarm as
    // well.
    if (!m_answered) {
        if (records::CalendarRecord *record = alarmRecord())
            alarmClosed(*record);
        m_answered = true;
    }
    QDialog::closeEvent(event);
}

} // namespace mainwindow
