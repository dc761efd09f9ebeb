#include "mainwindow/prompts_ui.h"

#include "platform/cancelbutton_ui.h"
#include "platform/messages.h"
#include "platform/monthcalendar_ui.h"
#include "platform/oledate.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/typedfirst_ui.h"
#include "platform/vbnum.h"
#include "settings/numberbox_ui.h"
#include "settings/settings.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// Colours are stored as red + 256 x green + 65536 x blue.
QColor storedColor(qint32 value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

QPushButton *addButton(QHBoxLayout *row, QPushButton *button)
{
    row->addWidget(button);
    return button;
}

QPushButton *addButton(QHBoxLayout *row, const QString &text)
{
    return addButton(row, new QPushButton(text));
}

} // namespace

PromptDialog::PromptDialog(QWidget *parent)
    // A tool window has no taskbar button and no minimise button of the window manager: a
    // modal prompt minimised would take its owner with it and leave the screen empty.
    : QDialog(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void PromptDialog::changeEvent(QEvent *event)
{
    // Some window managers give every window a minimise button and minimise the owner with a
    // prompt; a modal prompt out of sight leaves the program unreachable and the screen
    // empty. The prompt comes back at once, and its owner with it.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
                owner && owner->isMinimized())
                owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
            if (isMinimized()) {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                activateWindow();
            }
        });
    QDialog::changeEvent(event);
}

void PromptDialog::finish(PromptEnd end)
{
    m_end = end;
    if (end == PromptEnd::Ok)
        accept();
    else
        reject();
}

void PromptDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is the cancel button, which may differ from the close box; in a window
        // without a cancel button it is the close box.
        if (m_cancelButton)
            m_cancelButton->click();
        else
            finish(PromptEnd::CloseBox);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

Date_input::Date_input(QWidget *parent)
    : PromptDialog(parent)
{
    setWindowTitle(QString());
    MonthView1 = new QCalendarWidget;
    MonthView1->setMinimumDate(DateInputMinimum);
    MonthView1->setMaximumDate(DateInputMaximum);
    MonthView1->setFirstDayOfWeek(Qt::Monday);
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The navigation colour of the main window's calendar marks the month bar here too.
    MonthView1->setStyleSheet(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: %1; }")
                                  .arg(storedColor(settings::SettingNavigationColor).name()));
    platform::setUpMonthCalendar(MonthView1);
    Text1 = platform::dateBox(new QLineEdit, [this] { return typedDateTaken(); });
    Text1->setObjectName(QStringLiteral("Text1"));
    buttonOk = new QPushButton(QStringLiteral("OK"));
    buttonCancel = platform::cancelButton();
    // Enter is "OK" wherever the focus stands, as in every window of the program; Space
    // presses the button the user has gone to, Escape is "Abbrechen".
    platform::setReturnButton(this, buttonOk);
    m_cancelButton = buttonCancel;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(MonthView1);
    layout->addWidget(Text1);
    auto *row = new QHBoxLayout;
    row->addWidget(buttonOk);
    row->addStretch();
    row->addWidget(buttonCancel);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this, row);

    connect(Text1, &QLineEdit::textChanged, this, &Date_input::textChanged);
    connect(Text1, &QLineEdit::textEdited, this, [this] { m_typedLast = true; });
    // A day chosen in the calendar (the arrow keys, Page Up) shows in the text line at once,
    // so that the line never shows another date than the one "OK" takes.
    connect(MonthView1, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_followingText)
            return;
        m_typedLast = false;
        m_chosenDate = MonthView1->selectedDate();
        Text1->setText(dateInputText(platform::fromQDate(m_chosenDate)));
    });
    connect(MonthView1, &QCalendarWidget::clicked, this, [this](QDate date) {
        DateInputValue = platform::fromQDate(date);
        buttonOk->setFocus();
    });
    connect(buttonOk, &QPushButton::clicked, this, [this] {
        // A text typed that is no date is not the date the calendar last stood on (its start
        // "29.02.20" of "29.02.2027", say): the user hears why, and corrects it.
        if (m_typedLast) {
            if (const QString error = dateInputError(Text1->text()); !error.isEmpty()) {
                ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Datum"));
                // Back in the line with the text chosen whole, to be typed over.
                Text1->setFocus();
                Text1->selectAll();
                platform::backToField(Text1);
                return;
            }
        }
        DateInputValue = platform::fromQDate(MonthView1->selectedDate());
        DateInputCancelled = false;
        finish(PromptEnd::Ok);
    });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { finish(PromptEnd::Cancel); });
    // Every release of a mouse button over the calendar (its month arrows included) shows
    // DateInputValue again.
    m_calendarView
        = MonthView1->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    // A day chosen in the calendar replaces the date typed; its month arrows and its month and
    // year take what is typed first, as any other click does.
    if (m_calendarView)
        platform::setDropsTyping(m_calendarView);
    MonthView1->installEventFilter(this);
    for (QWidget *child : MonthView1->findChildren<QWidget *>())
        child->installEventFilter(this);
    buttonOk->installEventFilter(this);

    const QDate shown = platform::toQDate(DateInputValue);
    if (shown.isValid())
        MonthView1->setSelectedDate(shown);
    m_chosenDate = MonthView1->selectedDate();
    Text1->setText(dateInputText(DateInputValue));
    textChanged(Text1->text());
    // A date typed as the window opens replaces the one shown.
    Text1->selectAll();
    Text1->setFocus();
    DateInputCancelled = true;
}

bool Date_input::typedDateTaken()
{
    // A text typed that is no date is not the date the calendar last stood on (its start
    // "29.02.20" of "29.02.2027"): the user hears why, and corrects it.
    if (!m_typedLast)
        return true;
    const QString error = dateInputError(Text1->text());
    if (error.isEmpty())
        return true;
    ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Datum"));
    // Back in the line with the text chosen whole, to be typed over.
    Text1->setFocus();
    Text1->selectAll();
    platform::backToField(Text1);
    return false;
}

bool Date_input::textIsRed() const
{
    return Text1->palette().color(QPalette::Text) == QColor(255, 0, 0);
}

bool Date_input::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_calendarView || watched == buttonOk)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
        // Enter on the day chosen with the arrow keys takes it, as "OK" does.
        if (watched == m_calendarView && plain
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            buttonOk->click();
            return true;
        }
        // A date typed while the calendar has the focus, or "OK", which a click on a day gives
        // it, is written into the text line, in place of the date shown there, where the user
        // sees it and Enter confirms it: on "OK" the keys went nowhere, and Enter took the day
        // clicked ("15.05.2027" typed after a click that hit a day of January showed the
        // first week of 2027).
        const QString text = key->text();
        if (plain && text.size() == 1 && text.at(0).isPrint() && !text.at(0).isSpace()) {
            Text1->setFocus(Qt::OtherFocusReason);
            Text1->selectAll();
            QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), text,
                key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(Text1, &typed);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // After the calendar has handled the release, so that a click on a day has set
        // DateInputValue first.
        QTimer::singleShot(0, this, [this] { Text1->setText(dateInputText(DateInputValue)); });
    }
    return PromptDialog::eventFilter(watched, event);
}

void Date_input::textChanged(const QString &text)
{
    const std::optional<QDate> date = dateInputTextDate(text);
    QPalette palette = Text1->palette();
    palette.setColor(QPalette::Text, date ? QColor(0, 0, 0) : QColor(255, 0, 0));
    Text1->setPalette(palette);
    // The calendar shows the date the text holds whole, and while it holds none the day
    // chosen before it was typed: never a date that only a part of the typing made
    // ("29.02.20" of "29.02.2027").
    m_followingText = true;
    MonthView1->setSelectedDate(date ? *date : m_chosenDate);
    m_followingText = false;
}

Select_Date_Sort::Select_Date_Sort(QWidget *parent)
    : PromptDialog(parent)
{
    setWindowTitle(QStringLiteral("Sortierung für Datum auswählen"));
    const QStringList orders { QStringLiteral("Jahr, Monat"), QStringLiteral("Jahr, Tag"),
        QStringLiteral("Monat, Jahr"), QStringLiteral("Monat, Tag"), QStringLiteral("Tag, Jahr"),
        QStringLiteral("Tag, Monat") };
    auto *orderBox = new QGroupBox(QStringLiteral("Sortierung nach"));
    auto *orderLayout = new QVBoxLayout(orderBox);
    for (int i = 0; i < 6; ++i) {
        SortBy[i] = new QRadioButton(orders[i]);
        orderLayout->addWidget(SortBy[i]);
    }
    SortBy[0]->setChecked(true);
    auto *directionBox = new QGroupBox(QStringLiteral("Richtung"));
    auto *directionLayout = new QVBoxLayout(directionBox);
    SortUp = new QRadioButton(QStringLiteral("Aufwärts"));
    SortDown = new QRadioButton(QStringLiteral("Abwärts"));
    SortUp->setChecked(true);
    directionLayout->addWidget(SortUp);
    directionLayout->addWidget(SortDown);
    directionLayout->addStretch();

    auto *layout = new QVBoxLayout(this);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(orderBox);
    boxes->addWidget(directionBox);
    layout->addLayout(boxes);
    auto *row = new QHBoxLayout;
    row->addStretch();
    buttonCancel = addButton(row, platform::cancelButton());
    buttonOk = addButton(row, QStringLiteral("OK"));
    platform::setReturnButton(this, buttonOk);
    m_cancelButton = buttonCancel;
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this, row);

    connect(buttonOk, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < 6; ++i) {
            if (SortBy[i]->isChecked())
                DateSortKind = qint16(i);
        }
        DateSortAscending = SortUp->isChecked();
        finish(PromptEnd::Ok);
    });
    connect(buttonCancel, &QPushButton::clicked, this, [this] {
        DateSortKind = -1;
        finish(PromptEnd::Cancel);
    });
}

SearchForm::SearchForm(QWidget *parent)
    : PromptDialog(parent)
{
    setWindowTitle(SearchFormCaption);
    TextSearch = platform::textBox(new QLineEdit);
    TextSearch->setMinimumWidth(300); // 4455 twips
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Suchtext:")));
    layout->addWidget(TextSearch);
    auto *row = new QHBoxLayout;
    row->addStretch();
    buttonSearch = addButton(row, QStringLiteral("Suchen"));
    platform::setReturnButton(this, buttonSearch);
    buttonCancel = addButton(row, platform::cancelButton());
    m_cancelButton = buttonCancel;
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this, row);

    TextSearch->setText(SearchString);
    TextSearch->selectAll();
    connect(buttonSearch, &QPushButton::clicked, this, [this] {
        SearchString = TextSearch->text();
        finish(PromptEnd::Ok);
    });
    connect(buttonCancel, &QPushButton::clicked, this, [this] {
        SearchString.clear();
        finish(PromptEnd::Cancel);
    });
}

Year_Input::Year_Input(QWidget *parent)
    : PromptDialog(parent)
{
    setWindowTitle(QStringLiteral("Jahr"));
    QString outside;
    acceptYearInput(QString(), &outside);
    TextYear = settings::numberBox(new QLineEdit,
        YearInputWideRange ? settings::NumberRange { 101, 9998 }
                           : settings::NumberRange { 1901, 2098 },
        YearInputTitle, settings::Fractions::No, outside);
    TextYear->setObjectName(QStringLiteral("TextYear"));
    TextYear->setFixedWidth(65); // 975 twips
    buttonOk = new QPushButton(QStringLiteral("OK"));
    platform::setReturnButton(this, buttonOk);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TextYear);
    layout->addWidget(buttonOk);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this);

    TextYear->setText(QString::number(platform::Year(platform::Date())));
    TextYear->setCursorPosition(TextYear->text().size());
    YearInputCancelled = true;
    connect(buttonOk, &QPushButton::clicked, this, [this] {
        // "2027,5" and "2027abc" are no year.
        if (!settings::typedNumber(TextYear))
            return;
        QString message;
        if (acceptYearInput(TextYear->text(), &message)) {
            finish(PromptEnd::Ok);
            return;
        }
        ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::None, YearInputTitle);
        TextYear->setFocus();
    });
}

DayCountForm::DayCountForm(Setting setting, QWidget *parent)
    : PromptDialog(parent)
    , m_setting(setting)
{
    double current = 0;
    switch (setting) {
    case Setting::GlobalDaysBefore:
        setWindowTitle(QStringLiteral("Ereignisse x Tage vorher anzeigen"));
        current = settings::SettingGlobalDaysBefore;
        break;
    case Setting::ListViewBefore:
        setWindowTitle(QStringLiteral("x Tage vorher"));
        current = settings::SettingListViewBefore;
        break;
    case Setting::ListViewAfter:
        setWindowTitle(QStringLiteral("x Tage danach"));
        current = settings::SettingListViewAfter;
        break;
    }
    TextDaysBefore = settings::numberBox(new QLineEdit,
        setting == Setting::GlobalDaysBefore ? settings::GlobalLeadDays : settings::ListViewDays,
        windowTitle());
    TextDaysBefore->setObjectName(QStringLiteral("TextDaysBefore"));
    TextDaysBefore->setFixedWidth(65); // 975 twips
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(TextDaysBefore);
    buttonOk = addButton(layout, QStringLiteral("OK"));
    platform::setReturnButton(this, buttonOk);
    buttonCancel = addButton(layout, platform::cancelButton());
    m_cancelButton = buttonCancel;
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::fitToScreen(this);

    TextDaysBefore->setText(platform::numberText(current));
    TextDaysBefore->selectAll();
    connect(buttonOk, &QPushButton::clicked, this, [this] {
        // A count that is no number of the range is said: "-5" and "abc" were stored as 0.
        if (!settings::typedNumber(TextDaysBefore))
            return;
        const QString text = TextDaysBefore->text();
        const std::optional<qint16> daysBefore = daysBeforeValue(text);
        const std::optional<qint32> listDays = listDaysValue(text);
        const bool inRange
            = m_setting == Setting::GlobalDaysBefore ? bool(daysBefore) : bool(listDays);
        if (!inRange) {
            // Nothing is stored: a count beyond what the page can show stopped every start.
            ui::MsgBox(m_setting == Setting::GlobalDaysBefore ? daysBeforeRangeMessage()
                                                              : listDaysRangeMessage(),
                ui::Buttons::Ok, ui::Icon::Exclamation, windowTitle());
            TextDaysBefore->setFocus();
            TextDaysBefore->selectAll();
            return;
        }
        switch (m_setting) {
        case Setting::GlobalDaysBefore:
            settings::SettingGlobalDaysBefore = *daysBefore;
            break;
        case Setting::ListViewBefore:
            settings::SettingListViewBefore = *listDays;
            break;
        case Setting::ListViewAfter:
            settings::SettingListViewAfter = *listDays;
            break;
        }
        finish(PromptEnd::Ok);
    });
    connect(buttonCancel, &QPushButton::clicked, this, [this] { finish(PromptEnd::Cancel); });
}

void QtPrompts::dateInput()
{
    Date_input dialog(m_parent);
    dialog.adjustSize();
    // This one window opens in the middle of the screen, the others over their owner.
    if (const QScreen *screen = m_parent ? m_parent->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    dialog.exec();
}

void QtPrompts::selectDateSort()
{
    Select_Date_Sort dialog(m_parent);
    dialog.exec();
}

void QtPrompts::searchForm()
{
    SearchForm dialog(m_parent);
    dialog.exec();
}

void QtPrompts::yearInput()
{
    Year_Input dialog(m_parent);
    dialog.exec();
}

void QtPrompts::daysBeforeForm()
{
    DayCountForm dialog(DayCountForm::Setting::GlobalDaysBefore, m_parent);
    dialog.exec();
}

void QtPrompts::listBeforeForm()
{
    DayCountForm dialog(DayCountForm::Setting::ListViewBefore, m_parent);
    dialog.exec();
}

void QtPrompts::listAfterForm()
{
    DayCountForm dialog(DayCountForm::Setting::ListViewAfter, m_parent);
    dialog.exec();
}

} // namespace mainwindow
