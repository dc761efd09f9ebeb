/*
 * Builds and runs the diary's modal dialogs: password change, date range, and the editor for a
 * diary entry or a note. Callers and dialogs talk through shared variables rather than return
 * values: the caller sets the caption, edit mode, date or note id first, the dialog reads them as
 * it is built, and results go back into shared variables or through the store functions. The
 * password and date dialogs mark themselves cancelled at the start and clear that mark on success,
 * so closing them in another way counts as cancelled. Two replaceable hooks supply the picture
 * file and the link that the editor inserts.
 */
#include "diary/dialogs_ui.h"
#include "settings/numberbox_ui.h"

#include "compute/dateformats.h"
#include "diary/diary.h"
#include "diary/notes.h"
#include "diary/richtext_ui.h"
#include "mainwindow/twips.h"
#include "mainwindow/viewdispatcher.h"
#include "platform/cancelbutton_ui.h"
#include "platform/comboboxes_ui.h"
#include "platform/dateedit_ui.h"
#include "platform/messages.h"
#include "platform/oledate.h"
#include "platform/refusedfield_ui.h"
#include "platform/returnbutton_ui.h"
#include "platform/safefile.h"
#include "platform/screenfit_ui.h"
#include "platform/textutils.h"
#include "records/appstate.h"
#include "records/passwordprompt.h"
#include "records/textcipher.h"
#include "settings/categories.h"
#include "settings/numberbox_ui.h"
#include "settings/ranges.h"
#include "settings/settings.h"
#include "views/pageframe.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextList>
#include <QTime>
#include <QTimeEdit>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace diary {

namespace {

// Qt reads a small "m" as minutes and a capital "M" as the month, so the month letters have to
// change case before a pattern reaches a date field. An empty pattern falls back to day, month and
// year.
QString qtDatePattern(const QString &vbPattern)
{
    // The user's date pattern ("dd.mm.yyyy") in Qt's letters ("dd.MM.yyyy").
    QString p = vbPattern.isEmpty() ? QStringLiteral("dd.mm.yyyy") : vbPattern;
    // The longest run goes first. Were "mm" replaced before "mmm", a short month name would come
    // out as "MMm", a month followed by minutes.
    p.replace(QStringLiteral("mmmm"), QStringLiteral("MMMM"));
    p.replace(QStringLiteral("mmm"), QStringLiteral("MMM"));
    p.replace(QStringLiteral("mm"), QStringLiteral("MM"));
    // A single "m" is reached when no longer run was found: "d.m.yyyy" has no "M" yet and becomes
    // "d.M.yyyy", while "dd.mm.yyyy" is already "dd.MM.yyyy" and is left alone.
    if (!p.contains(u'M'))
        p.replace(u'm', u'M');
    return p;
}

// Call it before the dialog is shown: setWindowFlags replaces the whole set of flags and hides a
// window that is already visible. A null owner leaves the icon as it is.
void takeOwnerLook(QDialog &dialog, QWidget *owner)
{
    if (owner)
        dialog.setWindowIcon(owner->windowIcon());
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
}

} // namespace

// Returns a reference to the one stored function, so assigning to the result replaces the chooser
// for later calls. A replacement must return nullopt when nothing was chosen, since insertImage()
// stops on that and takes any other value as a path.
std::function<std::optional<QString>(QWidget *)> &pictureChooser()
{
    static std::function<std::optional<QString>(QWidget *)> chooser
        = [](QWidget *owner) -> std::optional<QString> {
        const QString path = QFileDialog::getOpenFileName(owner, QStringLiteral("Bild auswählen"),
            QString(), QStringLiteral("Bild Dateien (*.gif; *.png; *.jpg) (*.gif *.png *.jpg)"));
        if (path.isEmpty())
            return std::nullopt;
        return path;
    };
    return chooser;
}

// Empty until something is assigned through the returned reference. The editor tests it while
// building its toolbar, so a wizard set later shows up in the next editor opened, not in one
// already open.
std::function<std::optional<QString>()> &linkWizard()
{
    static std::function<std::optional<QString>()> wizard;
    return wizard;
}

// Picks the OK button's caption from the dialog's title, so changing a title's wording can change
// the button too.
QString dateRangeOkCaption(const QString &caption)
{
    // The search starts at the second character and minds letter case: in "Tage exportieren" it
    // finds position 5, while a title that begins with the word does not match here. An empty
    // title finds nothing and ends at the last return.
    if (caption.indexOf(QStringLiteral("export"), 1) >= 1)
        return QStringLiteral("Exportieren");
    if (caption == u"Tage auswählen")
        return QStringLiteral("Hinzufügen");
    return QStringLiteral("Anzeigen");
}

// Changes the password held in memory. PasswordCancelled is True from the start and turns False
// just when the checks have passed, together with the new EnteredPassword; on any other way out
// the old password stays in place.
void showPasswordChange(QWidget *owner)
{
    QDialog dialog(owner);
    takeOwnerLook(dialog, owner);
    dialog.setWindowTitle(records::PasswordCaption);
    records::PasswordCancelled = records::True;
    auto *layout = new QFormLayout(&dialog);
    auto field = [&](const QString &label) {
        auto *edit = platform::textBox(new QLineEdit(&dialog));
        edit->setEchoMode(QLineEdit::Password);
        layout->addRow(label, edit);
        return edit;
    };
    QLineEdit *oldPassword = field(QStringLiteral("Altes Passwort:"));
    QLineEdit *newPassword = field(QStringLiteral("Neues Passwort:"));
    QLineEdit *again = field(QStringLiteral("Neues Passwort:"));
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    layout->addRow(buttons);
    platform::fitToScreen(&dialog, buttons);
    platform::setReturnButton(&dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The checks hang on the button's click, and the button box's accepted signal is left
    // unconnected, because the dialog must stay open after a refusal. The lambda may capture the
    // local widgets by reference since exec() below does not return before the dialog closes.
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
        QString message;
        if (oldPassword->text() != records::EnteredPassword)
            message = QStringLiteral("Altes Passwort stimmt nicht!");
        else if (newPassword->text().isEmpty())
            message = QStringLiteral("Neues Passwort darf nicht leer sein!");
        else if (again->text() != newPassword->text())
            message = QStringLiteral("Neue Passwörter stimmen nicht überein!");
        else
            records::checkPasswordText(newPassword->text(), &message); // the cipher's limits
        // The first failed check decides the message. checkPasswordText reports through the
        // message as well, so an empty message is the one sign that the new password may be taken.
        if (!message.isEmpty()) {
            ui::MsgBox(message);
            return;
        }
        records::EnteredPassword = newPassword->text();
        records::PasswordCancelled = records::False;
        dialog.accept();
    });
    dialog.exec();
    // Reached after OK and after cancelling alike, so the typed passwords are emptied from the
    // boxes in both cases.
    oldPassword->clear();
    newPassword->clear();
    again->clear();
}

// Lets the user choose a from and a to date, kept in DateRangeFrom and DateRangeTo between calls.
// The caller sets DateRangeCaption beforehand, as it gives both the title and the OK button's
// text, and reads DialogCancelled afterwards.
void showDiaryDateDialog(QWidget *owner)
{
    QDialog dialog(owner);
    takeOwnerLook(dialog, owner);
    dialog.setWindowTitle(DateRangeCaption);
    DialogCancelled = true;
    // One reading of the clock serves both defaults, so they cannot land in different months when
    // the month turns in between.
    const platform::OleDate now = platform::Now();
    // Zero stands for a range not yet chosen. The default is written to the shared variable at
    // once, so it remains there even if the dialog is cancelled.
    if (mainwindow::DateRangeFrom == 0)
        mainwindow::DateRangeFrom
            = platform::DateSerial(platform::Year(now), platform::Month(now), 1);
    // The last day of the month is the first of the next month less one day: in February 2024, 1
    // March minus 1 gives 29 February. In December the month passed is 13, so this relies on
    // DateSerial carrying over into January of the next year.
    if (mainwindow::DateRangeTo == 0)
        mainwindow::DateRangeTo
            = platform::DateSerial(platform::Year(now), platform::Month(now) + 1, 1) - 1;
    auto *layout = new QFormLayout(&dialog);
    auto picker = [&](platform::OleDate value) {
        auto *edit = new platform::DateEdit(platform::toQDate(value), &dialog);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(qtDatePattern(compute::DateFormat));
        return edit;
    };
    QDateEdit *from = picker(mainwindow::DateRangeFrom);
    QDateEdit *to = picker(mainwindow::DateRangeTo);
    from->setObjectName(QStringLiteral("DTPickerFrom"));
    to->setObjectName(QStringLiteral("DTPickerTo"));
    layout->addRow(QStringLiteral("von"), from);
    layout->addRow(QStringLiteral("bis"), to);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok
        = buttons->addButton(dateRangeOkCaption(DateRangeCaption), QDialogButtonBox::AcceptRole);
    platform::addCancelButton(buttons);
    layout->addRow(buttons);
    platform::fitToScreen(&dialog, buttons);
    platform::setReturnButton(&dialog, ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The shared range is written after acceptance, and DialogCancelled is cleared last, once both
    // dates are in place.
    mainwindow::DateRangeFrom = platform::fromQDate(from->date());
    mainwindow::DateRangeTo = platform::fromQDate(to->date());
    DialogCancelled = false;
}

namespace {

// One dialog for two kinds of text: a note, with date, time and category, or a diary entry for one
// day. The constructor reads the mode and the shared id or date once, builds the matching fields
// and loads the text; ok() stores it by the same mode. Changing the shared variables while the
// editor is open does not switch it, though the text is stored through what was loaded.
class EntryEditor : public QDialog
{
public:
    explicit EntryEditor(QWidget *owner)
        : QDialog(owner)
    {
        if (owner)
            setWindowIcon(owner->windowIcon());
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setMinimumSize(mainwindow::twipsToPixels(7800), mainwindow::twipsToPixels(4000));
        auto *layout = new QVBoxLayout(this);
        // Two rows: the font row, then the editing buttons, so that none hides behind the
        // toolbar's overflow arrow at the dialog's smallest width.
        auto *fontBar = new QToolBar(this);
        auto *toolbar = new QToolBar(this);
        m_font = platform::textBox(new QFontComboBox(fontBar));
        m_size = new QComboBox(fontBar);
        for (int size = 6; size <= 80; size += 2)
            m_size->addItem(QString::number(size));
        m_size->setObjectName(QStringLiteral("ComboFontSize"));
        settings::numberBox(m_size, settings::TextSizes, QStringLiteral("Schriftgröße"));
        platform::setEditableAsTyped(m_size);
        // A size typed is a size for the text, not one more entry of the list.
        m_size->setInsertPolicy(QComboBox::NoInsert);
        fontBar->addWidget(m_font);
        fontBar->addWidget(m_size);
        m_box = new RichTextBox(this);
        // The button lambda below holds this variable by reference, so pointing it at the second
        // toolbar further down sends the buttons made after that to the lower row.
        QToolBar *row = fontBar;
        auto button = [&](const QString &text, const QString &tip, auto slot) {
            QAction *action = row->addAction(text);
            action->setToolTip(tip);
            connect(action, &QAction::triggered, this, slot);
            return action;
        };
        button(QStringLiteral("A"), QStringLiteral("Schriftart und Schriftgröße ändern"),
            [this] { pickFont(); });
        // The colour dialog opens on the colour at the caret. Cancelling it gives an invalid
        // colour, and the text then keeps its own.
        button(QStringLiteral("Farbe"), QStringLiteral("Schriftfarbe ändern"), [this] {
            const QColor color
                = QColorDialog::getColor(m_box->currentCharFormat().foreground().color(), this);
            if (color.isValid())
                m_box->setSelColor(color);
        });
        // Words, not symbols: the symbols for copy, paste and clock are missing from many
        // desktop fonts and showed as empty boxes.
        row = toolbar;
        // selectedText() separates paragraphs with U+2029 instead of a line feed, which other
        // programs may not show as a new line, hence the replacement. Plain text goes to the
        // clipboard, without fonts or colours. The copy must come before the removal, which
        // empties the selection.
        button(QStringLiteral("Ausschneiden"), QStringLiteral("Ausschneiden"), [this] {
            QApplication::clipboard()->setText(
                m_box->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
            m_box->textCursor().removeSelectedText();
        });
        button(QStringLiteral("Kopieren"), QStringLiteral("Kopieren"), [this] {
            QApplication::clipboard()->setText(
                m_box->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        });
        button(QStringLiteral("Einfügen"), QStringLiteral("Einfügen"),
            [this] { m_box->setSelText(QApplication::clipboard()->text()); });
        // Toggles by the format at the caret: a weight of DemiBold or more counts as bold and is
        // switched off, anything lighter is switched on. The focus goes back to the text so that
        // typing can continue.
        button(QStringLiteral("F"), QStringLiteral("Fett"), [this] {
            m_box->setSelBold(!(m_box->currentCharFormat().fontWeight() >= QFont::DemiBold));
            m_box->setFocus();
        });
        button(QStringLiteral("K"), QStringLiteral("Kursiv"), [this] {
            m_box->setSelItalic(!m_box->currentCharFormat().fontItalic());
            m_box->setFocus();
        });
        button(QStringLiteral("U"), QStringLiteral("Unterstreichen"), [this] {
            m_box->setSelUnderline(!m_box->currentCharFormat().fontUnderline());
            m_box->setFocus();
        });
        // The caret's paragraph decides: outside a list a bullet is set, inside one it is taken
        // away.
        button(QStringLiteral("•"), QStringLiteral("Aufzählung"), [this] {
            m_box->setSelBullet(m_box->textCursor().currentList() == nullptr);
            m_box->setFocus();
        });
        // The minutes are "nn" in this pattern because it goes to platform::Format. The time field
        // further down uses Qt's own letters, "HH:mm".
        button(QStringLiteral("Zeit"), QStringLiteral("Zeitstempel einfügen"), [this] {
            m_box->setSelText(QStringLiteral(" ")
                + platform::Format(platform::Now(), QStringLiteral("hh:nn:ss"))
                + QStringLiteral(" "));
        });
        button(QStringLiteral("Bild"), QStringLiteral("Link auf Bild einfügen"),
            [this] { insertImage(); });
        if (linkWizard()) {
            button(QStringLiteral("Link"), QStringLiteral("Link Wizard aufrufen"), [this] {
                if (const auto link = linkWizard()())
                    m_box->setSelText(*link);
            });
        }
        connect(m_font, &QFontComboBox::textActivated, this, [this](const QString &family) {
            m_box->setFocus();
            m_box->setSelFont(family, 0);
        });
        // Return in the size box is the box's own: the size typed, or its refusal.
        m_size->installEventFilter(this);
        // The filter sits on the combo box and on its line edit because a key press can be
        // delivered to either. Both lead to the same branch in eventFilter().
        m_size->lineEdit()->installEventFilter(this);
        connect(m_size, &QComboBox::textActivated, this, &EntryEditor::chooseSize);
        // The box shows the size of the text at the caret, whatever moves it.
        connect(m_box, &QTextEdit::currentCharFormatChanged, this, &EntryEditor::showSizeInUse);
        connect(m_box, &QTextEdit::cursorPositionChanged, this, &EntryEditor::showSizeInUse);
        layout->addWidget(fontBar);
        layout->addWidget(toolbar);
        // Fixed for the life of the dialog. The date, time and category fields exist in note mode
        // alone, so code that touches them has to test this flag first.
        m_noteMode = EntryEditMode == u"note";
        if (m_noteMode) {
            auto *dateRow = new QHBoxLayout;
            m_date = new platform::DateEdit(this);
            m_date->setObjectName(QStringLiteral("DTPickerDate"));
            m_date->setCalendarPopup(true);
            m_date->setDisplayFormat(qtDatePattern(compute::DateFormat));
            m_time = new platform::TimeEdit(this);
            m_time->setObjectName(QStringLiteral("DTPickerTime"));
            m_time->setDisplayFormat(QStringLiteral("HH:mm"));
            dateRow->addWidget(new QLabel(QStringLiteral("Datum:"), this));
            dateRow->addWidget(m_date);
            dateRow->addWidget(new QLabel(QStringLiteral("Zeit:"), this));
            dateRow->addWidget(m_time);
            dateRow->addStretch(1);
            layout->addLayout(dateRow);
        }
        auto *titleRow = new QFormLayout;
        m_title = platform::textBox(new QLineEdit(this));
        titleRow->addRow(QStringLiteral("Titel:"), m_title);
        layout->addLayout(titleRow);
        layout->addWidget(m_box, 1);
        if (m_noteMode) {
            auto *categoryRow = new QFormLayout;
            m_category = platform::textBox(new QComboBox(this));
            platform::setEditableAsTyped(m_category);
            for (const settings::NoteCategoryEntry &entry : settings::NoteCategories)
                m_category->addItem(entry.Name);
            // The first category is the preset. It stays selected for a note that brings no
            // category of its own.
            if (m_category->count() > 0)
                m_category->setCurrentIndex(0);
            categoryRow->addRow(QStringLiteral("Kategorie:"), m_category);
            layout->addLayout(categoryRow);
        }
        auto *buttons = new QDialogButtonBox(this);
        buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        platform::addCancelButton(buttons);
        // A size typed is taken or said however the box is left, as by Return; "Abbrechen"
        // drops it with the rest.
        platform::readWhenLeft(m_size, [this] { return takeSize(m_size->currentText()); });
        // Enter makes a new line in the text; no button takes it.
        platform::setReturnButton(this, nullptr);
        // OK leads to ok() and not straight to accept(), so that a failed or declined store can
        // keep the dialog open with the text in it.
        connect(buttons, &QDialogButtonBox::accepted, this, &EntryEditor::ok);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);

        // This constructor takes whole points, so a setting of 10.5 arrives as 10. setPointSizeF
        // then restores the fraction; it needs a size above zero, hence the test.
        const QFont base(settings::SettingHTMLFontName, int(settings::SettingHTMLFontSize));
        QFont font = base;
        if (settings::SettingHTMLFontSize > 0)
            font.setPointSizeF(settings::SettingHTMLFontSize);
        m_box->document()->setDefaultFont(font);
        m_font->setCurrentFont(font);
        // The stored position is used together with a stored size; with a width or height of zero
        // the default size applies and the placement is left to the system. The values are kept in
        // twips and converted to pixels here, the reverse of what ok() does.
        if (settings::SettingNoteInputWidth > 0 && settings::SettingNoteInputHeight > 0) {
            setGeometry(mainwindow::twipsToPixels(settings::SettingNoteInputLeft),
                mainwindow::twipsToPixels(settings::SettingNoteInputTop),
                mainwindow::twipsToPixels(settings::SettingNoteInputWidth),
                mainwindow::twipsToPixels(settings::SettingNoteInputHeight));
        } else {
            resize(mainwindow::twipsToPixels(7800), mainwindow::twipsToPixels(6690));
        }

        // Loading comes after the widgets are built, as it fills them. What is loaded is also kept
        // in m_note or m_edit, because ok() hands the same object back for storing.
        if (m_noteMode) {
            m_note = loadNoteEdit(records::CurrentNoteId);
            setWindowTitle(
                (m_note.isNew ? QStringLiteral("Notiz am ") : QStringLiteral("Notiz vom "))
                + platform::Format(m_note.date, compute::DateFormat)
                + platform::Format(m_note.date, QStringLiteral(" - hh:nn")));
            m_box->setTextRTF(m_note.rtf);
            m_title->setText(m_note.title);
            const QDateTime when = platform::toQDateTime(m_note.date);
            m_date->setDate(when.date());
            // The seconds are passed on although the field shows hours and minutes, since ok()
            // reads the note's time back from this field. Fractions of a second are dropped.
            m_time->setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
            // The box is editable, so a category that is no longer in the settings list can still
            // be shown and kept.
            if (!m_note.category.isEmpty())
                m_category->setCurrentText(m_note.category);
        } else {
            m_edit = loadDiaryEdit(mainwindow::DiaryDate);
            setWindowTitle(QStringLiteral("Tagebucheintrag für den ")
                + platform::Format(mainwindow::DiaryDate, compute::DateFormat));
            m_box->setTextRTF(m_edit.rtf);
            m_title->setText(m_edit.title);
        }
        showSizeInUse();
        // A size stored on a larger screen is fitted to this one.
        platform::fitToScreen(this, buttons);
        m_box->setFocus();
    }

protected:
    // Watches the size box for two things: Return, which takes the typed size, and loss of focus,
    // which puts the size in use back on show.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_size || watched == m_size->lineEdit()) {
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                    chooseSize(m_size->currentText());
                    // Returning true ends the key press here. Otherwise the combo box would handle
                    // Return too and could report the same text a second time through
                    // textActivated.
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut && watched == m_size) {
                // Left without Return: a size typed and not taken is not shown as the one in
                // use. After the box has had its say (it takes a listed size as it is left).
                QMetaObject::invokeMethod(this, &EntryEditor::showSizeInUse, Qt::QueuedConnection);
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    // The size of the text at the caret: its own, else the editor's base size.
    double sizeInUse() const
    {
        // fontPointSize() is 0 when the text carries no size of its own. The document's default
        // font, set from the settings in the constructor, then supplies the answer.
        const double size = m_box->currentCharFormat().fontPointSize();
        return size > 0 ? size : m_box->document()->defaultFont().pointSizeF();
    }

    // Writes sizes with a decimal comma: 12.0 becomes "12" and 10.5 becomes "10,5". takeSize()
    // compares typed text with this form, so both must keep using the same comma.
    static QString sizeText(double size) { return QString::number(size).replace(u'.', u','); }

    void showSizeInUse()
    {
        // Without this test, a change of format or a move of the caret would overwrite a
        // half-typed size.
        if (m_size->hasFocus())
            return; // being typed in
        showSize(sizeText(sizeInUse()));
    }

    // The box shows the size, and its list stands on it where it lists it: the list, when
    // left, takes a listed size that it does not stand on as picked, and would set it on the
    // selection and take the focus from where Tab or a click sent it.
    void showSize(const QString &text)
    {
        // Signals are blocked because this is display, not a choice by the user. A size that the
        // list lacks, such as "10,5", skips this step and goes into the edit field alone, while
        // the list stays on its earlier entry.
        if (const int listed = m_size->findText(text); listed >= 0) {
            const QSignalBlocker quiet(m_size);
            m_size->setCurrentIndex(listed);
        }
        if (m_size->currentText() != text)
            m_size->setEditText(text);
    }

    // A size picked, or typed and Return pressed: taken for the selection, and the user goes
    // on in the text; or said, and the user is back in the box.
    void chooseSize(const QString &typed)
    {
        // Reached from a pick in the list and from Return. After a refusal, takeSize() has already
        // given the message and restored the shown size, so just the focus is left to set.
        if (!takeSize(typed)) {
            platform::backToField(m_size->lineEdit());
            return;
        }
        m_box->setFocus();
    }

    // A size typed or picked for the selection: a whole number the list's range holds, or the
    // size in use as the box shows it (also one that a stored entry brought). Anything else is
    // said, and the box shows the size in use again. False when refused.
    bool takeSize(const QString &typed)
    {
        // Read before anything changes, as it serves both as the value to compare with and as the
        // one to fall back on.
        const double inUse = sizeInUse();
        const std::optional<double> size = settings::readNumber(typed, settings::TextSizes);
        // Lets the size in use through even if the range would refuse it. With text of 10.5 points
        // at the caret, typing "10.5" or " 10,5" becomes "10,5" and matches; if readNumber gives
        // no value, value_or below applies 10.5 again.
        const bool shown = QString(typed.trimmed()).replace(u'.', u',') == sizeText(inUse);
        if (!shown && !size) {
            settings::sayRange(settings::TextSizes, QStringLiteral("Schriftgröße"));
            showSize(sizeText(inUse));
            return false;
        }
        m_box->setSelFont(QString(), size.value_or(inUse));
        showSize(sizeText(size.value_or(inUse)));
        // showSize() leaves an equal text untouched, so after typing "14" the line edit would
        // still count as modified. Clearing the mark records that the size has been taken.
        m_size->lineEdit()->setModified(false);
        return true;
    }

    // Stores first and closes afterwards. If the store step asks to stay open or fails, it returns
    // before the window's place is saved and before accept(), so nothing typed is lost.
    void ok()
    {
        if (m_noteMode) {
            // The note's moment is put together from the two separate fields. The question about a
            // changed date is passed as a function, which leaves it to storeNoteEdit whether to
            // ask.
            const platform::OleDate when
                = platform::fromQDateTime(QDateTime(m_date->date(), m_time->time()));
            const NoteStore stored = storeNoteEdit(m_note, m_box->textRTF(), m_box->text(),
                m_title->text(), when, m_category->currentText(), [] {
                    return ui::MsgBox(
                        QStringLiteral("Datum/Zeit geändert!\r\nÄnderungen übernehmen?"),
                        ui::Buttons::YesNoCancel, ui::Icon::Question);
                });
            if (stored == NoteStore::StayOpen)
                return;
        } else if (!storeDiaryEdit(m_edit, m_box->textRTF(), m_box->text(), m_title->text())) {
            // The diary could not be written and said why: what was typed stays here.
            return;
        }
        // geometry() leaves out the window frame, as setGeometry() in the constructor does. Saving
        // the outer position instead would shift the window by the frame's width and title bar at
        // every opening.
        const QRect g = geometry();
        settings::SettingNoteInputHeight = qint32(mainwindow::pixelsToTwips(g.height()));
        settings::SettingNoteInputLeft = qint32(mainwindow::pixelsToTwips(g.left()));
        settings::SettingNoteInputTop = qint32(mainwindow::pixelsToTwips(g.top()));
        settings::SettingNoteInputWidth = qint32(mainwindow::pixelsToTwips(g.width()));
        settings::SaveSettings();
        accept();
    }

    // Opens the font dialog on the format at the caret. The font from the settings, or 10 points
    // without a valid size there, fills in whatever the text does not set itself.
    void pickFont()
    {
        QFont font(settings::SettingHTMLFontName);
        font.setPointSizeF(settings::SettingHTMLFontSize > 0 ? settings::SettingHTMLFontSize : 10);
        const QTextCharFormat current = m_box->currentCharFormat();
        const QStringList families = current.fontFamilies().toStringList();
        if (!families.isEmpty())
            font.setFamilies(families);
        if (current.fontPointSize() > 0)
            font.setPointSizeF(current.fontPointSize());
        font.setBold(current.fontWeight() >= QFont::DemiBold);
        font.setItalic(current.fontItalic());
        font.setUnderline(current.fontUnderline());
        bool accepted = false;
        const QFont chosen
            = QFontDialog::getFont(&accepted, font, this, QStringLiteral("Schriftart auswählen"));
        if (!accepted)
            return;
        // Holds just the properties chosen in the dialog. Since it is merged and does not replace
        // the old format, others such as the text colour survive.
        QTextCharFormat f;
        f.setFontFamilies(QStringList { chosen.family() });
        f.setFontPointSize(chosen.pointSizeF());
        // Weights are reduced to two: a semi-bold choice is stored as bold, a light one as normal.
        f.setFontWeight(chosen.bold() ? QFont::Bold : QFont::Normal);
        f.setFontItalic(chosen.italic());
        f.setFontUnderline(chosen.underline());
        f.setFontStrikeOut(chosen.strikeOut());
        m_box->textCursor().mergeCharFormat(f);
        // With nothing selected, this call sets the format for the characters typed next, which
        // the merge on the cursor copy above cannot do.
        m_box->mergeCurrentCharFormat(f);
    }

    // Inserts an image tag that refers to the chosen file by its path; the picture itself is not
    // copied into the entry. Cancelling the file choice or a refused file ends it with the text
    // unchanged.
    void insertImage()
    {
        const std::optional<QString> chosen = pictureChooser()(this);
        if (!chosen)
            return;
        const QString path = *chosen;
        // A pipe would be opened by the editor showing the picture, and hang it.
        if (platform::refuseUnreadableFile(path, QStringLiteral("Bild auswählen")))
            return;
        // The file name is offered as the title. Cancelling this box does not stop the insertion:
        // the tag then gets an empty alt text.
        const auto alt = ui::InputBox(QStringLiteral("Titel für das Bild angeben:"),
            QStringLiteral("Bild"), platform::FileNameOfPath(path));
        // A file name is no markup: a quote in it must not end the attribute, nor a "#" or
        // "?" the path (as a URL, the file is named whatever its name holds).
        const QString src = QUrl::fromLocalFile(path).toString();
        m_box->setSelText(QStringLiteral("<img src='") + views::escapeHtml(src)
            + QStringLiteral("' alt='") + views::escapeHtml(alt.value_or(QString()))
            + QStringLiteral("'> "));
    }

    // The widgets belong to the dialog through Qt's parent chain and are deleted with it, so these
    // pointers must not be deleted here.
    QFontComboBox *m_font;
    QComboBox *m_size;
    RichTextBox *m_box;
    QLineEdit *m_title;
    // One of the next two is filled, according to m_noteMode. It carries what was loaded through
    // to the store call in ok().
    DiaryEdit m_edit;
    NoteEdit m_note;
    bool m_noteMode = false;
    // This and the next two stay null for a diary entry.
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QComboBox *m_category = nullptr;
};

} // namespace

// Set EntryEditMode first, along with CurrentNoteId for a note or DiaryDate for an entry, as the
// constructor reads them. The call blocks until the editor closes and does not report whether
// anything was stored.
void showDiaryNoteInput(QWidget *owner)
{
    EntryEditor editor(owner);
    editor.exec();
}

} // namespace diary
