#pragma once

// Driving a date or time field as a user does: a mouse click into one of its parts, Ctrl+A,
// Tab or Shift+Tab from the control beside it, keys typed on the main keys, the numeric pad
// or with Shift held, and Tab until the field is left.

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>

namespace datefieldinput {

enum class WayIn {
    ClickDay, // a click into the middle of the day
    ClickEndOfDay, // a click right behind the day's last digit
    ClickMonth,
    ClickYear,
    ClickHours,
    ClickMinutes,
    ClickSeconds,
    ClickBehindText, // a click right of the text, where the cursor goes to its end
    SelectAll, // a click into the second part, then Ctrl+A
    Tab, // Tab from the control before the field
    ShiftTab, // Shift+Tab from the control after the field
};

inline const char *name(WayIn way)
{
    switch (way) {
    case WayIn::ClickDay:
        return "click into the day";
    case WayIn::ClickEndOfDay:
        return "click behind the day";
    case WayIn::ClickMonth:
        return "click into the month";
    case WayIn::ClickYear:
        return "click into the year";
    case WayIn::ClickHours:
        return "click into the hours";
    case WayIn::ClickMinutes:
        return "click into the minutes";
    case WayIn::ClickSeconds:
        return "click into the seconds";
    case WayIn::ClickBehindText:
        return "click behind the text";
    case WayIn::SelectAll:
        return "Ctrl+A";
    case WayIn::Tab:
        return "Tab";
    case WayIn::ShiftTab:
        break;
    }
    return "Shift+Tab";
}

enum class Keys {
    Main, // the keys of the main block
    Keypad, // digits and separators on the numeric pad
    Shifted, // each key with Shift held, as keyboards that need it for digits
};

inline QLineEdit *lineOf(QDateTimeEdit *edit)
{
    return edit->findChild<QLineEdit *>();
}

// The part of that kind counted in the field's form ("yyyy-MM-dd": the day is part 2).
inline int partIndex(const QDateTimeEdit *edit, QDateTimeEdit::Section section)
{
    for (int i = 0; i < edit->sectionCount(); ++i) {
        if (edit->sectionAt(i) == section)
            return i;
    }
    return -1;
}

// Start and end of the field's n-th part, a run of digits in its text.
inline std::pair<int, int> partSpan(const QString &text, int part)
{
    int i = 0;
    for (int n = 0;; ++n) {
        while (i < text.size() && !text.at(i).isDigit())
            ++i;
        const int start = i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
        if (n == part || i >= text.size())
            return { start, i };
    }
}

// A mouse click into a line of text that puts the cursor at the position.
inline void clickAt(QLineEdit *line, int position)
{
    const int y = line->height() / 2;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) < position)
        ++x;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(x, y));
    ASSERT_EQ(line->cursorPosition(), position) << line->text().toStdString();
}

inline void clickAt(QDateTimeEdit *edit, int position)
{
    clickAt(lineOf(edit), position);
}

// The next control that Tab (forward) or Shift+Tab reaches from the field.
inline QWidget *neighbour(QDateTimeEdit *edit, bool forward)
{
    QWidget *w = edit;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    } while (w != edit
        && (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || edit->isAncestorOf(w) || w->focusProxy()));
    return w;
}

// A click into the middle of the field's part of that kind ("HH:mm": the minutes).
inline void clickInto(QDateTimeEdit *edit, QDateTimeEdit::Section section)
{
    const auto [start, end] = partSpan(lineOf(edit)->text(), partIndex(edit, section));
    clickAt(edit, (start + end) / 2);
}

// The cursor into the field the way named, from a control outside it.
inline void enter(QDateTimeEdit *edit, WayIn way)
{
    QWidget *before = neighbour(edit, false);
    QWidget *after = neighbour(edit, true);
    ASSERT_NE(before, edit);
    (way == WayIn::ShiftTab ? after : before)->setFocus(Qt::OtherFocusReason);
    ASSERT_FALSE(edit->hasFocus());
    const QString text = lineOf(edit)->text();
    auto middleOf = [&](QDateTimeEdit::Section section) {
        const auto [start, end] = partSpan(text, partIndex(edit, section));
        return (start + end) / 2;
    };
    switch (way) {
    case WayIn::ClickDay:
        clickAt(edit, middleOf(QDateTimeEdit::DaySection));
        break;
    case WayIn::ClickEndOfDay:
        clickAt(edit, partSpan(text, partIndex(edit, QDateTimeEdit::DaySection)).second);
        break;
    case WayIn::ClickMonth:
        clickAt(edit, middleOf(QDateTimeEdit::MonthSection));
        break;
    case WayIn::ClickYear:
        clickAt(edit, middleOf(QDateTimeEdit::YearSection));
        break;
    case WayIn::ClickHours:
        clickAt(edit, middleOf(QDateTimeEdit::HourSection));
        break;
    case WayIn::ClickMinutes:
        clickAt(edit, middleOf(QDateTimeEdit::MinuteSection));
        break;
    case WayIn::ClickSeconds:
        clickAt(edit, middleOf(QDateTimeEdit::SecondSection));
        break;
    case WayIn::ClickBehindText: {
        QLineEdit *line = lineOf(edit);
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() - 4, line->height() / 2));
        ASSERT_EQ(line->cursorPosition(), text.size());
        break;
    }
    case WayIn::SelectAll:
        clickAt(edit, middleOf(edit->sectionAt(1)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(lineOf(edit)->selectedText(), text);
        break;
    case WayIn::Tab:
        QTest::keyClick(before, Qt::Key_Tab);
        break;
    case WayIn::ShiftTab:
        QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    }
    ASSERT_TRUE(edit->hasFocus()) << name(way);
}

// Keys typed into the control that has the focus.
inline void type(const QString &keys, Keys how)
{
    for (const QChar c : keys) {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        switch (how) {
        case Keys::Main:
            QTest::keyClick(target, c.toLatin1());
            break;
        case Keys::Keypad:
            QTest::keyClick(target, Qt::Key(c.unicode()), Qt::KeypadModifier);
            break;
        case Keys::Shifted:
            QTest::keyPress(target, Qt::Key_Shift);
            QTest::keyClick(target, c.toLatin1(), Qt::ShiftModifier);
            QTest::keyRelease(target, Qt::Key_Shift, Qt::ShiftModifier);
            break;
        }
    }
}

// The field in a dialog between two other fields, the dialog in front and the focus on the
// field after it; withOk adds the dialog's default button, which Enter presses.
template <class Edit> class FieldDialog
{
public:
    explicit FieldDialog(Edit *field, bool withOk = false)
        : edit(field)
    {
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(other);
        if (withOk) {
            auto *ok = new QPushButton(QStringLiteral("OK"));
            ok->setDefault(true);
            QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
            layout->addWidget(ok);
        }
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        other->setFocus(Qt::OtherFocusReason);
    }

    void leave() { other->setFocus(Qt::TabFocusReason); }

    QDialog dialog;
    QLineEdit *before = new QLineEdit;
    Edit *edit;
    QLineEdit *other = new QLineEdit;
};

// Tab until the field is left: Tab goes from part to part first.
inline void tabAway(QDateTimeEdit *edit)
{
    for (int i = 0; i < 4 && edit->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_FALSE(edit->hasFocus());
}

// A click on the field's arrow, as the user opens its drop-down calendar. Gives the
// calendar's grid of days, which has the focus, or nullptr when no calendar opened.
inline QAbstractItemView *openCalendar(QDateEdit *edit)
{
    QStyleOptionComboBox option;
    option.initFrom(edit);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = edit->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit);
    QTest::mouseClick(edit, Qt::LeftButton, {}, arrow.center());
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup || !popup->isVisible())
        return nullptr;
    auto *grid = popup->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    return grid && grid->hasFocus() ? grid : nullptr;
}

// Keys typed as on a keyboard: each goes to the widget that has the focus when it is typed.
inline void typeAtFocus(const QString &keys)
{
    for (const QChar key : keys)
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
}

} // namespace datefieldinput
