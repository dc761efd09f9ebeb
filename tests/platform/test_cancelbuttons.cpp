// "Abbrechen" discards its window with what is typed into it, in every kind of box, however the
// button stands in its window; a click on any other button reads what is typed first, also on
// one that takes the focus from the box before the click reaches it. Every "Abbrechen" of the
// program is made so: the sources make none by hand.

#include "platform/cancelbutton_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/refusedfield_ui.h"
#include "platform/typedfirst_ui.h"
#include "platform/valuebox_ui.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

enum class BoxKind { Date, Time, ReadWhenLeft, ReadByOwner };
enum class CancelKind { Row, ButtonBox, FocusTaking };

const char *name(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Date:
        return "date field";
    case BoxKind::Time:
        return "time field";
    case BoxKind::ReadWhenLeft:
        return "box read when left";
    case BoxKind::ReadByOwner:
        break;
    }
    return "box read by its owner";
}

const char *name(CancelKind kind)
{
    switch (kind) {
    case CancelKind::Row:
        return "Abbrechen in a row";
    case CancelKind::ButtonBox:
        return "Abbrechen in a button box";
    case CancelKind::FocusTaking:
        break;
    }
    return "a widget that drops the typing and takes the focus";
}

// A line box whose owner refuses "x" with a message.
bool refuseX(QLineEdit *line)
{
    if (line->text() != QLatin1String("x"))
        return true;
    ui::MsgBox(QStringLiteral("Kein x"));
    platform::backToField(line);
    return false;
}

// A window with one box, "Weiter" (a button that takes the focus from a click and counts its
// clicks) and a button that discards the window.
class Window
{
public:
    Window(BoxKind boxKind, CancelKind cancelKind)
    {
        auto *layout = new QVBoxLayout(&dialog);
        switch (boxKind) {
        case BoxKind::Date: {
            auto *field = new platform::DateEdit(QDate(2026, 12, 17));
            box = field;
            line = field->findChild<QLineEdit *>();
            slip = QStringLiteral("31.04.2026");
            whole = QStringLiteral("15.05.2027");
            value = [field] { return field->date().toString(Qt::ISODate); };
            break;
        }
        case BoxKind::Time: {
            auto *field = new platform::TimeEdit;
            field->setTime(QTime(10, 0));
            box = field;
            line = field->findChild<QLineEdit *>();
            slip = QStringLiteral("25:00");
            whole = QStringLiteral("11:30");
            value = [field] { return field->time().toString(Qt::ISODate); };
            break;
        }
        case BoxKind::ReadWhenLeft:
        case BoxKind::ReadByOwner: {
            line = platform::textBox(new QLineEdit(QStringLiteral("a")));
            box = line;
            slip = QStringLiteral("x");
            whole = QStringLiteral("b");
            QLineEdit *l = line;
            if (boxKind == BoxKind::ReadWhenLeft)
                platform::readWhenLeft(line, [l] { return refuseX(l); });
            else
                platform::setTypedTaking(line, [l] { return refuseX(l); });
            value = [] { return QString(); };
            break;
        }
        }
        layout->addWidget(box);
        layout->addWidget(next);
        QObject::connect(next, &QPushButton::clicked, [this] { ++clicks; });
        switch (cancelKind) {
        case CancelKind::Row:
            cancel = platform::cancelButton();
            layout->addWidget(cancel);
            QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
            break;
        case CancelKind::ButtonBox: {
            auto *buttons = new QDialogButtonBox;
            cancel = platform::addCancelButton(buttons);
            layout->addWidget(buttons);
            QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            break;
        }
        case CancelKind::FocusTaking:
            cancel = new QPushButton(QStringLiteral("Verwerfen"));
            platform::setDropsTyping(cancel);
            layout->addWidget(cancel);
            QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
            break;
        }
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }

    void type(const QString &keys)
    {
        QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), keys);
    }

    QDialog dialog;
    QWidget *box = nullptr;
    QLineEdit *line = nullptr;
    QString slip; // what the box refuses
    QString whole; // a value it takes
    std::function<QString()> value;
    QPushButton *next = new QPushButton(QStringLiteral("Weiter"));
    QAbstractButton *cancel = nullptr;
    int clicks = 0;
};

const BoxKind BoxKinds[]
    = { BoxKind::Date, BoxKind::Time, BoxKind::ReadWhenLeft, BoxKind::ReadByOwner };

// A slip, and a value typed whole: neither is read, the field keeps the value it held.
TEST(CancelButton, DropsWhatIsTypedAndClosesAtTheFirstClick)
{
    for (const BoxKind boxKind : BoxKinds) {
        for (const CancelKind cancelKind :
            { CancelKind::Row, CancelKind::ButtonBox, CancelKind::FocusTaking }) {
            for (const bool slip : { true, false }) {
                SCOPED_TRACE(std::string(name(boxKind)) + ", " + name(cancelKind)
                    + (slip ? ", a slip" : ", a value"));
                ui::ScopedScriptedDialogs dialogs;
                Window window(boxKind, cancelKind);
                const QString kept = window.value();
                const QString shown = window.line->text();
                window.type(slip ? window.slip : window.whole);
                QTest::mouseClick(window.cancel, Qt::LeftButton);
                EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
                EXPECT_FALSE(window.dialog.isVisible());
                EXPECT_EQ(window.dialog.result(), QDialog::Rejected);
                EXPECT_EQ(window.value(), kept);
                // A field shows the value it held again.
                if (window.box != window.line) {
                    EXPECT_EQ(window.line->text(), shown);
                }
            }
        }
    }
}

// Any other button reads what is typed before its click acts, also one whose press takes the
// focus from the box before it reaches the button ("Hintergrund", a check box): the slip is
// said, the user is back in the box, and the click does nothing.
TEST(CancelButton, AnyOtherClickReadsWhatIsTypedFirst)
{
    for (const BoxKind boxKind : BoxKinds) {
        SCOPED_TRACE(name(boxKind));
        ui::ScopedScriptedDialogs dialogs;
        Window window(boxKind, CancelKind::Row);
        const QString kept = window.value();
        window.type(window.slip);
        QTest::mouseClick(window.next, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages.size(), 1) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(window.clicks, 0);
        EXPECT_TRUE(window.dialog.isVisible());
        EXPECT_EQ(window.value(), kept);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window.box->hasFocus() || window.line->hasFocus(); }));
        // Once said, "Abbrechen" still closes at once.
        dialogs.clear();
        QTest::mouseClick(window.cancel, Qt::LeftButton);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_FALSE(window.dialog.isVisible());
    }
}

// Qt's own windows with a cancel button: an input box's "Abbrechen" and a progress window's
// are made as every other.
TEST(CancelButton, InputAndProgressWindowsGetTheirsHere)
{
    const auto check = [](QAbstractButton *button) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("Abbrechen"));
        EXPECT_TRUE(platform::dropsTyping(button));
        EXPECT_EQ(button->focusPolicy(), Qt::TabFocus);
    };
    QInputDialog input;
    input.setLabelText(QStringLiteral("Name:"));
    platform::setCancelButton(&input);
    auto *inputButtons = input.findChild<QDialogButtonBox *>();
    ASSERT_NE(inputButtons, nullptr);
    check(inputButtons->button(QDialogButtonBox::Cancel));

    QProgressDialog progress(QStringLiteral("Import"), QString(), 0, 10);
    platform::setCancelButton(&progress);
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled = true; });
    QAbstractButton *stop = nullptr;
    for (QPushButton *button : progress.findChildren<QPushButton *>())
        stop = button;
    check(stop);
    stop->click();
    EXPECT_TRUE(cancelled);

    auto *buttons = new QDialogButtonBox;
    QDialog dialog;
    buttons->setParent(&dialog);
    QPushButton *cancel = platform::addCancelButton(buttons);
    check(cancel);
    EXPECT_EQ(buttons->buttonRole(cancel), QDialogButtonBox::RejectRole);
    check(platform::cancelButton(&dialog));
}

// Every "Abbrechen" of the program comes from the one maker: a button made by hand, a cancel
// role of a button box, or a cancel text set on Qt's input or progress window would read what
// is typed before it discards the window.
TEST(CancelButton, NoCancelIsMadeByHand)
{
    const QMap<QString, QStringList> sources = testsupport::programSources();
    const QString maker = QStringLiteral("platform/cancelbutton_ui");
    ASSERT_TRUE(sources.contains(maker + QStringLiteral(".cpp")));
    const QRegularExpression making(
        QStringLiteral("\"Abbrechen\"|QDialogButtonBox::(Cancel|RejectRole|Abort|Discard)\\b"
                       "|setCancelButtonText|setCancelButton\\((?!nullptr\\))"));
    QStringList byHand;
    for (auto file = sources.cbegin(); file != sources.cend(); ++file) {
        const QString &relative = file.key();
        if (relative.startsWith(maker + QLatin1Char('.')))
            continue;
        const QStringList &lines = file.value();
        for (int i = 0; i < lines.size(); ++i) {
            // The code of the line, without a comment behind it.
            const QString line = lines.at(i).section(QLatin1String("//"), 0, 0).trimmed();
            if (!making.match(line).hasMatch())
                continue;
            // The maker's own, for Qt's input and progress windows.
            if (line.contains(QLatin1String("platform::setCancelButton(")))
                continue;
            byHand << QStringLiteral("%1:%2: %3").arg(relative).arg(i + 1).arg(line);
        }
    }
    EXPECT_GT(sources.size(), 100);
    EXPECT_TRUE(byHand.isEmpty()) << byHand.join(u'\n').toStdString()
                                  << "\nmake it with platform::cancelButton, addCancelButton "
                                     "or setCancelButton (platform/cancelbutton_ui.h)";
}

} // namespace
