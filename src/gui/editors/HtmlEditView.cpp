#include "HtmlEditView.h"

#include "EditorBridge.h"
#include "EditorChannel.h"
#include "EditorDialogs.h"
#include "EditorJson.h"
#include "EditorPage.h"
#include "EditorSchemeHandler.h"
#include "MarletError.h"
#include "PasteCleanup.h"

#include <QApplication>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <memory>

static void initEditorResources()
{
    Q_INIT_RESOURCE(MarletEditorResources);
}

namespace {

// The page script's modules in the order they run: the first creates the object the others add
// to, the last starts it (see resources/editor/bridge/core.js).
const char* const kBridgeModules[] = {"core",   "document", "commands",      "spelling",
                                      "tables", "editing",  "live-spelling", "main"};

// How long typing must pause before the words are counted again.
constexpr int kCountDelayMs = 300;

// The scheme has to be known before the application object exists.
const bool schemeRegistered = [] {
    HtmlEditView::registerUrlScheme();
    return true;
}();

QString readResource(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

QString HtmlEditView::documentFontFamily()
{
    QFont f(QStringLiteral("sans-serif"));
    f.setStyleHint(QFont::SansSerif);
    return QFontInfo(f).family();
}

void HtmlEditView::registerUrlScheme()
{
    // Registered once per process; the engine keeps the list.
    if (QWebEngineUrlScheme::schemeByName(EditorSchemeHandler::scheme()).name() ==
        EditorSchemeHandler::scheme())
        return;
    QWebEngineUrlScheme scheme(EditorSchemeHandler::scheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

namespace {

bool isPictureFile(const QString& path)
{
    static const QStringList kinds = {QStringLiteral("png"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("gif"),
                                      QStringLiteral("bmp"),  QStringLiteral("webp"),
                                      QStringLiteral("svg")};
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

// The local picture files among dropped or pasted data.
QStringList pictureFilesOf(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && isPictureFile(url.toLocalFile()) &&
            QFileInfo(url.toLocalFile()).isFile())
            files << url.toLocalFile();
    return files;
}

} // namespace

HtmlEditView::HtmlEditView(QWidget* parent) : QWebEngineView(parent)
{
    (void)schemeRegistered;
    initEditorResources();
    setObjectName(QStringLiteral("DHTMLEdit"));
    // The key names this control's documents at the shared scheme handler of the profile.
    m_docKey = QStringLiteral("doc") + QUuid::createUuid().toString(QUuid::Id128).left(12);

    auto* page = new EditorPage(this);
    setPage(page);
    QWebEngineSettings* s = page->settings();
    // Only our bridge (in its own world) runs scripts; the content's scripts stay dead.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    // A document without fonts of its own shows in the one family the font box then names,
    // whatever fonts the system has; the engine's own default depends on them.
    const QString family = documentFontFamily();
    s->setFontFamily(QWebEngineSettings::StandardFont, family);
    s->setFontFamily(QWebEngineSettings::SansSerifFont, family);
    s->setFontSize(QWebEngineSettings::DefaultFontSize, 16);
    s->setDefaultTextEncoding(QStringLiteral("windows-1252"));

    QWebEngineScript script;
    script.setName(QStringLiteral("marletEditorBridge"));
    // In place from the document's creation: the bridge switches design mode on before the engine
    // first lays the document out (so it is laid out once, editable) and starts the moment the
    // document is parsed.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    QString source = readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    for (const char* module : kBridgeModules)
        source += QLatin1Char('\n') +
                  readResource(QStringLiteral(":/editor/bridge/%1.js").arg(QLatin1String(module)));
    script.setSourceCode(source);
    page->scripts().insert(script);

    auto* channel = new QWebChannel(this);
    channel->registerObject(QStringLiteral("marletBridge"), new EditorChannel(this));
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    m_bridge = new EditorBridge(page, this);
    // Typing held for an editing call goes on once the calls on their way have answered.
    connect(m_bridge, &EditorBridge::editsSettled, this, &HtmlEditView::releaseHeldInput);

    m_countTimer = new QTimer(this);
    m_countTimer->setSingleShot(true);
    m_countTimer->setInterval(kCountDelayMs);
    connect(m_countTimer, &QTimer::timeout, this, &HtmlEditView::recount);

    EditorSchemeHandler::of(page->profile());
    connect(this, &QWebEngineView::loadFinished, this, &HtmlEditView::onLoadFinished);
    setAcceptDrops(true);
    clearDocument();
}

HtmlEditView::~HtmlEditView()
{
    if (auto* h = EditorSchemeHandler::of(page()->profile()))
        h->withdraw(m_docKey);
    // Continuations of calls still under way must not run on a half-destroyed control.
    m_bridge->abandonAll();
    // The page answers calls still under way while it is destroyed, with nothing.
    if (m_swapAnswered)
        *m_swapAnswered = true;
}

void HtmlEditView::beginDocument(const QUrl& url)
{
    // Typing goes on in the new document.
    if (focusProxy() && focusProxy()->hasFocus())
        m_focusWanted = true;
    m_busy = true;
    m_bridge->setBusy(true);
    m_bridgeReady = false;
    // Nothing of the old document's state may be taken for the new one.
    m_state.forgetDocument();
    m_loadingUrl = url;
    Q_EMIT busyChanged(true);
    m_stateChangedMeanwhile = true;
    Q_EMIT displayChanged();
}

void HtmlEditView::loadUrl(const QUrl& url)
{
    // The new page counts its own keys; calls waiting for the old one's go to the new one.
    m_bridge->resetKeys();
    m_loadOk = false;
    beginDocument(url);
    static_cast<EditorPage*>(page())->setExpectedUrl(url);
    load(url);
}

void HtmlEditView::clearDocument()
{
    setDocumentHTML(QString());
}

void HtmlEditView::setDocumentHTML(const QString& html)
{
    // The byte order mark makes the engine read UTF-8 whatever the document declares.
    EditorSchemeHandler::of(page()->profile())
        ->publish(m_docKey, QByteArray("\xEF\xBB\xBF") + html.toUtf8());
    const QUrl url(QString::fromLatin1(EditorSchemeHandler::scheme()) + QLatin1Char(':') +
                   m_docKey + QLatin1Char('/') + QString::number(++m_serial));
    if (canSwap())
        swapDocument(html, url);
    else
        loadUrl(url);
}

bool HtmlEditView::canSwap() const
{
    // Only into a page of ours that is loaded and answering: its address gives the new document
    // the same base for relative addresses as a load would (a file's page has another).
    return !m_busy && m_loadOk && m_bridgeReady &&
           m_loadingUrl.scheme() == QLatin1String(EditorSchemeHandler::scheme()) &&
           m_loadingUrl.path().startsWith(m_docKey + QLatin1Char('/')) &&
           page()->url().scheme() == m_loadingUrl.scheme();
}

void HtmlEditView::swapDocument(const QString& html, const QUrl& url)
{
    // Loading a page costs the engine a new document, a new script world and a new channel;
    // the page already loaded takes the new document through the bridge instead. Seen from
    // outside it is a load: busy until the new document reports, calls and keys wait for it.
    beginDocument(url);
    const QString script = EditorBridge::script(
        BridgeCall::SwapDocument,
        QJsonObject{{QStringLiteral("html"), html}, {QStringLiteral("url"), url.toString()}});
    auto answered = std::make_shared<bool>(false);
    if (m_swapAnswered)
        *m_swapAnswered = true;
    m_swapAnswered = answered;
    QPointer<HtmlEditView> self(this);
    // A page that cannot take it (another rendering mode, or no answer) loads the document.
    auto fallBack = [self, url] {
        if (self && self->m_busy && self->m_loadingUrl == url)
            self->loadUrl(url);
    };
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self, answered, fallBack](const QVariant& v) {
                              if (!self || std::exchange(*answered, true))
                                  return;
                              const QVariant state = v.toMap().value(QStringLiteral("v"));
                              if (state.typeId() != QMetaType::QVariantMap)
                                  return fallBack();
                              self->applyState(state.toMap());
                          });
    QTimer::singleShot(m_bridge->timeout(), this, [answered, fallBack] {
        if (!std::exchange(*answered, true))
            fallBack();
    });
}

void HtmlEditView::setNotBusy()
{
    if (!m_busy)
        return;
    m_busy = false;
    m_bridge->setBusy(false);
    Q_EMIT busyChanged(false);
    // Calls made while the document loaded go to it now, in the order they were made.
    m_bridge->sendQueued();
    if (m_showBorders)
        call(BridgeCall::SetShowBorders, {{QStringLiteral("on"), true}});
    sendSpellingState(false);
    if (m_focusWanted)
        focusDocument();
    // Keys typed while the document loaded go in after its caret is placed.
    releaseHeldInput();
    Q_EMIT documentReady();
}

void HtmlEditView::watchInputWidget()
{
    // The engine may put a new input widget in front for a new document: keep watching its keys,
    // and give it the keyboard when the document was meant to have it.
    QWidget* proxy = focusProxy();
    if (!proxy || proxy == m_filteredProxy)
        return;
    proxy->installEventFilter(this);
    m_filteredProxy = proxy;
    // The keyboard went with the old widget.
    if (window()->isActiveWindow() && !QApplication::focusWidget())
        m_focusWanted = true;
    if (m_focusWanted)
        focusDocument();
}

void HtmlEditView::childEvent(QChildEvent* event)
{
    QWebEngineView::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
        QMetaObject::invokeMethod(this, &HtmlEditView::watchInputWidget, Qt::QueuedConnection);
}

void HtmlEditView::onLoadFinished(bool ok)
{
    m_loadOk = m_loadOk || ok;
    watchInputWidget();
    setNotBusy();
    refreshState();
    if (m_focusWanted && m_bridgeReady)
        focusDocument();
}

void HtmlEditView::stopLoading()
{
    if (m_busy)
        stop();
}

void HtmlEditView::call(BridgeCall function, const QJsonObject& args, BridgeDone done)
{
    m_bridge->call(function, args, std::move(done));
}

void HtmlEditView::setBridgeTimeout(int ms)
{
    m_bridge->setTimeout(ms);
}

int HtmlEditView::bridgeTimeout() const
{
    return m_bridge->timeout();
}

void HtmlEditView::refreshState(std::function<void()> done)
{
    call(BridgeCall::State, {}, [this, done](const BridgeReply& r) {
        if (r.ok && r.value.typeId() == QMetaType::QVariantMap)
            applyState(r.value.toMap());
        if (done)
            done();
    });
}

void HtmlEditView::applyState(const QVariantMap& state)
{
    if (!state.contains(QStringLiteral("ready"))) {
        // Only the count of key releases: what the keys did came with an earlier message.
        m_bridge->keysSeen(state.value(QStringLiteral("keys")).toInt());
        return;
    }
    const bool ready = state.value(QStringLiteral("ready")).toBool();
    const bool wasReady = m_bridgeReady;
    if (m_busy) {
        // While a document loads, a report of the previous one tells nothing. The new document is
        // ready for work once its bridge runs (the page's text is all there); pictures may still be
        // arriving, which need not keep the editor busy.
        if (!ready || QUrl(state.value(QStringLiteral("url")).toString()) != m_loadingUrl)
            return;
        m_loadOk = true;
        m_bridgeReady = ready;
        setNotBusy();
    }
    m_bridgeReady = ready;
    // The load may have finished before the page's bridge answered: the caret the document was
    // meant to get goes in now.
    if (ready && !wasReady && m_focusWanted && !m_busy)
        focusDocument();
    if (state.contains(QStringLiteral("keys")))
        m_bridge->keysSeen(state.value(QStringLiteral("keys")).toInt());
    m_state.read(state);
    // Counts go stale with every change of the text; a document just loaded is not modified.
    if (m_state.modified && state.value(QStringLiteral("countsDirty")).toBool())
        Q_EMIT contentEdited();
    // Counting walks the whole document, and the words typed are looked up: once typing pauses,
    // not per key press.
    m_spellDirty = state.value(QStringLiteral("spellDirty")).toBool();
    if (state.value(QStringLiteral("countsDirty")).toBool() || m_spellDirty)
        m_countTimer->start();
    else if (state.contains(QStringLiteral("words")))
        setCounts(state.value(QStringLiteral("words")).toInt(),
                  state.value(QStringLiteral("chars")).toInt());
    // A key press that only adds text leaves the toolbar as it was: its buttons are not set
    // again on every key.
    QVariantMap shown = state;
    for (const char* key : {"keys", "countsDirty", "spellDirty", "words", "chars"})
        shown.remove(QLatin1String(key));
    if (shown == m_lastState && !m_stateChangedMeanwhile)
        return;
    m_lastState = shown;
    m_stateChangedMeanwhile = false;
    Q_EMIT displayChanged();
}

void HtmlEditView::setCounts(int words, int chars)
{
    if (words == m_words && chars == m_chars)
        return;
    m_words = words;
    m_chars = chars;
    Q_EMIT countsChanged();
}

void HtmlEditView::recount()
{
    if (m_spellDirty) {
        m_spellDirty = false;
        call(BridgeCall::SpellRefresh);
    }
    call(BridgeCall::Counts, {}, [this](const BridgeReply& r) {
        if (!r.ok)
            return;
        const QVariantMap m = r.value.toMap();
        setCounts(m.value(QStringLiteral("words")).toInt(),
                  m.value(QStringLiteral("chars")).toInt());
    });
}

void HtmlEditView::focusDocument()
{
    if (m_busy || !m_bridgeReady) {
        // The engine may replace its input widget while the document loads; the caret goes in
        // once the new document is there.
        m_focusWanted = true;
        if (!m_busy)
            setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocus(Qt::OtherFocusReason);
    QWidget* proxy = focusProxy();
    if (proxy)
        proxy->setFocus(Qt::OtherFocusReason);
    // Until the input widget really has the keyboard (it may still be replaced), keep wanting it.
    m_focusWanted = !(proxy && proxy->hasFocus());
    // The engine learns of the keyboard after Qt does: a page not yet focused places its caret
    // when it gets the keyboard, and the next activation tries again.
    call(BridgeCall::Focus, {}, [this](const BridgeReply& r) {
        if (r.ok && !r.value.toBool())
            m_focusWanted = true;
    });
}

void HtmlEditView::readDocumentHTML(BridgeDone done)
{
    call(BridgeCall::Html, {}, [done](const BridgeReply& r) {
        if (r.ok && r.value.typeId() != QMetaType::QString)
            return done({false, {}, tr("The editor's page gave no document.")});
        done(r);
    });
}

void HtmlEditView::replaceBody(const QString& html, BridgeDone done)
{
    call(BridgeCall::ReplaceBody,
         {{QStringLiteral("html"), PasteCleanup::StripActiveContent(html)}}, std::move(done));
}

void HtmlEditView::loadFromFile(const QString& path, int timeoutMs, BridgeDone done)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return done({false, false, tr("File Not found.")});
    loadUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    struct ParseState
    {
        bool finished = false;
        QMetaObject::Connection ready;
    };
    auto st = std::make_shared<ParseState>();
    const QUrl url = m_loadingUrl;
    st->ready =
        connect(this, &HtmlEditView::busyChanged, this, [this, st, done, path, url](bool busy) {
            if (busy || st->finished)
                return;
            st->finished = true;
            disconnect(st->ready);
            if (!m_loadOk || m_loadingUrl != url)
                return done(
                    {false, false, tr("Cannot load %1.").arg(QDir::toNativeSeparators(path))});
            done({true, {}, {}});
        });
    QTimer::singleShot(timeoutMs, this, [this, st, done, timeoutMs] {
        if (st->finished)
            return;
        st->finished = true;
        disconnect(st->ready);
        done({false, true,
              tr("The document did not finish loading within %1 seconds.")
                  .arg(QString::number(timeoutMs / 1000.0, 'g', 3))});
    });
}

void HtmlEditView::queryModified(BridgeDone done)
{
    call(BridgeCall::State, {}, [this, done](const BridgeReply& r) {
        if (!r.ok)
            return done(r);
        applyState(r.value.toMap());
        done({true, m_state.modified, {}});
    });
}

void HtmlEditView::clearModified()
{
    m_state.modified = false;
    call(BridgeCall::ClearModified);
}

bool HtmlEditView::queryEnabled(EditCommand command) const
{
    if (m_busy)
        return false;
    return m_state.enabled(command);
}

bool HtmlEditView::queryLatched(EditCommand command) const
{
    return m_state.latched(command);
}

void HtmlEditView::execCommand(EditCommand command, const QVariant& value)
{
    auto exec = [this](const char* name, const QJsonValue& v = QJsonValue()) {
        QJsonObject args{{QStringLiteral("name"), QString::fromLatin1(name)}};
        if (!v.isNull())
            args.insert(QStringLiteral("value"), v);
        call(BridgeCall::Exec, args);
    };
    auto table = [this](EditCommand c) {
        call(BridgeCall::TableCommand, {{QStringLiteral("id"), int(c)}});
    };
    switch (command) {
    case EditCommand::Bold:
        return exec("bold");
    case EditCommand::Italic:
        return exec("italic");
    case EditCommand::Underline:
        return exec("underline");
    case EditCommand::Indent:
        return exec("indent");
    case EditCommand::Outdent:
        return exec("outdent");
    case EditCommand::OrderList:
        return exec("insertOrderedList");
    case EditCommand::UnorderList:
        return exec("insertUnorderedList");
    case EditCommand::HorizontalLine:
        return exec("insertHorizontalRule");
    case EditCommand::Cut:
        return page()->triggerAction(QWebEnginePage::Cut);
    case EditCommand::Copy:
        return page()->triggerAction(QWebEnginePage::Copy);
    case EditCommand::Paste:
        handlePaste(false);
        return;
    case EditCommand::PastePlain:
        handlePaste(true);
        return;
    case EditCommand::Undo:
        return exec("undo");
    case EditCommand::Redo:
        return exec("redo");
    case EditCommand::SetFontName:
        return setFontName(value.toString());
    case EditCommand::SetFontSize:
        return setFontSize(value.toInt());
    case EditCommand::SetForeColor:
        return setForeColor(value.value<QColor>());
    case EditCommand::GetForeColor:
        return;
    case EditCommand::FindText:
        return EditorDialogs::openFind(this);
    case EditCommand::Font:
        return EditorDialogs::openFont(this);
    case EditCommand::Hyperlink:
        return EditorDialogs::openLink(this);
    case EditCommand::Image:
        return EditorDialogs::openImage(this);
    case EditCommand::InsertTable:
        insertTable(2, 2, QString());
        return;
    case EditCommand::InsertCell:
    case EditCommand::InsertCol:
    case EditCommand::InsertRow:
    case EditCommand::DeleteCells:
    case EditCommand::DeleteCols:
    case EditCommand::DeleteRows:
    case EditCommand::MergeCells:
    case EditCommand::SplitCell:
        return table(command);
    }
}

void HtmlEditView::setFontName(const QString& name)
{
    call(BridgeCall::Exec,
         {{QStringLiteral("name"), QStringLiteral("fontName")}, {QStringLiteral("value"), name}});
}

int HtmlEditView::fontSize() const
{
    return m_state.fontPoints();
}

void HtmlEditView::setFontSize(int points)
{
    call(BridgeCall::Exec,
         {{QStringLiteral("name"), QStringLiteral("fontSize")},
          {QStringLiteral("value"), QString::number(PointsToHTMLFontSize(points))}});
}

void HtmlEditView::setForeColor(const QColor& color)
{
    if (!color.isValid())
        return;
    call(BridgeCall::Exec, {{QStringLiteral("name"), QStringLiteral("foreColor")},
                            {QStringLiteral("value"), color.name()}});
}

void HtmlEditView::setJustify(Justify value)
{
    call(BridgeCall::SetJustify, {{QStringLiteral("value"), EditorJson::justifyName(value)}},
         [this](const BridgeReply& r) {
             if (r.ok)
                 m_state.justify = EditorJson::justifyFromName(r.value.toString());
         });
}

void HtmlEditView::setShowBorders(bool on)
{
    m_showBorders = on;
    call(BridgeCall::SetShowBorders, {{QStringLiteral("on"), on}});
    m_stateChangedMeanwhile = true;
    Q_EMIT displayChanged();
}

void HtmlEditView::insertTable(int rows, int cols, const QString& caption, BridgeDone done)
{
    const QJsonObject args{{QStringLiteral("rows"), qMax(0, rows)},
                           {QStringLiteral("cols"), qMax(0, cols)},
                           {QStringLiteral("caption"), caption},
                           {QStringLiteral("table"), EditorJson::tableAttrs(m_tableAttrs)},
                           {QStringLiteral("cell"), EditorJson::cellAttrs(m_tableCellAttrs)}};
    call(BridgeCall::InsertTable, args, std::move(done));
}

void HtmlEditView::getTableInfo(BridgeDone done)
{
    call(BridgeCall::TableInfo, {}, [this, done](const BridgeReply& r) {
        const QVariantMap info = r.value.toMap();
        if (!r.ok || info.isEmpty())
            return done({false, {}, r.error});
        m_tableAttrs = EditorJson::tableAttrsFrom(info.value(QStringLiteral("table")).toMap());
        if (info.value(QStringLiteral("inCell")).toBool())
            m_tableCellAttrs =
                EditorJson::cellAttrsFrom(info.value(QStringLiteral("cell")).toMap());
        done({true, info, {}});
    });
}

void HtmlEditView::setTableProperties(int rows, int cols, const QString& caption, BridgeDone done)
{
    call(BridgeCall::ApplyTable,
         {{QStringLiteral("rows"), qMax(0, rows)},
          {QStringLiteral("cols"), qMax(0, cols)},
          {QStringLiteral("caption"), caption},
          {QStringLiteral("table"), EditorJson::tableAttrs(m_tableAttrs)},
          {QStringLiteral("cell"), EditorJson::cellAttrs(m_tableCellAttrs)}},
         std::move(done));
}

void HtmlEditView::saveSelection()
{
    call(BridgeCall::SaveSelection);
}

void HtmlEditView::restoreSelection()
{
    call(BridgeCall::RestoreSelection);
}

void HtmlEditView::selectedText(BridgeDone done)
{
    call(BridgeCall::SelectedText, {}, std::move(done));
}

void HtmlEditView::replaceSelection(const QString& text)
{
    call(BridgeCall::ReplaceSelection, {{QStringLiteral("text"), text}});
}

void HtmlEditView::find(const QString& text, bool matchCase, bool wholeWord, bool backwards,
                        BridgeDone done)
{
    call(BridgeCall::Find,
         {{QStringLiteral("text"), text},
          {QStringLiteral("matchCase"), matchCase},
          {QStringLiteral("wholeWord"), wholeWord},
          {QStringLiteral("backwards"), backwards}},
         std::move(done));
}

void HtmlEditView::insertHyperlink(const QString& href, const QString& text, const QString& target,
                                   BridgeDone done)
{
    call(BridgeCall::InsertLink,
         {{QStringLiteral("href"), href},
          {QStringLiteral("text"), text},
          {QStringLiteral("target"), target}},
         std::move(done));
}

void HtmlEditView::insertImage(const QString& src, const QString& alt, const QString& align,
                               int border, int width, int height, BridgeDone done)
{
    QJsonObject args{{QStringLiteral("src"), src},
                     {QStringLiteral("alt"), alt},
                     {QStringLiteral("align"), align}};
    if (border >= 0)
        args.insert(QStringLiteral("border"), border);
    if (width > 0)
        args.insert(QStringLiteral("width"), width);
    if (height > 0)
        args.insert(QStringLiteral("height"), height);
    call(BridgeCall::InsertImage, args, std::move(done));
}

void HtmlEditView::pasteHTML(const QString& html)
{
    call(BridgeCall::PasteHtml, {{QStringLiteral("html"), html}});
}

void HtmlEditView::pastePlainText(const QString& text)
{
    call(BridgeCall::ReplaceSelection, {{QStringLiteral("text"), text}});
}

bool HtmlEditView::handlePaste(bool plain)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return false;
    if (plain) {
        if (!mime->hasText())
            return false;
        pastePlainText(mime->text());
        return true;
    }
    const QStringList files = pictureFilesOf(mime);
    if (!files.isEmpty()) {
        Q_EMIT pictureFilesOffered(files);
        return true;
    }
    if (mime->hasHtml()) {
        pasteHTML(PasteCleanup::CleanPastedHTML(mime->html()));
        return true;
    }
    if (mime->hasImage()) {
        // A picture copied from a browser or a drawing program: kept as a file of its own, so
        // that the document shows it from its local address like any picture from disk.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
            QStringLiteral("/pictures");
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/pasted-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) +
                             QStringLiteral(".png");
        if (!image.isNull() && image.save(file, "PNG")) {
            Q_EMIT pictureFilesOffered({file});
            return true;
        }
        return false;
    }
    if (mime->hasText()) {
        pastePlainText(mime->text());
        return true;
    }
    return false;
}

void HtmlEditView::releaseHeldInput()
{
    if (m_busy || m_bridge->editsInFlight() > 0 || m_heldInput.empty() || m_releasing)
        return;
    // In the order pressed, to the widget that has the page's input now (the engine may have
    // replaced it meanwhile).
    m_releasing = true;
    auto held = std::exchange(m_heldInput, {});
    std::size_t sent = 0;
    while (sent < held.size()) {
        QWidget* target = focusProxy();
        if (!target)
            break;
        QCoreApplication::sendEvent(target, held[sent++].get());
        // A key may start a command whose call holds what follows.
        if (m_busy || m_bridge->editsInFlight() > 0)
            break;
    }
    // What is left waits again, in front of anything held meanwhile.
    m_heldInput.insert(m_heldInput.begin(), std::make_move_iterator(held.begin() + qsizetype(sent)),
                       std::make_move_iterator(held.end()));
    m_releasing = false;
}

bool HtmlEditView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_filteredProxy)
        return QWebEngineView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // The engine keeps Escape to itself; in the editor it leaves the window as the close box
        // does.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier && window() != this) {
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(window(), &copy);
            return true;
        }
        [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        // Typing waits for a command still on its way to the page, and for a document still
        // loading (it goes into the new document, not the one leaving).
        if (!m_releasing && (m_busy || m_bridge->editsInFlight() > 0 || !m_heldInput.empty())) {
            m_heldInput.push_back(std::unique_ptr<QEvent>(event->clone()));
            return true;
        }
        if (event->type() == QEvent::KeyRelease)
            m_bridge->keySent();
        break;
    case QEvent::ShortcutOverride: {
        // While typing waits, a shortcut waits behind it too: its key comes here, is held, and
        // triggers its command when it is let through.
        if (!m_releasing && (m_busy || m_bridge->editsInFlight() > 0 || !m_heldInput.empty())) {
            event->accept();
            return true;
        }
        // Paste goes through our cleanup, not the engine's own: leave these keys to the
        // window's actions.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste) ||
            key->keyCombination() ==
                QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V))
            return true;
        // Alt with a letter opens the window's menus; the page would type the letter.
        if ((key->modifiers() & ~Qt::ShiftModifier) == Qt::AltModifier && key->key() >= Qt::Key_A &&
            key->key() <= Qt::Key_Z)
            return true;
        break;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (!pictureFilesOf(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
            return true;
        }
        break;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = pictureFilesOf(drop->mimeData());
        if (!files.isEmpty()) {
            drop->acceptProposedAction();
            // The caret goes where the pictures were dropped.
            const QPointF at = drop->position();
            call(BridgeCall::CaretAt,
                 {{QStringLiteral("x"), at.x()}, {QStringLiteral("y"), at.y()}},
                 [this, files](const BridgeReply&) { Q_EMIT pictureFilesOffered(files); });
            return true;
        }
        if (drop->mimeData()->hasHtml()) {
            // Rich text dragged in from another program gets the same cleanup as a paste.
            drop->acceptProposedAction();
            const QString html = PasteCleanup::CleanPastedHTML(drop->mimeData()->html());
            const QPointF at = drop->position();
            call(BridgeCall::CaretAt,
                 {{QStringLiteral("x"), at.x()}, {QStringLiteral("y"), at.y()}},
                 [this, html](const BridgeReply&) { pasteHTML(html); });
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, event);
}

void HtmlEditView::textSegments(BridgeDone done)
{
    call(BridgeCall::SpellSegments, {}, std::move(done));
}

void HtmlEditView::selectInSegment(int segment, int start, int length)
{
    call(BridgeCall::SpellSelect, {{QStringLiteral("segment"), segment},
                                   {QStringLiteral("start"), start},
                                   {QStringLiteral("length"), length}});
}

void HtmlEditView::replaceInSegment(int segment, int start, int length, const QString& text,
                                    BridgeDone done)
{
    call(BridgeCall::SpellReplace,
         {{QStringLiteral("segment"), segment},
          {QStringLiteral("start"), start},
          {QStringLiteral("length"), length},
          {QStringLiteral("text"), text}},
         std::move(done));
}

bool HtmlEditView::printerInstalled()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void HtmlEditView::printTo(QPrinter* printer, BridgeDone done)
{
    auto conn = std::make_shared<QMetaObject::Connection>();
    *conn = connect(this, &QWebEngineView::printFinished, this, [conn, done](bool ok) {
        disconnect(*conn);
        if (done)
            done({ok, ok, ok ? QString() : tr("The document could not be printed.")});
    });
    print(printer);
}

void HtmlEditView::printDocument()
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    auto* dlg = new QPrintDialog(printer.get(), window());
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    connect(dlg, &QDialog::accepted, this, [this, printer] {
        // The printer lives until the engine has finished with it.
        printTo(printer.get(), [printer](const BridgeReply&) {});
    });
    dlg->open();
}

void HtmlEditView::printPreview()
{
    // The engine renders pages only asynchronously, while a preview paints on demand: the
    // document is rendered to a PDF first, and the preview shows that file in the system's
    // viewer.
    const QString file =
        QDir::temp().filePath(QStringLiteral("marlet-preview-%1.pdf")
                                  .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8)));
    connect(
        page(), &QWebEnginePage::pdfPrintingFinished, this,
        [file](const QString& path, bool ok) {
            if (ok && path == file)
                QDesktopServices::openUrl(QUrl::fromLocalFile(file));
        },
        Qt::SingleShotConnection);
    page()->printToPdf(file);
}

// ---- live spelling
// -------------------------------------------------------------------------------

void HtmlEditView::setSpellingHooks(SpellingHooks hooks)
{
    m_spelling = std::move(hooks);
    m_spellCache.clear();
    sendSpellingState(true);
}

void HtmlEditView::setLiveSpelling(bool on)
{
    m_liveSpelling = on;
    sendSpellingState(false);
}

void HtmlEditView::sendSpellingState(bool reset)
{
    if (m_busy)
        return;
    QJsonObject args{{QStringLiteral("on"), m_liveSpelling && bool(m_spelling.isCorrect)},
                     {QStringLiteral("reset"), reset}};
    if (!reset && !m_spellCache.isEmpty()) {
        // A new document starts knowing nothing: the words already checked come with it.
        QJsonArray bad;
        for (auto it = m_spellCache.cbegin(); it != m_spellCache.cend(); ++it)
            if (!it.value())
                bad.append(it.key());
        args.insert(QStringLiteral("misspelt"), bad);
    }
    call(BridgeCall::SetSpelling, args);
}

void HtmlEditView::checkWords(const QStringList& words)
{
    if (!m_spelling.isCorrect || !m_liveSpelling)
        return;
    QJsonArray bad;
    QJsonArray good;
    for (const QString& w : words) {
        auto it = m_spellCache.constFind(w);
        const bool ok = it != m_spellCache.constEnd() ? it.value() : m_spelling.isCorrect(w);
        m_spellCache.insert(w, ok);
        (ok ? good : bad).append(w);
    }
    call(BridgeCall::SetSpelling,
         {{QStringLiteral("misspelt"), bad}, {QStringLiteral("correct"), good}});
}

void HtmlEditView::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint global = event->globalPos();
    const QPoint local = event->pos();
    event->accept();
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    call(BridgeCall::WordAt, {{QStringLiteral("x"), local.x()}, {QStringLiteral("y"), local.y()}},
         [this, menu, global](const BridgeReply& r) {
             if (!menu)
                 return;
             const QString word = r.value.toMap().value(QStringLiteral("word")).toString();
             const bool misspelt = !word.isEmpty() && m_liveSpelling && m_spelling.isCorrect &&
                                   !m_spelling.isCorrect(word);
             if (misspelt) {
                 // Suggestions first, best first, then what to do with the word.
                 QAction* before = menu->actions().value(0);
                 const QStringList suggestions =
                     m_spelling.suggest ? m_spelling.suggest(word).mid(0, 8) : QStringList();
                 for (const QString& s : suggestions) {
                     auto* a = new QAction(s, menu);
                     QFont f = a->font();
                     f.setBold(true);
                     a->setFont(f);
                     connect(a, &QAction::triggered, this, [this, s] {
                         call(BridgeCall::ReplaceContextWord, {{QStringLiteral("text"), s}});
                     });
                     menu->insertAction(before, a);
                 }
                 if (suggestions.isEmpty()) {
                     auto* none = new QAction(tr("(no suggestions)"), menu);
                     none->setEnabled(false);
                     menu->insertAction(before, none);
                 }
                 auto forget = [this, word] {
                     m_spellCache.insert(word, true);
                     call(BridgeCall::SetSpelling, {{QStringLiteral("correct"), QJsonArray{word}}});
                 };
                 auto* ignore = new QAction(tr("Ignore All"), menu);
                 connect(ignore, &QAction::triggered, this, [this, word, forget] {
                     if (m_spelling.ignoreAll)
                         m_spelling.ignoreAll(word);
                     forget();
                 });
                 auto* add = new QAction(tr("Add to Dictionary"), menu);
                 connect(add, &QAction::triggered, this, [this, word, forget] {
                     if (m_spelling.addWord)
                         m_spelling.addWord(word);
                     forget();
                 });
                 menu->insertSeparator(before);
                 menu->insertAction(before, ignore);
                 menu->insertAction(before, add);
                 menu->insertSeparator(before);
                 menu->setObjectName(QStringLiteral("mnuSpelling"));
             }
             menu->popup(global);
         });
}
