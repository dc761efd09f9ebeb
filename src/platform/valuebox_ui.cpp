/*
 * Keeps a box's reading on the widget itself, as a dynamic property, so that boxReading finds it
 * again from the box or from the line of text inside it. Typing not yet taken is handled apart
 * from that, by a pair of functions handed to setTyping.
 */
#include "platform/valuebox_ui.h"

#include "platform/typedfirst_ui.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

constexpr const char *ReadingProperty = "boxReading";

} // namespace

QWidget *setBoxReading(QWidget *box, const BoxReading &reading)
{
    box->setProperty(ReadingProperty, QVariant::fromValue(reading));
    return box;
}

void setTypedTaking(QWidget *box, std::function<bool()> take)
{
    auto *combo = qobject_cast<QComboBox *>(box);
    QLineEdit *line = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(box);
    Q_ASSERT(line);
    // Qt sets the modified flag when the user edits the line and clears it on setText, so a value
    // set by the program never counts as pending.
    setTyping(box, { [line] { return line->isModified(); }, std::move(take) });
}

std::optional<BoxReading> boxReading(const QWidget *box)
{
    for (const QWidget *w = box; w; w = w->parentWidget()) {
        const QVariant reading = w->property(ReadingProperty);
        if (reading.isValid())
            return reading.value<BoxReading>();
        // The line of text inside a combo box or a spin box is read as the box.
        if (w != box
            || !(qobject_cast<const QComboBox *>(w->parentWidget())
                || qobject_cast<const QAbstractSpinBox *>(w->parentWidget())))
            break;
    }
    return std::nullopt;
}

} // namespace platform
