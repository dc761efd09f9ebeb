#include "platform/htmlview_ui.h"

#include "platform/application_ui.h"
#include "platform/folders.h"
#include "platform/messages.h"
#include "platform/safefile.h"
#include "platform/typeahead_ui.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPageLayout>
#include <QPageRanges>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

#ifdef CORVESSA_HAVE_QTPDF
#include <QtPdf/QPdfDocument>
#endif

// Resources of a static library must be registered by name, outside every namespace.
static void initPageBridgeResource()
{
    Q_INIT_RESOURCE(pagebridge);
}

namespace platform {

namespace {

const QByteArray SchemeName = QByteArrayLiteral("corvessa");
const QString PageHost = QStringLiteral("app");

QString pagePath(quint64 serial)
{
    return QStringLiteral("/.corvessa-page-%1.html").arg(serial);
}

// The address of a page; place, when not empty, is where its view is put (pageplace.js).
QUrl pageUrl(quint64 serial, const QString &place = QString())
{
    QUrl url;
    url.setScheme(QString::fromLatin1(SchemeName));
    url.setHost(PageHost);
    url.setPath(pagePath(serial));
    if (!place.isEmpty())
        url.setQuery(QStringLiteral("place=") + place);
    return url;
}

// A place as the page's address names it: "x,y", or "x,y,chunk,part" where a chunk of a long
// list holds the view's top.
QString placeText(double x, double y, int chunk = -1, double part = 0)
{
    const auto number = [](double value, int decimals) {
        return QString::number(std::isfinite(value) ? qMax(0.0, value) : 0.0, 'f', decimals);
    };
    QString text = number(x, 2) + QLatin1Char(',') + number(y, 2);
    if (chunk >= 0 && part >= 0 && part <= 1)
        text += QLatin1Char(',') + QString::number(chunk) + QLatin1Char(',') + number(part, 6);
    return text;
}

// The page's answer to where it stands (corvessaPlace.current()); empty when it gave none.
QString placeText(const QVariant &answer)
{
    const QVariantMap place = answer.toMap();
    bool xOk = false;
    bool yOk = false;
    bool chunkOk = false;
    const double x = place.value(QStringLiteral("x")).toDouble(&xOk);
    const double y = place.value(QStringLiteral("y")).toDouble(&yOk);
    const int chunk = place.value(QStringLiteral("chunk")).toInt(&chunkOk);
    if (!xOk || !yOk)
        return QString();
    return placeText(x, y, chunkOk ? chunk : -1, place.value(QStringLiteral("part")).toDouble());
}

// A string as a script literal.
QString scriptString(const QString &text)
{
    const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The files a page may show: pictures and style sheets (and the fonts a style sheet names).
QByteArray contentTypeOf(const QString &path)
{
    static const QHash<QString, QByteArray> types {
        { QStringLiteral("gif"), "image/gif" },
        { QStringLiteral("png"), "image/png" },
        { QStringLiteral("jpg"), "image/jpeg" },
        { QStringLiteral("jpeg"), "image/jpeg" },
        { QStringLiteral("bmp"), "image/bmp" },
        { QStringLiteral("ico"), "image/x-icon" },
        { QStringLiteral("svg"), "image/svg+xml" },
        { QStringLiteral("webp"), "image/webp" },
        { QStringLiteral("css"), "text/css" },
        { QStringLiteral("ttf"), "font/ttf" },
        { QStringLiteral("otf"), "font/otf" },
        { QStringLiteral("woff"), "font/woff" },
        { QStringLiteral("woff2"), "font/woff2" },
    };
    return types.value(QFileInfo(path).suffix().toLower());
}

// Nothing leaves the machine: only the page scheme, local files and inline data load.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme().toLower();
        const bool local = scheme == QLatin1String(SchemeName) || scheme == QLatin1String("file")
            || scheme == QLatin1String("data") || scheme == QLatin1String("about");
        if (!local)
            info.block(true);
    }
};

class HtmlPage : public QWebEnginePage
{
public:
    HtmlPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
    }

    quint64 serial = 0;
    // Called when a navigation of the page itself was refused.
    std::function<void()> refused;

protected:
    // The page never goes anywhere: clicks reach the program through the event bridge.
    // Only the program's own load of the current page passes.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!isMainFrame)
            return false;
        const bool ours = type != NavigationTypeLinkClicked && type != NavigationTypeFormSubmitted
            && type != NavigationTypeBackForward && url.scheme() == QLatin1String(SchemeName)
            && url.host() == PageHost && url.path() == pagePath(serial);
        if (!ours && refused)
            refused();
        return ours;
    }

    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override
    {
    }
};

// A long page reaches the browser a piece at a time, the next once the page has answered a
// question after the last one: the browser parses all the text it has in one go, and a page of
// megabytes that arrived at once kept it from answering a click for a tenth of a second and
// more, before it showed even the first screen. A page that has not answered within a second
// gets the rest at once, so that no page ever stays unfinished.
class PagedReply : public QIODevice
{
public:
    // Asks the page shown for its path and hands the answer on (never, when it gives none).
    using AskPath = std::function<void(std::function<void(const QString &path)> answer)>;

    static constexpr qint64 PieceSize = 32 * 1024;
    static constexpr int AnswerTimeoutMs = 1000;
    static constexpr int AskAgainMs = 2;

    PagedReply(QByteArray data, QString path, AskPath askPath, QObject *parent)
        : QIODevice(parent)
        , m_data(std::move(data))
        , m_path(std::move(path))
        , m_askPath(std::move(askPath))
    {
        open(QIODevice::ReadOnly);
        m_available = std::min<qint64>(m_data.size(), PieceSize);
        m_giveUp.setSingleShot(true);
        connect(&m_giveUp, &QTimer::timeout, this, [this] { release(m_data.size()); });
        QTimer::singleShot(0, this, [this] { askAfterPiece(); });
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override
    {
        return m_available - m_position + QIODevice::bytesAvailable();
    }
    bool atEnd() const override { return m_position >= m_data.size(); }

protected:
    qint64 readData(char *out, qint64 most) override
    {
        const qint64 count = std::min(most, m_available - m_position);
        if (count <= 0)
            return m_position >= m_data.size() ? -1 : 0;
        memcpy(out, m_data.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    bool complete() const { return m_available >= m_data.size(); }

    void askAfterPiece()
    {
        if (complete())
            return;
        m_giveUp.start(AnswerTimeoutMs);
        ask();
    }

    // The page that this one replaces answers until the browser shows this one.
    void ask()
    {
        m_askPath([reply = QPointer<PagedReply>(this)](const QString &path) {
            if (!reply || reply->complete())
                return;
            if (path == reply->m_path) {
                reply->release(reply->m_available + PieceSize);
                reply->askAfterPiece();
            } else {
                QTimer::singleShot(AskAgainMs, reply, [reply] {
                    if (reply && !reply->complete())
                        reply->ask();
                });
            }
        });
    }

    void release(qint64 available)
    {
        if (complete())
            return;
        m_available = std::min<qint64>(m_data.size(), available);
        emit readyRead();
        if (complete()) {
            m_giveUp.stop();
            emit readChannelFinished();
        }
    }

    QByteArray m_data;
    QString m_path;
    AskPath m_askPath;
    qint64 m_position = 0;
    qint64 m_available = 0;
    QTimer m_giveUp;
};

} // namespace

// Serves the closed document and the local files its pictures and style sheets name.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    PageSchemeHandler(const HtmlDocument *document, PagedReply::AskPath askPath, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_document(document)
        , m_askPath(std::move(askPath))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        if (path == pagePath(m_document->serial())) {
            QByteArray page = m_document->servedText();
            if (page.isEmpty())
                page = HtmlDocument::withSecurityPolicy(QString()).toUtf8();
            if (page.size() > 2 * PagedReply::PieceSize) {
                job->reply(QByteArrayLiteral("text/html"),
                    new PagedReply(std::move(page), path, m_askPath, job));
                return;
            }
            auto *buffer = new QBuffer(job);
            buffer->setData(page);
            buffer->open(QIODevice::ReadOnly);
            job->reply(QByteArrayLiteral("text/html"), buffer);
            return;
        }
        if (path.startsWith(QLatin1String("/.corvessa-page-"))) {
            // A page that has been replaced meanwhile.
            job->fail(QWebEngineUrlRequestJob::RequestAborted);
            return;
        }
        serveFile(job, path);
    }

private:
    static void serveFile(QWebEngineUrlRequestJob *job, const QString &path)
    {
        const QByteArray type = contentTypeOf(path);
        if (type.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // Pages name their pictures by absolute path; a path that is not there is taken
        // from the program folder.
        QString file = path;
        if (!QFileInfo(file).isFile())
            file = programFolder() + path;
        auto *device = new QFile(file, job);
        if (!QFileInfo(file).isFile() || !device->open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(type, device);
    }

    const HtmlDocument *m_document;
    PagedReply::AskPath m_askPath;
};

// The object that the event bridge script reports to.
class PageBridge : public QObject
{
    Q_OBJECT
public:
    explicit PageBridge(HtmlView *view)
        : QObject(view)
        , m_view(view)
    {
    }

    Q_INVOKABLE void report(const QVariantMap &message)
    {
        PageEvent event;
        const QString kind = message.value(QStringLiteral("kind")).toString();
        if (kind == QLatin1String("mouseup"))
            event.kind = PageEvent::Kind::MouseUp;
        else if (kind == QLatin1String("mouseover"))
            event.kind = PageEvent::Kind::MouseOver;
        else if (kind == QLatin1String("keydown"))
            event.kind = PageEvent::Kind::KeyDown;
        else
            return;
        event.id = message.value(QStringLiteral("id")).toString();
        event.name = message.value(QStringLiteral("name")).toString();
        event.tagName = message.value(QStringLiteral("tagName")).toString();
        event.button = message.value(QStringLiteral("button")).toInt();
        event.keyCode = message.value(QStringLiteral("keyCode")).toInt();
        event.shift = message.value(QStringLiteral("shift")).toInt();
        event.key = message.value(QStringLiteral("key")).toString();
        event.typing = message.value(QStringLiteral("typing")).toBool();
        const QVariantList forms = message.value(QStringLiteral("forms")).toList();
        event.formElements.reserve(forms.size());
        for (const QVariant &item : forms) {
            const QVariantMap map = item.toMap();
            FormElementState state;
            state.id = map.value(QStringLiteral("id")).toString();
            state.name = map.value(QStringLiteral("name")).toString();
            state.type = map.value(QStringLiteral("type")).toString();
            state.checked = map.value(QStringLiteral("checked")).toBool();
            state.selectedIndex = map.value(QStringLiteral("selectedIndex"), -1).toInt();
            state.value = map.value(QStringLiteral("value")).toString();
            state.form = map.value(QStringLiteral("form"), -1).toInt();
            state.index = map.value(QStringLiteral("index"), -1).toInt();
            event.formElements.append(state);
        }
        // Handed on from the event loop, not from inside the browser engine's call: while a
        // handler's dialog is open (the record editor after a click), the engine runs nothing
        // of its own from within that call, so the dialog's pages (the previews) would never
        // load. A click on a page that the program has replaced since is dropped, then too:
        // its ids and ticks are those of what that page showed, and a row's place may now
        // name another record.
        const QString page = message.value(QStringLiteral("page")).toString();
        QMetaObject::invokeMethod(
            m_view,
            [view = m_view, event, page] {
                if (event.kind == PageEvent::Kind::MouseUp
                    && page != pagePath(view->document().serial()))
                    return;
                view->deliverEvent(event);
            },
            Qt::QueuedConnection);
    }

private:
    HtmlView *m_view;
};

class HtmlView::Observer : public HtmlDocument::Observer
{
public:
    explicit Observer(HtmlView *view)
        : m_view(view)
    {
    }
    void documentClosed(const HtmlDocument &document) override
    {
        m_view->showClosedDocument(document.keepsPlace());
        Q_EMIT m_view->pageReplaced();
    }
    void scrollIntoView(const QString &id) override { m_view->scrollIntoView(id); }
    int viewWidth() const override { return m_view->width(); }

private:
    HtmlView *m_view;
};

void prepareBrowserEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    QWebEngineUrlScheme scheme(SchemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local like file: pages, so that a page may show pictures from local files.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);

    const auto addFlag = [](const QByteArray &flag) {
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.split(' ').contains(flag))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + ' ' + flag).trimmed());
    };
    // The engine's sandbox cannot run as root; without a display there is no GPU.
    const bool root = geteuid() == 0;
    const bool noDisplay = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if (root)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (root || noDisplay)
        addFlag("--disable-gpu");
    // A scroll is drawn with the rows it brings into view. Scrolled apart from the page, the
    // view moved on ahead of the rows of a long list, which the page lays out only near the
    // view, and a dragged thumb showed a blank view for as long as it moved.
    addFlag("--disable-threaded-scrolling");
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

HtmlView::HtmlView(QWidget *parent, HtmlDocument *document)
    : QWebEngineView(parent)
    , m_document(document ? document : &m_ownDocument)
{
    initPageBridgeResource();
    qRegisterMetaType<platform::PageEvent>();
    // Late, but before the engine starts with the first profile, most of it still works.
    prepareBrowserEngine();

    // Off the record: nothing of a page is stored on disk.
    m_profile = new QWebEngineProfile(this);
    m_profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(m_profile));
    m_schemeHandler = new PageSchemeHandler(
        m_document,
        [view = QPointer<HtmlView>(this)](std::function<void(const QString &)> answer) {
            if (view)
                view->page()->runJavaScript(QStringLiteral("location.pathname"),
                    QWebEngineScript::ApplicationWorld,
                    [answer](const QVariant &path) { answer(path.toString()); });
        },
        m_profile);
    m_profile->installUrlSchemeHandler(SchemeName, m_schemeHandler);

    auto *page = new HtmlPage(m_profile, this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);

    // The event bridge lives in the application's own script world, which the page's
    // disabled scripts and its policy do not reach.
    m_bridge = new PageBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("corvessaBridge"), m_bridge);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);

    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile bridgeScript(QStringLiteral(":/platform/pagebridge.js"));
    QFile placeScript(QStringLiteral(":/platform/pageplace.js"));
    QFile chunksScript(QStringLiteral(":/platform/pagechunks.js"));
    if (channelScript.open(QIODevice::ReadOnly) && bridgeScript.open(QIODevice::ReadOnly)
        && placeScript.open(QIODevice::ReadOnly) && chunksScript.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("corvessa-page-bridge"));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(
            QString::fromUtf8(channelScript.readAll() + "\n" + bridgeScript.readAll() + "\n"
                + placeScript.readAll() + "\n" + chunksScript.readAll()));
        page->scripts().insert(script);
    } else {
        qWarning("The page event bridge could not be loaded");
    }

    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.url().path() != pagePath(m_loadingSerial)) {
            // An older page that shows after the load of the page last closed was asked for
            // (both were written in quick succession) may take that load with it: it never
            // starts. It is asked for again, so that the page is never left unshown.
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus && !m_loaded
                && !m_loadStarted && !m_askingPlace)
                QTimer::singleShot(0, this, [this, serial = m_loadingSerial] {
                    if (!m_loaded && !m_loadStarted && !m_askingPlace && serial == m_loadingSerial)
                        loadClosedDocument();
                });
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            m_loadStarted = true;
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            onLoadFinished(true);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            || info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
            onLoadFinished(false);
    });
    // A crashed page process takes the page with it: show the page again, once.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status == QWebEnginePage::NormalTerminationStatus)
                return;
            if (m_reloadedSerial == m_loadingSerial)
                return;
            m_reloadedSerial = m_loadingSerial;
            QTimer::singleShot(0, this, [this] {
                // A page still to be loaded with the answer of the page that went loads then.
                if (!m_askingPlace)
                    loadClosedDocument();
            });
        });
    // A navigation that the page starts itself cancels the program's load of a new page that
    // has not finished yet; that page is loaded again, so that it is never left unshown.
    page->refused = [this] {
        if (!m_loaded)
            QTimer::singleShot(0, this, [this, serial = m_loadingSerial] {
                if (!m_loaded && !m_askingPlace && serial == m_loadingSerial)
                    loadClosedDocument();
            });
    };
    setPage(page);
    // A right click is a click on the page, as the left one; no menu of the browser's own.
    setContextMenuPolicy(Qt::NoContextMenu);

    m_observer = new Observer(this);
    m_document->setObserver(m_observer);
    showClosedDocument();
}

HtmlView::~HtmlView()
{
    if (m_document->observer() == m_observer)
        m_document->setObserver(nullptr);
    delete m_observer;
    // The page must go before its profile.
    QWebEnginePage *shown = page();
    setPage(nullptr);
    delete shown;
    delete m_profile;
}

bool HtmlView::waitForLoad(int timeoutMs)
{
    if (!m_loaded) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &HtmlView::pageLoaded, &loop, &QEventLoop::quit);
        timer.start(qMax(0, timeoutMs));
        loop.exec();
    }
    return m_loaded && m_loadOk;
}

void HtmlView::scrollIntoView(const QString &id)
{
    if (m_loaded)
        runScroll(id);
    else
        m_pendingScrolls.append(id);
}

void HtmlView::runScroll(const QString &id)
{
    page()->runJavaScript(
        QStringLiteral("(function (id) {"
                       " var element = Document.prototype.getElementById.call(document, id);"
                       " if (element) element.scrollIntoView(); })(%1);")
            .arg(scriptString(id)),
        QWebEngineScript::ApplicationWorld);
}

void HtmlView::showClosedDocument(bool keepPlace)
{
    m_loadingSerial = m_document->serial();
    static_cast<HtmlPage *>(page())->serial = m_loadingSerial;
    m_loadingPlace.clear();
    m_askingPlace = false;
    if (!keepPlace) {
        loadClosedDocument();
        return;
    }
    m_loaded = false;
    m_loadOk = false;
    m_pendingScrolls.clear();
    // The page shown says where it stands (a long list by the chunk in view, a page that has
    // not reached its own kept place yet by that place). A page that does not answer in time
    // is taken where the engine last showed it.
    m_askingPlace = true;
    const auto answered
        = [view = QPointer<HtmlView>(this), serial = m_loadingSerial](const QString &place) {
              if (!view || !view->m_askingPlace || view->m_loadingSerial != serial)
                  return;
              view->m_loadingPlace = place;
              view->loadClosedDocument();
          };
    page()->runJavaScript(
        QStringLiteral("typeof corvessaPlace === 'object' ? corvessaPlace.current() : null"),
        QWebEngineScript::ApplicationWorld,
        [answered](const QVariant &answer) { answered(placeText(answer)); });
    QTimer::singleShot(PlaceAnswerTimeoutMs, this, [this, answered] {
        const QPointF shown = page()->scrollPosition();
        answered(placeText(shown.x(), shown.y()));
    });
}

void HtmlView::loadClosedDocument()
{
    m_loaded = false;
    m_loadOk = false;
    m_askingPlace = false;
    m_loadStarted = false;
    m_pendingScrolls.clear();
    page()->load(pageUrl(m_loadingSerial, m_loadingPlace));
}

void HtmlView::deliverEvent(const PageEvent &event)
{
    // One event at a time: an event that comes in while a handler runs (a modal dialog of
    // the handler lets events run) would change the event object under it; the page takes
    // no input meanwhile, so only stale reports are dropped here. Those that come while the
    // input typed before this event is taken, before its handler acts, follow it.
    if (m_delivering) {
        if (m_takingTyped)
            m_following.append(event);
        return;
    }
    m_delivering = true;
    // A click on a page may open a window: the keys typed meanwhile go there. Not a report that
    // comes late, from a page another window blocks now. A key runs its command through the
    // command runner, which holds the keys typed after it; held from the page's report on, the
    // keys typed after Alt, which the page reports too, were held from the menu Alt opened.
    // A click or a key on the page is the user's input, though it comes as the browser's message.
    std::optional<UserInput> input;
    if (event.kind != PageEvent::Kind::MouseOver)
        input.emplace(this);
    std::optional<TypeAhead> typeAhead;
    if (event.kind == PageEvent::Kind::MouseUp && isActiveWindow()) {
        m_takingTyped = true;
        typeAhead.emplace();
        m_takingTyped = false;
    }
    m_document->setEvent(event);
    switch (event.kind) {
    case PageEvent::Kind::MouseUp:
        emit mouseUp(event);
        break;
    case PageEvent::Kind::MouseOver:
        emit mouseOver(event);
        break;
    case PageEvent::Kind::KeyDown:
        emit keyDown(event);
        break;
    }
    // What came after an event that opened a window was typed before the window was seen.
    const bool opened = typeAhead && typeAhead->handedOver();
    typeAhead.reset();
    m_delivering = false;
    const QList<PageEvent> following = std::exchange(m_following, {});
    if (opened)
        return;
    for (const PageEvent &next : following)
        deliverEvent(next);
}

void HtmlView::onLoadFinished(bool ok)
{
    m_loaded = true;
    m_loadOk = ok;
    const QStringList scrolls = std::exchange(m_pendingScrolls, {});
    if (ok) {
        for (const QString &id : scrolls)
            runScroll(id);
    }
    emit pageLoaded(ok);
}

bool HtmlView::printingAvailable()
{
#ifdef CORVESSA_HAVE_QTPDF
    return true;
#else
    return false;
#endif
}

QByteArray HtmlView::pageAsPdf(const QPageLayout &layout, const QPageRanges &ranges, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    if (!waitForLoad(timeoutMs))
        return {};
    // The answer may come after the time is up; it then goes nowhere.
    struct Answer
    {
        QByteArray pdf;
        bool done = false;
        QEventLoop *loop = nullptr;
    };
    auto answer = std::make_shared<Answer>();
    QEventLoop loop;
    answer->loop = &loop;
    page()->printToPdf(
        [answer](const QByteArray &pdf) {
            answer->pdf = pdf;
            answer->done = true;
            if (answer->loop)
                answer->loop->quit();
        },
        layout, ranges);
    if (!answer->done) {
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(qMax<qint64>(0, timeoutMs - clock.elapsed()));
        loop.exec();
    }
    answer->loop = nullptr;
    return answer->done ? answer->pdf : QByteArray();
}

namespace {

#ifdef CORVESSA_HAVE_QTPDF
// Draws the pages of the document as pictures on the device, each over its whole page.
bool drawPages(QPagedPaintDevice *device, int resolution, QPdfDocument &document)
{
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Pictures of the pages at most 300 dots per inch: enough for paper, and a page of a
    // high-resolution printer stays a few tens of megabytes.
    const int dpi = qMin(resolution, 300);
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !device->newPage())
            return false;
        const QSizeF points = document.pagePointSize(i);
        const QSize size(qRound(points.width() * dpi / 72.0), qRound(points.height() * dpi / 72.0));
        const QImage image = document.render(i, size);
        if (image.isNull())
            return false;
        const QRect target = painter.viewport();
        painter.drawImage(
            QRect(target.topLeft(), size.scaled(target.size(), Qt::KeepAspectRatio)), image);
    }
    return painter.end();
}

// The pages as the printer would have put them into its output file, made in memory.
QByteArray pagesAsFile(const QPrinter &printer, QPdfDocument &document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(printer.resolution());
        writer.setPdfVersion(printer.pdfVersion());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        // The margins are in the pages already, as on a printer printing its full page.
        const QPageLayout layout = printer.pageLayout();
        writer.setPageLayout(QPageLayout(
            layout.pageSize(), layout.orientation(), QMarginsF(), layout.units(), QMarginsF()));
        if (!drawPages(&writer, writer.resolution(), document))
            return QByteArray();
    }
    return buffer.data();
}
#endif

} // namespace

// How the printers of the print commands are made: at the printer's own resolution.
constexpr QPrinter::PrinterMode PrinterMode = QPrinter::HighResolution;

bool HtmlView::printTo(QPrinter *printer, int timeoutMs, QString *error)
{
    // The browser's own printing on a QPrinter fails in this engine version; the page is
    // made into a PDF by the engine and the PDF's pages are drawn on the printer.
#ifdef CORVESSA_HAVE_QTPDF
    // The preview draws on pictures of its own: no printer and no file is reached then.
    const bool preview
        = printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
    // A printer given an output file (the print dialog's "print to file") would write it
    // itself, in place: it is written as every file the user names, refused before the
    // first byte when it is one the program has open, and whole or not at all.
    const QString file = preview ? QString() : printer->outputFileName();
    if (!file.isEmpty()) {
        if (const QString refusal = userFileRefusal(file); !refusal.isEmpty()) {
            if (error)
                *error = refusal;
            return false;
        }
    }
    const QByteArray pdf = pageAsPdf(printer->pageLayout(), printer->pageRanges(), timeoutMs);
    if (pdf.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return false;
    if (file.isEmpty()) {
        printer->setFullPage(true);
        // The preview's pictures are looked at on the screen: drawn at its resolution, they
        // stay small; the printer gets its own.
        return drawPages(
            printer, preview ? qMin(printer->resolution(), 96) : printer->resolution(), document);
    }
    const QByteArray bytes = pagesAsFile(*printer, document);
    if (bytes.isEmpty())
        return false;
    QString reason;
    if (!writeFileSafely(file, bytes, WriteFor::User, &reason)) {
        if (error)
            *error = saveFailedText(file, reason);
        return false;
    }
    return true;
#else
    Q_UNUSED(printer);
    Q_UNUSED(timeoutMs);
    Q_UNUSED(error);
    return false;
#endif
}

bool HtmlView::printChosen(QPrinter *printer, const std::function<bool(QPrinter *)> &askAgain)
{
    for (;;) {
        QString error;
        if (printTo(printer, PrintTimeoutMs, &error))
            return true;
        if (error.isEmpty())
            return false;
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Drucken"));
        // Only an output file has more to tell: the user picks another one.
        const bool again = askAgain ? askAgain(printer) : printDialog(printer, window());
        if (!again)
            return false;
    }
}

bool HtmlView::printDialog(QPrinter *printer, QWidget *parent)
{
    QPrintDialog dialog(printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool HtmlView::printWithDialog()
{
    if (!printingAvailable())
        return false;
    QPrinter printer(PrinterMode);
    if (!printDialog(&printer, window()))
        return false;
    return printChosen(&printer);
}

bool HtmlView::printPreview()
{
    if (!printingAvailable() || !waitForLoad(PrintTimeoutMs))
        return false;
    // Printed from here, the pages come as "Drucken" prints them, not at the screen's
    // resolution the preview would otherwise give its printer.
    QPrinter printer(PrinterMode);
    QPrintPreviewDialog dialog(&printer, window());
    bool printed = false;
    // Asked for the pictures of the preview and, after its print dialog, for the print.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
        [this, &printed](QPrinter *printer) { printed = printChosen(printer); });
    dialog.exec();
    return printed;
}

bool HtmlView::printToPdf(const QString &filePath, int timeoutMs)
{
    const QByteArray pdf = pageAsPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter),
        QPageRanges(), timeoutMs);
    return !pdf.isEmpty() && writeFileSafely(filePath, pdf, WriteFor::User);
}

} // namespace platform

#include "htmlview_ui.moc"
