#include "settings/numberbox_ui.h"

#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/typedfirst_ui.h"

#include <QComboBox>
#include <QLineEdit>

namespace settings {

namespace {

platform::BoxReading readingOf(
    const NumberRange &range, const QString &title, Fractions fractions, const QString &message)
{
    return { platform::Takes::Number, range.minimum, range.maximum, fractions == Fractions::Yes,
        title, message };
}

QLineEdit *lineOf(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(box);
}

template <class Box>
Box *makeNumberBox(Box *box, const NumberRange &range, const QString &title, Fractions fractions,
    const QString &message)
{
    platform::setBoxReading(box, readingOf(range, title, fractions, message));
    // A number typed is read before a click, a wheel turn or a shortcut acts elsewhere; a box
    // whose owner reads it when it is left stands in for this.
    platform::setTyping(box,
        { [box] { return lineOf(box) && lineOf(box)->isModified(); },
            [box] { return typedNumber(box).has_value(); } });
    return box;
}

} // namespace

QLineEdit *numberBox(QLineEdit *box, const NumberRange &range, const QString &title,
    Fractions fractions, const QString &message)
{
    return makeNumberBox(box, range, title, fractions, message);
}

QComboBox *numberBox(QComboBox *box, const NumberRange &range, const QString &title,
    Fractions fractions, const QString &message)
{
    return makeNumberBox(box, range, title, fractions, message);
}

std::optional<double> numberOf(const QString &text, const platform::BoxReading &reading)
{
    return readNumber(text, { reading.minimum, reading.maximum },
        reading.fractions ? Fractions::Yes : Fractions::No);
}

std::optional<double> typedNumber(QWidget *box)
{
    QLineEdit *line = lineOf(box);
    const std::optional<platform::BoxReading> reading = platform::boxReading(box);
    if (!line || !reading || reading->takes != platform::Takes::Number)
        return std::nullopt;
    if (const std::optional<double> number = numberOf(line->text(), *reading))
        return number;
    platform::showField(box);
    saySlip(*reading);
    // In the box at once, and again once the key or click that led here is done with.
    line->setFocus();
    line->selectAll();
    platform::backToField(line);
    return std::nullopt;
}

void saySlip(const platform::BoxReading &reading)
{
    const QString message = !reading.message.isEmpty()
        ? reading.message
        : rangeMessage({ reading.minimum, reading.maximum });
    ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Exclamation, reading.title);
}

bool numbersTaken(QWidget *window)
{
    for (QWidget *box : window->findChildren<QWidget *>()) {
        const std::optional<platform::BoxReading> reading = platform::boxReading(box);
        // A number the window showed and the user left alone is the one it had.
        const QLineEdit *line = lineOf(box);
        if (reading && reading->takes == platform::Takes::Number && line && line->isModified()
            && !typedNumber(box))
            return false;
    }
    return true;
}

void sayRange(const NumberRange &range, const QString &title)
{
    ui::MsgBox(rangeMessage(range), ui::Buttons::Ok, ui::Icon::Exclamation, title);
}

bool numberTaken(QLineEdit *box, double number, const NumberRange &range, const QString &title)
{
    if (number <= range.maximum)
        return true;
    sayRange(range, title);
    box->setFocus();
    box->selectAll();
    return false;
}

} // namespace settings
