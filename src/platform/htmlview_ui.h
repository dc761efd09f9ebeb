#pragma once

// The embedded browser that shows the program's own pages. Pages are untrusted content
// (record texts are markup and pass through): the page's own scripts are off, every page
// carries a policy that forbids scripts, the page cannot navigate anywhere, and nothing is
// fetched from the network. Pictures and style sheets come from local files (the program
// folder's css and graphics included).
//
// A page is written into an HtmlDocument; when the document is closed, the view loads it
// through a scheme of its own ("corvessa:"), so pages of any size load, a long one in pieces
// that the page takes one after the other. A script of the
// program, in a world the page cannot reach, reports the page's mouse-up, mouse-over and
// key-down events (trusted ones only) with a snapshot of the form elements.

#include "platform/htmldocument.h"

#include <QStringList>
#include <QWebEngineView>
#include <functional>

class QPageLayout;
class QPageRanges;
class QPrinter;
class QWebEngineProfile;
class QWebChannel;

namespace platform {

class PageBridge;
class PageSchemeHandler;

// Call first in main(), before the QApplication exists: registers the page scheme and
// prepares the browser engine (as root, where its sandbox cannot run, the sandbox is
// switched off; without a real display, GPU use is switched off). Safe to call twice.
void prepareBrowserEngine();

class HtmlView : public QWebEngineView
{
    Q_OBJECT
public:
    // The view shows document; without one it owns a document of its own. The document
    // must outlive the view.
    explicit HtmlView(QWidget *parent = nullptr, HtmlDocument *document = nullptr);
    ~HtmlView() override;

    HtmlDocument &document() const { return *m_document; }

    // True when the page that was last closed (or the empty start page) has finished
    // loading.
    bool isLoaded() const { return m_loaded; }
    // Waits, letting events run, until the page is loaded or timeoutMs has passed; true when
    // it is loaded. Never waits without a limit.
    bool waitForLoad(int timeoutMs);

    // Scrolls the element with this id into view once the current page has loaded (at once
    // when it has); an element that is not there is ignored.
    void scrollIntoView(const QString &id);

    // The print commands: the print dialog, then printing; the print preview window, whose
    // print button prints the same way. Both wait (bounded) for the page to be loaded first;
    // false when nothing was printed.
    bool printWithDialog();
    bool printPreview();
    // Prints the page on printer, without a dialog; waits at most timeoutMs for the page and
    // the engine. An output file the printer was given (the print dialog's "print to file") is
    // written as every file the user names (platform::WriteFor::User): refused before anything
    // is made when the program keeps it open, written whole or not at all, an existing one
    // keeping its rights. error receives, in German, why nothing was printed where there is
    // more to tell than a page that did not come.
    bool printTo(QPrinter *printer, int timeoutMs, QString *error = nullptr);
    // Prints on the printer as a print dialog set it up, and tells the user why when it
    // did not (titled "Drucken"). When the output file could not be written (one the program
    // keeps open, one that cannot be written), askAgain (the print dialog by default) lets
    // the user pick another and it is printed again; false when that is cancelled.
    bool printChosen(
        QPrinter *printer, const std::function<bool(QPrinter *printer)> &askAgain = {});
    // The print dialog on printer; true when "Drucken" was clicked.
    static bool printDialog(QPrinter *printer, QWidget *parent);
    // False when this build cannot draw pages on a printer (built without Qt PDF).
    static bool printingAvailable();
    // The page as a PDF file (A4, margins of 15 mm), without a dialog; waits at most
    // timeoutMs. Written as printTo writes an output file.
    bool printToPdf(const QString &filePath, int timeoutMs);

    // How long printing waits for the page and for the printer, in milliseconds.
    static constexpr int PrintTimeoutMs = 30000;
    // How long a page drawn anew at the place of the one shown waits for that page to say
    // where it stands, in milliseconds.
    static constexpr int PlaceAnswerTimeoutMs = 500;

Q_SIGNALS:
    // The page's events, after the document's event object has been set to event.
    void mouseUp(const platform::PageEvent &event);
    void mouseOver(const platform::PageEvent &event);
    void keyDown(const platform::PageEvent &event);
    // The page that was last closed has loaded (ok false: it failed to load).
    void pageLoaded(bool ok);
    // A new page was closed in the document and replaces the one shown; it is loading now.
    void pageReplaced();

private:
    friend class PageBridge;
    class Observer;

    // Shows the page last closed in the document; keepPlace puts its view where the page
    // shown stands, which the page is asked first.
    void showClosedDocument(bool keepPlace = false);
    // Loads the page last closed, at the place noted for it.
    void loadClosedDocument();
    void deliverEvent(const PageEvent &event);
    void onLoadFinished(bool ok);
    void runScroll(const QString &id);
    // The loaded page as PDF, or empty when the engine has not answered within timeoutMs.
    QByteArray pageAsPdf(const QPageLayout &layout, const QPageRanges &ranges, int timeoutMs);

    HtmlDocument m_ownDocument;
    HtmlDocument *m_document;
    QWebEngineProfile *m_profile = nullptr;
    PageSchemeHandler *m_schemeHandler = nullptr;
    QWebChannel *m_channel = nullptr;
    PageBridge *m_bridge = nullptr;
    Observer *m_observer = nullptr;
    quint64 m_loadingSerial = 0;
    // The place the page loading is shown at (as its address names it); empty: the top, or
    // where the page scrolls itself.
    QString m_loadingPlace;
    // The page shown has been asked where it stands; the new page loads with its answer.
    bool m_askingPlace = false;
    // The engine has begun to load the page last closed.
    bool m_loadStarted = false;
    quint64 m_reloadedSerial = ~quint64(0);
    bool m_loaded = false;
    bool m_loadOk = false;
    bool m_delivering = false;
    // The typing before an event is being taken; the page's reports meanwhile follow it.
    bool m_takingTyped = false;
    QList<PageEvent> m_following;
    QStringList m_pendingScrolls;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::PageEvent)
