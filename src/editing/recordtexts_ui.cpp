// The record editor's text tab: the summary and the text, each with a preview of what the
// pages will show, the insert menu of placeholders, links and the clipboard, and the small
// toolbar.

#include "editing/linkwizard_ui.h"
#include "editing/recorddetails_ui.h"
#include "editing/recordtexts.h"
#include "platform/htmlview_ui.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace editing {

namespace {

// The previews follow typing after this pause, so that a fast typist is not slowed down by
// two pages being written at every key.
constexpr int PreviewPauseMs = 200;

void writePage(platform::HtmlView *view, const QString &page)
{
    platform::HtmlDocument &document = view->document();
    // A page that did not change is not loaded again.
    if (document.serial() > 0 && document.text() == page)
        return;
    document.open();
    document.clear();
    document.write(page);
    document.close();
}

void addMenu(QMenu *parent, const InsertMenu &menu, const std::function<void(QString)> &insert)
{
    QMenu *sub = parent->addMenu(menu.caption);
    for (const InsertMenu &submenu : menu.submenus)
        addMenu(sub, submenu, insert);
    for (const InsertEntry &entry : menu.entries) {
        if (entry.tag.isEmpty()) {
            sub->addSeparator();
            continue;
        }
        QObject::connect(sub->addAction(entry.caption), &QAction::triggered, sub,
            [insert, tag = entry.tag] { insert(tag); });
    }
}

// The selection with its line breaks as the box's plain text has them.
QString selectedText(const QPlainTextEdit *box)
{
    QString text = box->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

} // namespace

void Record_Details::buildTextFrames(QWidget *summaryFrame, QWidget *textFrame)
{
    BrowserText = new platform::HtmlView(summaryFrame);
    BrowserText->setObjectName(QStringLiteral("BrowserText"));
    BrowserPreview = new platform::HtmlView(textFrame);
    BrowserPreview->setObjectName(QStringLiteral("BrowserPreview"));
    const std::pair<QWidget *, std::pair<QPlainTextEdit *, platform::HtmlView *>> frames[]
        = { { summaryFrame, { TextSummary, BrowserText } },
              { textFrame, { TextRecord, BrowserPreview } } };
    for (const auto &[frame, controls] : frames) {
        auto *layout = new QVBoxLayout(frame);
        layout->addWidget(controls.first, 1);
        layout->addWidget(new QLabel(QStringLiteral("Vorschau")));
        controls.second->setMinimumHeight(60);
        layout->addWidget(controls.second, 1);
    }

    Toolbar = new QToolBar(this);
    Toolbar->setObjectName(QStringLiteral("Toolbar"));
    struct Button
    {
        const char *key;
        const char *tip;
        const char *icon;
        void (Record_Details::*handler)();
    };
    const Button buttons[] = {
        { "cut", "Ausschneiden", "edit-cut", &Record_Details::edit_cut_Click },
        { "copy", "Kopieren", "edit-copy", &Record_Details::edit_copy_Click },
        { "paste", "Einfügen", "edit-paste", &Record_Details::edit_paste_Click },
        { "link", "Link Wizard", "insert-link", &Record_Details::ShowLinkWizard_Click },
    };
    for (const Button &button : buttons) {
        QAction *action = Toolbar->addAction(
            QIcon::fromTheme(QLatin1String(button.icon)), QString::fromUtf8(button.tip));
        action->setObjectName(QLatin1String(button.key));
        action->setToolTip(QString::fromUtf8(button.tip));
        connect(action, &QAction::triggered, this,
            [this, handler = button.handler] { (this->*handler)(); });
    }
    TabStripText->setCornerWidget(Toolbar, Qt::TopRightCorner);

    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(PreviewPauseMs);
    connect(m_previewTimer, &QTimer::timeout, this, [this] { flushPreviews(); });

    buildInsertMenu();
}

void Record_Details::buildInsertMenu()
{
    Insert = new QMenu(QStringLiteral("Insert"), this);
    Insert->setObjectName(QStringLiteral("Insert"));
    connect(Insert->addAction(QStringLiteral("ausschneiden")), &QAction::triggered, this,
        [this] { edit_cut_Click(); });
    connect(Insert->addAction(QStringLiteral("kopieren")), &QAction::triggered, this,
        [this] { edit_copy_Click(); });
    connect(Insert->addAction(QStringLiteral("einfügen")), &QAction::triggered, this,
        [this] { edit_paste_Click(); });
    Insert->addSeparator();
    connect(Insert->addAction(QStringLiteral("Link Wizard")), &QAction::triggered, this,
        [this] { ShowLinkWizard_Click(); });
    Insert->addSeparator();

    const auto insert = [this](const QString &tag) { insertAtTarget(tag); };
    const QList<InsertMenu> &menus = placeholderMenus();
    // "Zeit" to "Jahr", then "Kombiniert", then "Berechnungen" and "Astronomisches".
    for (int i = 0; i < 6; ++i)
        addMenu(Insert, menus.at(i), insert);
    QMenu *combined = Insert->addMenu(QStringLiteral("Kombiniert"));
    const QStringList captions = FillCombinedMenus();
    for (int source = 0; source < combinedSources().size(); ++source) {
        QMenu *sub = combined->addMenu(combinedSources().at(source).caption);
        for (int n = 0; n < CombinedEntryCount; ++n) {
            connect(sub->addAction(captions.at(n)), &QAction::triggered, this, [this, source, n] {
                // The format is read when chosen; an entry without one inserts nothing.
                const QString tag = combinedTag(source, n);
                if (!tag.isEmpty())
                    insertAtTarget(tag);
            });
        }
    }
    for (int i = 6; i < menus.size(); ++i)
        addMenu(Insert, menus.at(i), insert);
}

void Record_Details::connectTextControls()
{
    connect(TextSummary, &QPlainTextEdit::textChanged, this, [this] { TextSummary_Change(); });
    connect(TextRecord, &QPlainTextEdit::textChanged, this, [this] { textsChanged(); });
    for (QPlainTextEdit *box : { TextSummary, TextRecord }) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
            // The box clicked becomes the target, also when the menu is closed unused.
            InsertTarget = box;
            Insert->popup(box->mapToGlobal(at));
        });
    }
    TextRecord->installEventFilter(this);
}

bool Record_Details::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ComboYearExactMonth && monthListEvent(event))
        return true;
    if (watched == TextRecord
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // A pop-up menu or another window taking the focus for a moment is no visit.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusIn)
                m_textAtFocus = TextRecord->toPlainText();
            else if (TextRecord->toPlainText() != m_textAtFocus)
                TextFollowsSummary = false;
        }
    }
    if (event->type() == QEvent::FocusIn && watched != TextRecord) {
        // A number box entered, not one a pop-up or another window gave back.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QLineEdit *box
            = watched == ComboAlarm ? ComboAlarm->lineEdit() : qobject_cast<QLineEdit *>(watched);
        if (box && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            m_numberAtFocus = box->text();
            m_recordAtFocus = records::CalendarRecords[0];
            m_boxAtFocus = box;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Record_Details::TextSummary_Change()
{
    if (m_loading)
        return;
    if (TextFollowsSummary && TextRecord->toPlainText() != TextSummary->toPlainText())
        TextRecord->setPlainText(TextSummary->toPlainText());
    textsChanged();
}

void Record_Details::insertAtTarget(const QString &text)
{
    // Replaces the selection, or goes in at the caret; the box's change follows as typed.
    InsertTarget->insertPlainText(text);
}

void Record_Details::edit_cut_Click()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    const QString selected = selectedText(InsertTarget);
    if (!selected.isEmpty()) {
        clipboard->setText(selected);
        InsertTarget->textCursor().removeSelectedText();
    }
}

void Record_Details::edit_copy_Click()
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    const QString selected = selectedText(InsertTarget);
    if (!selected.isEmpty())
        clipboard->setText(selected);
}

void Record_Details::edit_paste_Click()
{
    // Only text: a clipboard without any replaces the selection by nothing.
    QString text = QApplication::clipboard()->text();
    text.replace(QChar::ParagraphSeparator, u'\n');
    InsertTarget->insertPlainText(text);
}

void Record_Details::ShowLinkWizard_Click()
{
    const std::optional<QString> markup
        = showLinkWizard ? showLinkWizard() : editing::showLinkWizard(this);
    if (markup)
        insertAtTarget(*markup);
    // Typing goes on in the text, after the link; a target on the tab not shown leaves the
    // focus in the text that is.
    QPlainTextEdit *box = InsertTarget;
    if (!box->isVisibleTo(this))
        box = TabStripText->currentIndex() == 1 ? TextRecord : TextSummary;
    box->setFocus(Qt::OtherFocusReason);
}

void Record_Details::schedulePreviews()
{
    if (m_previewTimer)
        m_previewTimer->start();
}

void Record_Details::flushPreviews()
{
    m_previewTimer->stop();
    writePage(BrowserPreview, BuildTextPreview());
    writePage(BrowserText, BuildSummaryPreview());
}

} // namespace editing
