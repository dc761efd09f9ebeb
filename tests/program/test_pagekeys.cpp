// The window's paging keys while the page has the focus, as the user gives it: a real click
// into the page of the running program, then real key events on the browser. "+", "-" (main
// keyboard and numeric pad, "+" also as a US keyboard types it, Shift and "=") and the Left
// and Right arrows page the calendar view shown, once per press, also under auto-repeat; with
// Shift, Ctrl or Alt they do not, nor in a text field of the page or of a dialog, where they
// stay typing; pages that are no calendar view stay, and so do the views at the ends of the
// days the pages can show. What the key did is read from the page shown afterwards (its title
// names the period) and from the date the program shows.

#include "programfixture.h"

#include "mainwindow/prompts_ui.h"
#include "mainwindow/viewdispatcher.h"
#include "pageclicks.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

using namespace programtesting;

namespace {

struct ViewCase
{
    const char *name;
    const char *command; // the menu command that shows the view
    // The period after paging n steps from the date shown, and the title the page gives it;
    // null for a page that does not page.
    QDate (*paged)(QDate shown, int n);
    QString (*title)(QDate date);
};

QString german(QDate date, const char *format)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(date, QLatin1String(format));
}

const ViewCase Views[] = {
    { "Week", "Display_Week", [](QDate d, int n) { return d.addDays(7 * n); },
        [](QDate d) {
            int year = 0;
            const int week = d.weekNumber(&year);
            return QStringLiteral("%1. Woche %2").arg(week).arg(year);
        } },
    { "MonthList", "Display_Month",
        [](QDate d, int n) { return QDate(d.year(), d.month(), 1).addMonths(n); },
        [](QDate d) { return german(d, "MMMM yyyy"); } },
    { "Year", "Display_year", [](QDate d, int n) { return QDate(d.year() + n, d.month(), 1); },
        [](QDate d) { return german(d, "yyyy"); } },
    { "Day", "Display_Day", [](QDate d, int n) { return d.addDays(n); },
        [](QDate d) { return german(d, "dddd, d. MMMM yyyy"); } },
    { "MonthCalendar", "Display_Month_Calendar",
        [](QDate d, int n) { return QDate(d.year(), d.month(), 1).addMonths(n); },
        [](QDate d) { return german(d, "MMMM yyyy"); } },
    { "Standard", "Display_Standard", nullptr, nullptr },
    { "List", "Display_List", nullptr, nullptr },
};

// A key as the window system delivers it: the Qt key, the modifiers held, the text it types.
struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *text;
    int step; // +1 next period, -1 previous, 0 none
};

const KeyCase Keys[] = {
    { "plus, its own key (German)", Qt::Key_Plus, Qt::NoModifier, "+", 1 },
    { "plus as Shift and = (US)", Qt::Key_Plus, Qt::ShiftModifier, "+", 1 },
    { "= on the plus key (US)", Qt::Key_Equal, Qt::NoModifier, "=", 1 },
    { "numeric pad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", 1 },
    { "minus", Qt::Key_Minus, Qt::NoModifier, "-", -1 },
    { "numeric pad minus", Qt::Key_Minus, Qt::KeypadModifier, "-", -1 },
    { "Left", Qt::Key_Left, Qt::NoModifier, "", 1 },
    { "Right", Qt::Key_Right, Qt::NoModifier, "", -1 },
    { "Shift+Left", Qt::Key_Left, Qt::ShiftModifier, "", 0 },
    { "Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, "", 0 },
    { "Ctrl+plus", Qt::Key_Plus, Qt::ControlModifier, "+", 0 },
    { "Alt+minus", Qt::Key_Minus, Qt::AltModifier, "-", 0 },
    { "Shift+numeric pad plus", Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier, "+", 0 },
    { "= as Shift and 0 (German)", Qt::Key_Equal, Qt::ShiftModifier, "=", 0 },
    { "* as Shift and plus (German)", Qt::Key_Asterisk, Qt::ShiftModifier, "*", 0 },
};

QDate shownDate()
{
    return platform::toQDate(mainwindow::DisplayDate);
}

class PageKeys : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The key's handlers have run when the view's key-down has been handed to every
        // receiver: this one is connected after the program's.
        QObject::connect(&view(), &platform::HtmlView::keyDown, form.get(),
            [this](const platform::PageEvent &event) { reported.append(event); });
        form->show();
        QApplication::setActiveWindow(form.get());
    }

    bool showPage(const char *command)
    {
        mainwindow::runCommand(QLatin1String(command));
        return view().waitForLoad(TimeoutMs);
    }

    // Clicks the page at the point, as the user does, and waits until the page has the
    // focus; false (with the reason) when it could not.
    bool clickAt(QPoint point, QString *why)
    {
        testsupport::MouseUpRecorder recorder(view());
        QWidget *target = view().focusProxy();
        // As the window system's events: the press moves the focus.
        QTest::mouseMove(target, point);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, point);
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, point);
        if (!recorder.wait(TimeoutMs)) {
            *why = QStringLiteral("the click never reached the page");
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (QApplication::focusWidget() != target && clock.elapsed() < TimeoutMs)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (QApplication::focusWidget() != target) {
            *why = QStringLiteral("the page did not get the focus");
            return false;
        }
        return true;
    }

    // Clicks the page where it shows nothing to act on: its top left corner, outside every
    // element with an id.
    bool clickIntoPage(QString *why)
    {
        const QString under = evaluate(
            QStringLiteral(
                "(function () { var e = document.elementFromPoint(2, 2);"
                " return e && !e.closest('[id], a, button, input, select') ? e.tagName : ''; })()"))
                                  .toString();
        if (under.isEmpty()) {
            *why = QStringLiteral("the page's corner holds something to click");
            return false;
        }
        return clickAt(QPoint(2, 2), why);
    }

    // A key pressed and released, only pressed down (held), or repeated while held.
    enum class Stroke { Click, Down, Repeat };

    // Strikes the key on the control, as the window system does on the focused one, and
    // waits until what the key drew, if anything, has loaded; on the page first until the
    // page has reported the press.
    bool press(QWidget *target, const KeyCase &k, QString *why, Stroke stroke = Stroke::Click)
    {
        const qsizetype before = reported.size();
        const QString text = QString::fromLatin1(k.text);
        QTest::simulateEvent(target, true, k.key, k.modifiers, text, stroke == Stroke::Repeat);
        if (stroke == Stroke::Click)
            QTest::simulateEvent(target, false, k.key, k.modifiers, text, false);
        if (target == view().focusProxy()) {
            QElapsedTimer clock;
            clock.start();
            while (reported.size() == before && clock.elapsed() < TimeoutMs)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (reported.size() == before) {
                *why = QStringLiteral("the page never reported the key");
                return false;
            }
        }
        if (!view().waitForLoad(TimeoutMs)) {
            *why = QStringLiteral("the page after the key did not load");
            return false;
        }
        return true;
    }
    bool press(const KeyCase &k, QString *why, Stroke stroke = Stroke::Click)
    {
        return press(view().focusProxy(), k, why, stroke);
    }

    // Gives a control beside the page the focus: the navigation calendar's tick box.
    QWidget *focusSideControl()
    {
        QWidget *side = form->checkCalendarNavigation();
        QApplication::setActiveWindow(form.get());
        const bool focused = QTest::qWaitFor(
            [side] {
                side->setFocus();
                return QApplication::focusWidget() == side;
            },
            TimeoutMs);
        return focused ? side : nullptr;
    }

    // Clicks the page's button as the user does, scrolled into view first (the month list
    // shows the day's row); false (with the reason) when the click did not reach it.
    bool clickButton(const QString &id, QString *why)
    {
        const QVariant seen = evaluate(
            QStringLiteral("(function (id) { var e = document.getElementById(id); if (!e)"
                           " return false; e.scrollIntoView({block: 'center'});"
                           " var r = e.getBoundingClientRect();"
                           " return document.elementFromPoint(r.left + r.width / 2,"
                           " r.top + r.height / 2) === e; })('%1')")
                .arg(id));
        if (!seen.toBool()) {
            *why = id + QStringLiteral(" cannot be clicked");
            return false;
        }
        const std::optional<platform::PageEvent> clicked = testsupport::clickOn(view(), id);
        if (!clicked || clicked->id != id) {
            *why = QStringLiteral("the click did not reach ") + id;
            return false;
        }
        return true;
    }

    QString title()
    {
        return evaluate(
            QStringLiteral(
                "(function () { var t = document.querySelector('div.title, div.headline');"
                " return t ? t.innerText.replace(/\\s+/g, ' ').trim() : ''; })()"))
            .toString();
    }

    QList<platform::PageEvent> reported;
};

class PageKeysOnView : public PageKeys, public ::testing::WithParamInterface<ViewCase>
{
};

// Each key does with the page focused what it does with a control beside the page focused.
TEST_P(PageKeysOnView, PageTheViewOncePerPress)
{
    const ViewCase &v = GetParam();
    ASSERT_TRUE(showPage(v.command));
    const qint16 mode = mainwindow::DisplayMode;
    for (const KeyCase &k : Keys) {
        for (const bool onPage : { true, false }) {
            SCOPED_TRACE(std::string(k.name) + (onPage ? " on the page" : " beside the page"));
            QString why;
            QWidget *target = nullptr;
            if (onPage) {
                ASSERT_TRUE(clickIntoPage(&why)) << why.toStdString();
                target = view().focusProxy();
            } else {
                target = focusSideControl();
                ASSERT_NE(target, nullptr) << "the side control did not get the focus";
            }
            const QDate before = shownDate();
            const quint64 serial = view().document().serial();
            const qsizetype reports = reported.size();
            ASSERT_TRUE(press(target, k, &why)) << why.toStdString();
            if (onPage)
                EXPECT_FALSE(reported.last().typing);
            else
                EXPECT_EQ(reported.size(), reports) << "the page saw the key";
            EXPECT_EQ(mainwindow::DisplayMode, mode);
            if (!v.paged || k.step == 0) {
                EXPECT_EQ(shownDate(), before);
                EXPECT_EQ(view().document().serial(), serial) << "a page was drawn";
                continue;
            }
            const QDate expected = v.paged(before, k.step);
            EXPECT_EQ(shownDate(), expected) << before.toString(Qt::ISODate).toStdString();
            EXPECT_GT(view().document().serial(), serial) << "no page was drawn";
            EXPECT_TRUE(title().startsWith(v.title(expected)))
                << title().toStdString() << " for " << expected.toString(Qt::ISODate).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryView, PageKeysOnView, ::testing::ValuesIn(Views),
    [](const ::testing::TestParamInfo<ViewCase> &info) { return std::string(info.param.name); });

// The calendar views page as far as the days the pages can show, 1 January 100 to
// 31 December 9999, and no further: a step toward an end shows the period that holds the end
// (the week that reaches over it included), the next step toward it, by the key or by the
// page's button, draws nothing and says nothing. Paging went on to "Samstag, 1. Januar 10000"
// and "1. Woche 10000", and from there, or from before the year 100, to 30 December 1899.
struct EndCase
{
    const char *name;
    qint16 mode;
    QDate start; // the period shown first
    int step; // toward the end: +1 next, -1 previous
    const char *button; // the page's button for that step
    QDate end; // the date of the last period's page
    const char *title; // its title
};

const EndCase Ends[] = {
    { "DayLast", 6, QDate(9999, 12, 30), 1, "nextday", QDate(9999, 12, 31),
        "Freitag, 31. Dezember 9999" },
    { "DayFirst", 6, QDate(100, 1, 2), -1, "prevday", QDate(100, 1, 1), "Freitag, 1. Januar 0100" },
    { "WeekLast", 2, QDate(9999, 12, 25), 1, "nextweek", QDate(9999, 12, 31), "52. Woche 9999" },
    { "WeekFirst", 2, QDate(100, 1, 4), -1, "prevweek", QDate(100, 1, 1), "53. Woche 99" },
    { "MonthListLast", 3, QDate(9999, 11, 15), 1, "nextmonth", QDate(9999, 12, 1),
        "Dezember 9999" },
    { "MonthListFirst", 3, QDate(100, 2, 15), -1, "prevmonth", QDate(100, 1, 1), "Januar 0100" },
    { "MonthCalendarLast", 24, QDate(9999, 11, 15), 1, "nextmonth", QDate(9999, 12, 1),
        "Dezember 9999" },
    { "MonthCalendarFirst", 24, QDate(100, 2, 15), -1, "prevmonth", QDate(100, 1, 1),
        "Januar 0100" },
    { "YearLast", 5, QDate(9998, 7, 19), 1, "nextyear", QDate(9999, 7, 1), "9999" },
    { "YearFirst", 5, QDate(101, 3, 5), -1, "prevyear", QDate(100, 3, 1), "0100" },
};

class PagingAtTheEnds : public PageKeys, public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(PagingAtTheEnds, StopsAtTheLastPeriodByKeyAndByButton)
{
    const EndCase &c = GetParam();
    const KeyCase key = c.step > 0 ? KeyCase { "Left", Qt::Key_Left, Qt::NoModifier, "", 1 }
                                   : KeyCase { "Right", Qt::Key_Right, Qt::NoModifier, "", -1 };
    for (const bool byKey : { true, false }) {
        SCOPED_TRACE(byKey ? "by the key" : "by the page's button");
        mainwindow::DisplayDate = platform::fromQDate(c.start);
        mainwindow::showView(c.mode);
        ASSERT_TRUE(view().waitForLoad(TimeoutMs));
        const auto stepOutward = [&] {
            QString why;
            if (byKey) {
                ASSERT_TRUE(clickIntoPage(&why)) << why.toStdString();
                ASSERT_TRUE(press(key, &why)) << why.toStdString();
            } else {
                ASSERT_TRUE(clickButton(QLatin1String(c.button), &why)) << why.toStdString();
                ASSERT_TRUE(view().waitForLoad(TimeoutMs));
            }
        };
        stepOutward();
        EXPECT_EQ(mainwindow::DisplayMode, c.mode);
        EXPECT_EQ(shownDate().toString(Qt::ISODate).toStdString(),
            c.end.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(title().startsWith(QLatin1String(c.title))) << title().toStdString();

        for (int again = 0; again < 2; ++again) {
            const quint64 serial = view().document().serial();
            stepOutward();
            EXPECT_EQ(view().document().serial(), serial) << "a page was drawn";
            EXPECT_EQ(shownDate().toString(Qt::ISODate).toStdString(),
                c.end.toString(Qt::ISODate).toStdString());
            EXPECT_TRUE(title().startsWith(QLatin1String(c.title))) << title().toStdString();
        }
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.texts().join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryView, PagingAtTheEnds, ::testing::ValuesIn(Ends),
    [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

// A held key pages once for the press and once for each repeat.
TEST_F(PageKeys, AHeldKeyPagesOncePerRepeat)
{
    ASSERT_TRUE(showPage("Display_Week"));
    QString why;
    ASSERT_TRUE(clickIntoPage(&why)) << why.toStdString();
    const QDate before = shownDate();
    const KeyCase left { "Left", Qt::Key_Left, Qt::NoModifier, "", 1 };
    ASSERT_TRUE(press(left, &why, Stroke::Down)) << why.toStdString();
    for (int repeat = 0; repeat < 3; ++repeat)
        ASSERT_TRUE(press(left, &why, Stroke::Repeat)) << why.toStdString();
    QTest::simulateEvent(
        view().focusProxy(), false, Qt::Key_Left, Qt::NoModifier, QString(), false);
    EXPECT_EQ(shownDate(), before.addDays(4 * 7));
    EXPECT_EQ(title(), Views[0].title(before.addDays(4 * 7)));
}

// In a text field of the page the keys type and move the cursor; the week stays.
TEST_F(PageKeys, TextFieldsOfThePageKeepTheKeys)
{
    ASSERT_TRUE(showPage("Display_Week"));
    const QDate week = shownDate();
    const quint64 serial = view().document().serial();
    ASSERT_EQ(
        evaluate(QStringLiteral(
            "(function () { var box = document.createElement('div');"
            " box.innerHTML = '<input type=\"text\" id=\"keys-field\">"
            "<input type=\"search\" id=\"keys-search\"><textarea id=\"keys-area\"></textarea>"
            "<div contenteditable=\"true\" id=\"keys-editable\" style=\"min-height: 2em\"></div>';"
            " document.body.insertBefore(box, document.body.firstChild); return true; })()")),
        QVariant(true));
    const KeyCase plus { "+", Qt::Key_Plus, Qt::NoModifier, "+", 0 };
    const KeyCase minus { "-", Qt::Key_Minus, Qt::NoModifier, "-", 0 };
    const KeyCase left { "Left", Qt::Key_Left, Qt::NoModifier, "", 0 };
    const KeyCase right { "Right", Qt::Key_Right, Qt::NoModifier, "", 0 };
    const KeyCase padPlus { "numeric pad +", Qt::Key_Plus, Qt::KeypadModifier, "+", 0 };
    const KeyCase padMinus { "numeric pad -", Qt::Key_Minus, Qt::KeypadModifier, "-", 0 };
    const KeyCase usPlus { "US +", Qt::Key_Plus, Qt::ShiftModifier, "+", 0 };
    // With the cursor moved by the arrows the text is "++--+"; arrows that paged instead
    // would leave "+-+-+".
    const KeyCase *typed[]
        = { &plus, &minus, &left, &left, &padPlus, &right, &right, &padMinus, &usPlus };
    for (const char *id : { "keys-field", "keys-search", "keys-area", "keys-editable" }) {
        SCOPED_TRACE(id);
        QString why;
        const QPoint point = testsupport::centreOf(view(), QLatin1String(id));
        ASSERT_FALSE(point.isNull());
        ASSERT_TRUE(clickAt(point, &why)) << why.toStdString();
        for (const KeyCase *k : typed) {
            ASSERT_TRUE(press(*k, &why)) << k->name << ": " << why.toStdString();
            EXPECT_TRUE(reported.last().typing) << k->name;
        }
        // The page reports a key when it goes down; its character comes in a later event
        // of the browser, so the field is read until it holds the last one too.
        const QString read = QStringLiteral("(function (e) { return e.value !== undefined ? e.value"
                                            " : e.textContent; })(document.getElementById('%1'))")
                                 .arg(QLatin1String(id));
        QString text;
        testsupport::waitUntil(
            [&] {
                text = evaluate(read).toString();
                return text.size() >= 5;
            },
            TimeoutMs);
        EXPECT_EQ(text, QStringLiteral("++--+"));
        EXPECT_EQ(shownDate(), week);
        EXPECT_EQ(view().document().serial(), serial) << "a page was drawn";
    }
}

// Ctrl+S on the page opens the global search; "+", "-" and the arrows typed into its field
// stay there, and so do they in the countdown's field of the window.
TEST_F(PageKeys, TextFieldsOfDialogsAndOfTheWindowKeepTheKeys)
{
    ASSERT_TRUE(showPage("Display_Week"));
    const QDate week = shownDate();
    // The reminder loop may draw the week anew after the dialog; a key that paged shows
    // another week, also when the next key paged back.
    QList<QDate> shownWeeks;
    QObject::connect(&view(), &platform::HtmlView::pageLoaded, form.get(),
        [&shownWeeks] { shownWeeks.append(shownDate()); });
    QString typedInDialog;
    answers = { { QStringLiteral("mainwindow::SearchForm"), [&](QWidget *w) {
                     auto *search = static_cast<mainwindow::SearchForm *>(w);
                     QLineEdit *field = search->TextSearch;
                     field->setFocus();
                     const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                         { Qt::Key_Plus, Qt::NoModifier }, { Qt::Key_Minus, Qt::NoModifier },
                         { Qt::Key_Left, Qt::NoModifier }, { Qt::Key_Plus, Qt::KeypadModifier },
                         { Qt::Key_Right, Qt::NoModifier },
                         { Qt::Key_Minus, Qt::KeypadModifier } };
                     for (const auto &[key, modifiers] : keys) {
                         QTest::keyClick(field, key, modifiers);
                         shownWeeks.append(shownDate());
                     }
                     typedInDialog = field->text();
                     search->reject();
                 } } };
    watchDialogs();
    QString why;
    ASSERT_TRUE(clickIntoPage(&why)) << why.toStdString();
    const KeyCase search { "Ctrl+S", Qt::Key_S, Qt::ControlModifier, "\x13", 0 };
    ASSERT_TRUE(press(search, &why)) << why.toStdString();
    ASSERT_TRUE(opened.join(u'\n').contains(QLatin1String("mainwindow::SearchForm")))
        << opened.join(u',').toStdString();
    EXPECT_EQ(typedInDialog, QStringLiteral("++--"));

    QWidget *countdown = form->findChild<QWidget *>(QStringLiteral("DTPickerTimer"));
    ASSERT_NE(countdown, nullptr);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitFor(
        [countdown] {
            countdown->setFocus();
            return countdown->hasFocus();
        },
        TimeoutMs));
    for (const Qt::Key key : { Qt::Key_Plus, Qt::Key_Minus, Qt::Key_Left, Qt::Key_Right })
        QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(shownDate(), week);
    for (const QDate shown : std::as_const(shownWeeks))
        EXPECT_EQ(shown, week) << "a key paged";
}

} // namespace
