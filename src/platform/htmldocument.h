#pragma once

// The document that a browser view shows. Pages are written, never loaded: a writer opens
// the document, clears it, writes the page text piece by piece and closes it; the closed
// text is what the view shows. The document needs Qt Core only, so page writers and their
// tests run without a browser; a view (HtmlView) observes the document and loads each
// closed page.
//
// The events of the shown page (mouse-up, mouse-over, key-down) arrive here as PageEvent
// values, each with a snapshot of the page's form elements taken when the event happened,
// so handlers read the source element and the ticks synchronously.

#include <QList>
#include <QString>
#include <QStringView>

namespace platform {

// One form element of the page (input, select, textarea, button) at the moment of an event.
struct FormElementState
{
    QString id;
    QString name;
    QString type; // "checkbox", "radio", "text", "hidden", "select-one", "textarea", ...
    bool checked = false; // tick boxes and option buttons; false for every other type
    int selectedIndex = -1; // select boxes; -1 for every other type or when none is chosen
    QString value;
    int form = -1; // index of its form in the document's forms, -1 outside every form
    int index = -1; // index among its form's elements (document order), -1 outside a form
};

// An event of the shown page, as the page's event object describes it.
struct PageEvent
{
    enum class Kind { MouseUp, MouseOver, KeyDown };

    Kind kind = Kind::MouseUp;
    QString id; // the source element's id; empty when it has none
    QString name; // the source element's name attribute; empty when it has none
    QString tagName; // in upper case ("A", "IMG", "TD", ...)
    int button = 0; // mouse-up: 1 left, 2 right, 4 middle; 0 otherwise
    int keyCode = 0; // key-down: the key code (13 Enter, 32 Space, ...); 0 otherwise
    int shift = 0; // the keys held: 1 Shift, 2 Ctrl, 4 Alt, added together
    // Key-down: what the key types ("+", "a") or, for a key that types nothing, its name
    // ("ArrowLeft", "Shift"); empty otherwise.
    QString key;
    // Key-down: the key went to a text field, a text area, a list box or an editable element.
    bool typing = false;
    // Every form element of the page in document order: the elements of forms[0] first, then
    // those of the later forms, then the elements outside every form. Mouse-over events carry
    // no snapshot (handlers of the mouse-over read only the source element).
    QList<FormElementState> formElements;

    // The first element with this id, as the page's element lookup by id finds it; null
    // when there is none.
    const FormElementState *element(const QString &id) const;
    // Element number index of form number form, as the page's forms(form).elements(index).
    const FormElementState *formElement(int form, int index) const;
    // Shorthands on element(id): false, -1 and the empty text when there is no such element.
    bool elementChecked(const QString &id) const;
    int selectedIndex(const QString &id) const;
    QString value(const QString &id) const;
};

class HtmlDocument
{
public:
    // The view that shows the document. Calls arrive on the thread that writes the page.
    class Observer
    {
    public:
        virtual ~Observer() = default;
        // The page was closed: show document.servedText(), where the page it replaces stood
        // when document.keepsPlace().
        virtual void documentClosed(const HtmlDocument &document) = 0;
        // A writer asked to scroll the element with this id into view. The view does it as
        // soon as the page that was last closed has loaded.
        virtual void scrollIntoView(const QString &id) = 0;
        // The width of the view, in the page's pixels; 0 when it is not known.
        virtual int viewWidth() const { return 0; }
    };

    HtmlDocument() = default;
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    // Starts a new page. The page shown stays until close().
    void open();
    // Drops what was written since open().
    void clear();
    void write(QStringView text);
    // The text followed by a line end ("\n", as the browser's writeln does).
    void writeln(QStringView text);
    // Ends the page: it becomes the closed text and the observer shows it. Closing a
    // document that is not open does nothing.
    void close();

    bool isOpen() const { return m_open; }
    // The text being written (while open).
    const QString &pendingText() const { return m_pending; }
    // The text of the last closed page, exactly as written; empty before the first close.
    const QString &text() const { return m_text; }
    // The last closed page as the browser gets it: UTF-8, with a character-set declaration
    // and a Content-Security-Policy that forbids every script placed at the start of its head.
    const QByteArray &servedText() const { return m_served; }
    // Counts the closed pages; a view uses it to tell one page from the next.
    quint64 serial() const { return m_serial; }

    // Asks the view to scroll the element with this id into view (after the page has loaded);
    // nothing while the document keeps the view's place.
    void scrollIntoView(const QString &id);

    // While a KeptPlace lives, the pages closed in the document show the place (the scroll
    // position) where the page they replace stood, and the writers' own placing (scrolling an
    // element into view) is dropped: a page that the program draws anew by itself, not at
    // the user's word, leaves the user where they were reading. The guards may be nested.
    class KeptPlace
    {
    public:
        explicit KeptPlace(HtmlDocument &document)
            : m_document(document)
        {
            ++m_document.m_keepingPlace;
        }
        ~KeptPlace() { --m_document.m_keepingPlace; }
        KeptPlace(const KeptPlace &) = delete;
        KeptPlace &operator=(const KeptPlace &) = delete;

    private:
        HtmlDocument &m_document;
    };
    bool keepsPlace() const { return m_keepingPlace > 0; }

    // The event object of the page: the last event the view reported.
    const PageEvent &event() const { return m_event; }
    void setEvent(const PageEvent &event) { m_event = event; }

    // The width of the view that shows the document (0 without one): long pages estimate
    // the height of what the browser lays out only when it comes into view.
    int viewWidth() const { return m_observer ? m_observer->viewWidth() : 0; }

    void setObserver(Observer *observer) { m_observer = observer; }
    Observer *observer() const { return m_observer; }

    // The meta element that every served page carries first in its head.
    static QString securityMetaElements();
    // page with securityMetaElements() placed first in its head: after the page's leading
    // "<head ...>" (behind an optional DOCTYPE and html tag), else after its leading
    // "<html ...>", else after its leading DOCTYPE, else at the very start.
    static QString withSecurityPolicy(const QString &page);

private:
    QString m_pending;
    QString m_text;
    QByteArray m_served;
    quint64 m_serial = 0;
    bool m_open = false;
    int m_keepingPlace = 0;
    PageEvent m_event;
    Observer *m_observer = nullptr;
};

// The document of the main window's browser `html_display`, which every page of the main
// window is written into.
HtmlDocument &mainDocument();

} // namespace platform
