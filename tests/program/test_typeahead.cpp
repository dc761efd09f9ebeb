// Keys typed right after the key that opens a dialog, while the dialog is still being built:
// they reach its text box, all of them and in the order typed, and none acts on the main
// window (whose letters switch pages). Typed at 30 ms a key after Ctrl+N, "Zahnarzt" came
// into the record editor as "hnarzt": the keys queued while the editor was built were
// addressed to the main window, which the editor then blocked.

#include "programfixture.h"

#include "mainwindow/viewdispatcher.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

using namespace programtesting;

namespace {

class TypeAhead : public ProgramFixture
{
};

// Posts the keys of the text to the widget, as the window system queues them while the
// program is busy.
void queueKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const int key = Qt::Key_A + (c.toUpper().unicode() - u'A');
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, modifiers, c));
        QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, modifiers, c));
    }
}

} // namespace

TEST_F(TypeAhead, TextTypedAsTheRecordEditorOpensReachesItsTextBox)
{
    const int displayMode = mainwindow::DisplayMode;
    QString typed;
    answers = { { QStringLiteral("editing::Record_Details"), [&typed](QWidget *editor) {
                     // The text box the editor opens with.
                     auto *text = qobject_cast<QPlainTextEdit *>(editor->focusWidget());
                     // What is typed has come once it is whole.
                     if (text) {
                         if (!QTest::qWaitFor(
                                 [text] { return text->toPlainText().size() >= 8; }, TimeoutMs))
                             ADD_FAILURE() << "typed: " << text->toPlainText().toStdString();
                         typed = text->toPlainText();
                     }
                     static_cast<QDialog *>(editor)->reject();
                 } } };
    watchDialogs();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : form.get();
    // Queued now, the keys come after Ctrl+N, which is sent at once, while the editor is
    // built.
    queueKeys(focus, QStringLiteral("Zahnarzt"));
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("editing::Record_Details")))
        << opened.join(u',').toStdString();
    EXPECT_EQ(typed, QStringLiteral("Zahnarzt"));
    // No letter switched the page ("a" the address list, "n" the telephone list, "t" the day).
    EXPECT_EQ(mainwindow::DisplayMode, displayMode);
}
