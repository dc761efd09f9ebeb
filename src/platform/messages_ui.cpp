#include "platform/messages_ui.h"

#include "platform/application_ui.h"
#include "platform/cancelbutton_ui.h"
#include "platform/screenfit_ui.h"
#include "platform/valuebox_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>

namespace ui {

namespace {

bool ending = false;

// The answer of a box closed by its escape key.
Answer escapeAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
    case Buttons::RetryCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    case Buttons::AbortRetryIgnore:
        return Answer::Abort;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

void closeModalWindows(std::function<void()> done)
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        // The dialog's loop returns first; then the next one, or the exit.
        QTimer::singleShot(
            0, [done = std::move(done)]() mutable { closeModalWindows(std::move(done)); });
        return;
    }
    done();
}

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon messageIcon(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

Answer toAnswer(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Ok;
    }
}

// A message box takes the width of its text when it is shown, which leaves a short message
// too narrow for its title beside the title bar's buttons ("Corv…a ZT"). A row as wide as
// the title needs (within the screen) keeps it from getting narrower than that.
void widenForTitle(QMessageBox &box)
{
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width
        = std::min(platform::titleBarWidth(&box), platform::availableWindowSize(&box).width());
    const QMargins margins = grid->contentsMargins();
    grid->addItem(new QSpacerItem(std::max(0, width - margins.left() - margins.right()), 0,
                      QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

// Marks a place where a line may break, and shows nothing.
constexpr QChar BreakChance(0x200B);

// A word with a break chance between any two of its characters (never inside one that is
// drawn of several code points).
QString breakableAnywhere(const QString &word)
{
    QString result;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    qsizetype from = 0;
    for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        if (from > 0)
            result += BreakChance;
        result += word.mid(from, to - from);
        from = to;
    }
    return result;
}

// Qt breaks a message's lines only between words, so one word wider than the box may grow (a
// long path, a file name of 255 bytes) made the box wider than the screen. Such a word gets
// break chances: after each "/", and between any two characters of a piece still too wide.
QString withBreakChances(const QString &text, const QFontMetrics &metrics, int width)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = at;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(at, end - at);
        if (metrics.horizontalAdvance(word) <= width) {
            shown += word;
        } else {
            const QStringList pieces = word.split(QLatin1Char('/'));
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    shown += QLatin1Char('/') + BreakChance;
                shown += metrics.horizontalAdvance(pieces.at(i)) <= width
                    ? pieces.at(i)
                    : breakableAnywhere(pieces.at(i));
            }
        }
        at = end;
        while (at < text.size() && text.at(at).isSpace())
            shown += text.at(at++);
    }
    return shown;
}

// What is copied from a box goes to the clipboard without the break chances.
void removeBreakChances(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString copied = clipboard->text(mode);
    if (copied.contains(BreakChance))
        clipboard->setText(QString(copied).remove(BreakChance), mode);
}

// Every message fits the screen, however long a word it holds: no word is wider than half
// the screen. The break chances are for the eye only: text selected in the box and copied
// holds the message as it is.
void fitWordsToScreen(QMessageBox &box, const QString &text)
{
    const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    const QString shown
        = withBreakChances(text, metrics, platform::availableWindowSize(&box).width() / 2);
    if (shown == text)
        return;
    box.setText(shown);
    QClipboard *clipboard = QGuiApplication::clipboard();
    QObject::connect(clipboard, &QClipboard::dataChanged, &box,
        [] { removeBreakChances(QClipboard::Clipboard); });
    QObject::connect(clipboard, &QClipboard::selectionChanged, &box,
        [] { removeBreakChances(QClipboard::Selection); });
}

// A box over a window that stays on top of every other (the alarm window) stays on top as
// well: it opened behind that window, out of sight, and the window took no click.
void keepAboveParent(QWidget *box, const QWidget *parent)
{
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

QWidget *QtDialogs::parentWindow() const
{
    // A message while a modal window waits belongs over that window, not over the main
    // window or another that happens to be active.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return m_parent ? m_parent : QApplication::activeWindow();
}

void endDialogsForTermination(std::function<void()> done)
{
    ending = true;
    closeModalWindows(std::move(done));
}

bool terminationPending()
{
    return ending;
}

void resetTerminationForTest()
{
    ending = false;
}

Answer QtDialogs::message(const Message &message)
{
    if (ending)
        return escapeAnswer(message.buttons);
    const QString title = message.title.isEmpty() ? QStringLiteral("Corvessa ZT") : message.title;
    QMessageBox box(messageIcon(message.icon), title, message.text,
        standardButtons(message.buttons), parentWindow());
    keepAboveParent(&box, parentWindow());
    // Messages quote file contents such as "<holiday>": never read them as markup.
    box.setTextFormat(Qt::PlainText);
    fitWordsToScreen(box, message.text);
    // Escape answers like the platform's boxes: Cancel, No, or the only button.
    if (message.buttons == Buttons::YesNo)
        box.setEscapeButton(QMessageBox::No);
    widenForTitle(box);
    // A choice (save first, overwrite, delete) is made by the keys typed once it is seen.
    if (message.buttons != Buttons::Ok)
        platform::markQuestion(&box);
    const int button = box.exec();
    // Closed for the exit: never taken for a yes.
    if (ending)
        return escapeAnswer(message.buttons);
    return toAnswer(button);
}

std::optional<QString> QtDialogs::input(
    const QString &prompt, const QString &title, const QString &defaultText)
{
    if (ending)
        return std::nullopt;
    // On the heap: the owner may close while the box is open, and takes the box with it.
    QPointer<QInputDialog> dialog = new QInputDialog(parentWindow());
    keepAboveParent(dialog, parentWindow());
    dialog->setWindowTitle(title.isEmpty() ? QStringLiteral("Corvessa ZT") : title);
    dialog->setLabelText(prompt);
    dialog->setTextValue(defaultText);
    if (auto *line = dialog->findChild<QLineEdit *>())
        platform::textBox(line);
    platform::setCancelButton(dialog);
    platform::fitToScreen(dialog);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return std::nullopt;
    const QString text = dialog->textValue();
    delete dialog;
    if (!ok || ending)
        return std::nullopt;
    return text;
}

} // namespace ui
