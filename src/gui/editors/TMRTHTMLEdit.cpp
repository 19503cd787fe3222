/*
 * Wraps a web engine view as an HTML editor. Each instance publishes its document under its own
 * key on a custom URL scheme and loads it, and a bridge script injected at document creation in
 * the application world answers marletEditor.dispatch messages and reports state. call() sends one
 * message and blocks in a local event loop, with user input excluded, until the reply arrives or a
 * timeout runs out. State reports reach applyState asynchronously and fill the cached fields that
 * queryEnabled, queryLatched and the font getters read. Saving asks the page for its HTML and
 * encodes it according to the charset it declares.
 */
#include "TMRTHTMLEdit.h"

#include "EMarletError.h"
#include "TMRTEditBridge.h"
#include "TMRTEditFindDialog.h"
#include "TMRTEditFontDialog.h"
#include "TMRTEditImageDialog.h"
#include "TMRTEditLinkDialog.h"
#include "TMRTEditPage.h"
#include "TMRTEditSchemeHandler.h"
#include "uFunc_Cp1252.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <memory>

// Q_INIT_RESOURCE has to be used outside any namespace, hence this global helper that the
// constructor calls.
static void initEditorResources()
{
    Q_INIT_RESOURCE(MarletEditorResources);
}

namespace {

// The scheme has to be known before the application object exists.
const bool schemeRegistered = [] {
    TMRTHTMLEdit::registerUrlScheme();
    return true;
}();

// An unreadable resource gives an empty string, so the injected script simply lacks that part.
QString readResource(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// JustifyNone and any value not listed give "none", which justifyFromName maps back to
// JustifyNone.
QString justifyName(TJustify j)
{
    switch (j) {
    case TJustify::JustifyLeft:
        return QStringLiteral("left");
    case TJustify::JustifyCenter:
        return QStringLiteral("center");
    case TJustify::JustifyRight:
        return QStringLiteral("right");
    case TJustify::JustifyFull:
        return QStringLiteral("full");
    case TJustify::JustifyNone:
        break;
    }
    return QStringLiteral("none");
}

TJustify justifyFromName(const QString& s)
{
    if (s == QLatin1String("left"))
        return TJustify::JustifyLeft;
    if (s == QLatin1String("center"))
        return TJustify::JustifyCenter;
    if (s == QLatin1String("right"))
        return TJustify::JustifyRight;
    if (s == QLatin1String("full"))
        return TJustify::JustifyFull;
    return TJustify::JustifyNone;
}

QString hAlignName(THAlign a)
{
    switch (a) {
    case THAlign::haLeft:
        return QStringLiteral("left");
    case THAlign::haRight:
        return QStringLiteral("right");
    case THAlign::haCenter:
        return QStringLiteral("center");
    case THAlign::haDefault:
        break;
    }
    return {};
}

// Both "center" and "middle" mean centre; any other text, including an empty one, gives the
// default.
THAlign hAlignFromName(const QString& s)
{
    if (s == QLatin1String("left"))
        return THAlign::haLeft;
    if (s == QLatin1String("right"))
        return THAlign::haRight;
    if (s == QLatin1String("center") || s == QLatin1String("middle"))
        return THAlign::haCenter;
    return THAlign::haDefault;
}

QString vAlignName(TVAlign a)
{
    switch (a) {
    case TVAlign::haTop:
        return QStringLiteral("top");
    case TVAlign::haMiddle:
        return QStringLiteral("middle");
    case TVAlign::haBottom:
        return QStringLiteral("bottom");
    case TVAlign::haBaseline:
        return QStringLiteral("baseline");
    case TVAlign::haVDefault:
        break;
    }
    return {};
}

// Here too, both "middle" and "center" mean middle.
TVAlign vAlignFromName(const QString& s)
{
    if (s == QLatin1String("top"))
        return TVAlign::haTop;
    if (s == QLatin1String("middle") || s == QLatin1String("center"))
        return TVAlign::haMiddle;
    if (s == QLatin1String("bottom"))
        return TVAlign::haBottom;
    if (s == QLatin1String("baseline"))
        return TVAlign::haBaseline;
    return TVAlign::haVDefault;
}

// No colour is sent as an empty string.
QString colorText(const QColor& c)
{
    return c.isValid() ? c.name(QColor::HexRgb) : QString();
}

QColor colorFrom(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return {};
    // The engine answers rgb(r, g, b).
    static const QRegularExpression rgb(QStringLiteral("^rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)"));
    // For example, "rgb(255, 0, 0)" gives red, and "rgba(0, 0, 255, 0.5)" gives blue with the
    // alpha ignored. Anything else goes to QColor::fromString, which gives an invalid colour when
    // nothing matches.
    const auto m = rgb.match(t);
    if (m.hasMatch())
        return QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QColor c = QColor::fromString(t);
    return c;
}

// The key names here are the ones getTableInfo reads back.
QJsonObject tableAttrsJson(const TTableAttrs& t)
{
    return QJsonObject{
        {QStringLiteral("width"), t.Width},
        {QStringLiteral("widthInPercent"), t.WidthInPercent},
        {QStringLiteral("align"), hAlignName(t.Align)},
        {QStringLiteral("borderSize"), t.BorderSize},
        {QStringLiteral("borderColor"), colorText(t.BorderColor)},
        {QStringLiteral("bgColor"), colorText(t.BgColor)},
        {QStringLiteral("background"), t.Background},
        {QStringLiteral("cellSpacing"), t.CellSpacing},
        {QStringLiteral("cellPadding"), t.CellPadding},
    };
}

QJsonObject cellAttrsJson(const TTableCellAttrs& c)
{
    return QJsonObject{
        {QStringLiteral("align"), hAlignName(c.Align)},
        {QStringLiteral("vAlign"), vAlignName(c.VAlign)},
        {QStringLiteral("noWrap"), c.NoWrap},
        {QStringLiteral("borderColor"), colorText(c.BorderColor)},
        {QStringLiteral("bgColor"), colorText(c.BgColor)},
        {QStringLiteral("background"), c.Background},
    };
}

// The code page an HTML text declares in its meta element, if any.
QString declaredCharset(const QString& html)
{
    // Matches both a meta charset attribute and a charset inside a content attribute, capturing
    // the name; no match gives an empty string.
    static const QRegularExpression re(
        QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(html).captured(1);
}

bool fitsCp1252(const QString& s)
{
    for (QChar c : s)
        if (uFunc_Cp1252::fromUnicode(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray encodeForFile(const QString& html)
{
    // Declared UTF-8 is written as it is. An empty or Latin-family declaration is written in
    // Windows-1252 when every character fits. Any other charset is used only if Qt knows it and
    // the bytes decode back to exactly the same text, so nothing is silently replaced.
    const QString cs = declaredCharset(html).toLower();
    if (cs == QLatin1String("utf-8") || cs == QLatin1String("utf8"))
        return html.toUtf8();
    const bool is1252 = cs.isEmpty() || cs == QLatin1String("windows-1252") ||
                        cs == QLatin1String("iso-8859-1") || cs == QLatin1String("latin1") ||
                        cs == QLatin1String("us-ascii");
    if (is1252 && fitsCp1252(html))
        return uFunc_Cp1252::encode(html);
    // Latin-family text that does not fit skips this branch and goes straight to UTF-8.
    if (!is1252) {
        QStringEncoder enc(cs.toLatin1().constData());
        if (enc.isValid()) {
            const QByteArray bytes = enc.encode(html);
            QStringDecoder dec(cs.toLatin1().constData());
            if (!enc.hasError() && dec.isValid() && QString(dec.decode(bytes)) == html)
                return bytes;
        }
    }
    // Characters the 8-bit code page cannot hold: UTF-8, marked so that any reader takes it as
    // such.
    return QByteArray("\xEF\xBB\xBF") + html.toUtf8();
}

} // namespace

int PointsToHTMLFontSize(int points)
{
    // Maps points to the seven HTML sizes by upper bounds: 11 gives 3, 16 gives 5, anything over
    // 24 gives 7, and zero or a negative value gives 1.
    if (points <= 8)
        return 1;
    if (points <= 10)
        return 2;
    if (points <= 12)
        return 3;
    if (points <= 14)
        return 4;
    if (points <= 18)
        return 5;
    if (points <= 24)
        return 6;
    return 7;
}

int HTMLFontSizeToPoints(int htmlSize)
{
    // The inverse of those bounds: size 3 gives 12 points, which maps back to 3; sizes out of
    // range give 0.
    static const int points[] = {8, 10, 12, 14, 18, 24, 36};
    if (htmlSize < 1 || htmlSize > 7)
        return 0;
    return points[htmlSize - 1];
}

void TMRTHTMLEdit::registerUrlScheme()
{
    // Guarded so that the static initialiser and any later call register the scheme only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(TMRTEditSchemeHandler::scheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

TMRTHTMLEdit::TMRTHTMLEdit(QWidget* parent) : QWebEngineView(parent)
{
    (void)schemeRegistered;
    initEditorResources();
    setObjectName(QStringLiteral("DHTMLEdit"));
    // Gives each instance a distinct key, doc1, doc2 and so on, under which its document is
    // published.
    static int instances = 0;
    m_docKey = QStringLiteral("doc%1").arg(++instances);

    auto* page = new TMRTEditPage(this);
    setPage(page);
    QWebEngineSettings* s = page->settings();
    // Only our bridge (in its own world) runs scripts; the content's scripts stay dead.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // The clipboard, pasting and remote addresses stay reachable from the local document; plugins
    // are off.
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    s->setFontFamily(QWebEngineSettings::StandardFont, QStringLiteral("Times New Roman"));
    s->setFontSize(QWebEngineSettings::DefaultFontSize, 16);
    // Documents that declare no charset are read as Windows-1252.
    s->setDefaultTextEncoding(QStringLiteral("windows-1252"));

    QWebEngineScript script;
    script.setName(QStringLiteral("marletEditorBridge"));
    // In place from the document's creation: the bridge switches design mode on before the engine
    // first lays the document out (so it is laid out once, editable) and starts the moment the
    // document is parsed.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    // The web channel library comes first in the source, so the bridge script that follows can use
    // it.
    script.setSourceCode(readResource(QStringLiteral(":/qtwebchannel/qwebchannel.js")) +
                         QLatin1Char('\n') +
                         readResource(QStringLiteral(":/editor/MarletEditorBridge.js")));
    page->scripts().insert(script);

    m_bridge = new TMRTEditBridge(this);
    auto* channel = new QWebChannel(this);
    // Registered in the same application world as the script, under the name marletBridge.
    channel->registerObject(QStringLiteral("marletBridge"), m_bridge);
    page->setWebChannel(channel, QWebEngineScript::ApplicationWorld);

    TMRTEditSchemeHandler::of(page->profile());
    connect(this, &QWebEngineView::loadFinished, this, &TMRTHTMLEdit::onLoadFinished);
    // Starts with an empty published document, so the bridge is running from the start.
    clearDocument();
}

TMRTHTMLEdit::~TMRTHTMLEdit()
{
    // Removes this instance's document from the scheme handler.
    if (auto* h = TMRTEditSchemeHandler::of(page()->profile()))
        h->withdraw(m_docKey);
}

void TMRTHTMLEdit::loadUrl(const QUrl& url)
{
    // Until the engine or the bridge reports otherwise, the editor is busy and the load is not yet
    // good.
    m_busy = true;
    m_loadOk = false;
    m_bridgeReady = false;
    m_modified = false;
    // Nothing of the old document's state may be taken for the new one.
    m_commands.clear();
    m_inTable = m_inCell = false;
    m_tableRows = m_tableCols = 0;
    Q_EMIT busyChanged(true);
    Q_EMIT displayChanged();
    // applyState compares reports against this URL to ignore the ones that come from a previous
    // document.
    m_loadingUrl = url;
    static_cast<TMRTEditPage*>(page())->setExpectedUrl(url);
    load(url);
}

void TMRTHTMLEdit::clearDocument()
{
    setDocumentHTML(QString());
}

void TMRTHTMLEdit::setDocumentHTML(const QString& html)
{
    // The byte order mark makes the engine read UTF-8 whatever the document declares.
    TMRTEditSchemeHandler::of(page()->profile())
        ->publish(m_docKey, QByteArray("\xEF\xBB\xBF") + html.toUtf8());
    // The URL reads like scheme:doc1/5; the serial gives each published text a new URL, so even
    // identical text loads afresh.
    loadUrl(QUrl(QString::fromLatin1(TMRTEditSchemeHandler::scheme()) + QLatin1Char(':') +
                 m_docKey + QLatin1Char('/') + QString::number(++m_serial)));
}

void TMRTHTMLEdit::onLoadFinished(bool ok)
{
    const bool wasBusy = m_busy;
    m_busy = false;
    // A load that the bridge already reported as ready stays good even if the engine then reports
    // a failure.
    m_loadOk = m_loadOk || ok;
    if (wasBusy)
        Q_EMIT busyChanged(false);
    // The new document starts without the border display, so it is switched on again when it is
    // wanted.
    if (m_showBorders)
        page()->runJavaScript(
            QStringLiteral(
                "marletEditor.dispatch({\"fn\":\"setShowBorders\",\"args\":{\"on\":true}})"),
            QWebEngineScript::ApplicationWorld);
    // Pulls the new document's state in case no report has arrived yet.
    refreshState();
}

bool TMRTHTMLEdit::waitUntilReady(int timeoutMs)
{
    if (!m_busy)
        return true;
    // Waits in a nested loop that ignores user input; the loop ends when busyChanged(false)
    // arrives or the timer runs out, and the result says whether the load ended.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &TMRTHTMLEdit::busyChanged, &loop, [&loop](bool busy) {
        if (!busy)
            loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !m_busy;
}

void TMRTHTMLEdit::stopLoading()
{
    if (m_busy)
        stop();
}

QVariant TMRTHTMLEdit::call(const QString& function, const QJsonObject& args, int timeoutMs)
{
    // The outcome of the wait is not checked, so the message is sent even to a document still
    // loading; in all, call can block for up to twice timeoutMs.
    waitUntilReady(timeoutMs);
    const QJsonObject msg{{QStringLiteral("fn"), function}, {QStringLiteral("args"), args}};
    // For example, exec with the name bold becomes
    // marletEditor.dispatch({"fn":"exec","args":{"name":"bold"}}).
    const QString script = QStringLiteral("marletEditor.dispatch(") +
                           QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)) +
                           QLatin1Char(')');
    struct TWait
    {
        QEventLoop loop;
        QVariant result;
        bool done = false;
    };
    // Shared with the callback, so a reply arriving after a timeout writes to memory that still
    // exists.
    auto wait = std::make_shared<TWait>();
    page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [wait](const QVariant& v) {
        wait->result = v;
        wait->done = true;
        wait->loop.quit();
    });
    // The loop runs only when the reply has not come yet; a timeout returns an invalid QVariant,
    // which the callers read as false, empty or zero.
    if (!wait->done) {
        QTimer::singleShot(timeoutMs, &wait->loop, &QEventLoop::quit);
        wait->loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return wait->result;
}

void TMRTHTMLEdit::refreshState()
{
    QPointer<TMRTHTMLEdit> self(this);
    page()->runJavaScript(QStringLiteral("marletEditor.dispatch({\"fn\":\"state\"})"),
                          QWebEngineScript::ApplicationWorld, [self](const QVariant& v) {
                              // Asynchronous; a reply that arrives after the editor is gone, or
                              // that is not a map, is dropped.
                              if (self && v.typeId() == QMetaType::QVariantMap)
                                  self->applyState(v.toMap());
                          });
}

void TMRTHTMLEdit::updateStateNow()
{
    // A blocking version of refreshState.
    const QVariant v = call(QStringLiteral("state"));
    if (v.typeId() == QMetaType::QVariantMap)
        applyState(v.toMap());
}

void TMRTHTMLEdit::applyState(const QVariantMap& state)
{
    const bool ready = state.value(QStringLiteral("ready")).toBool();
    if (m_busy) {
        // While a document loads, a report of the previous one tells nothing. The new document is
        // ready for work once its bridge runs (the page's text is all there); pictures may still be
        // arriving, which need not keep the editor busy.
        if (!ready || QUrl(state.value(QStringLiteral("url")).toString()) != m_loadingUrl)
            return;
        m_busy = false;
        m_loadOk = true;
        Q_EMIT busyChanged(false);
    }
    m_bridgeReady = ready;
    // Commands arrive keyed by command number, each with an [enabled, latched] pair such as "3":
    // [true, false]; malformed entries are skipped, and the map is rebuilt on every report.
    const QVariantMap cmds = state.value(QStringLiteral("commands")).toMap();
    m_commands.clear();
    for (auto it = cmds.cbegin(); it != cmds.cend(); ++it) {
        const QVariantList pair = it.value().toList();
        if (pair.size() == 2)
            m_commands.insert(it.key().toInt(), {pair[0].toBool(), pair[1].toBool()});
    }
    m_fontName = state.value(QStringLiteral("fontName")).toString();
    m_htmlFontSize = state.value(QStringLiteral("fontSize")).toInt();
    // Colours may arrive in rgb() form; colorFrom reads that form as well as names.
    m_foreColor = colorFrom(state.value(QStringLiteral("foreColor")).toString());
    m_justify = justifyFromName(state.value(QStringLiteral("justify")).toString());
    m_justifyEnabled = state.value(QStringLiteral("justifyEnabled")).toBool();
    m_inTable = state.value(QStringLiteral("inTable")).toBool();
    m_inCell = state.value(QStringLiteral("inCell")).toBool();
    m_tableRows = state.value(QStringLiteral("tableRows")).toInt();
    m_tableCols = state.value(QStringLiteral("tableCols")).toInt();
    m_modified = state.value(QStringLiteral("modified")).toBool();
    Q_EMIT displayChanged();
}

QString TMRTHTMLEdit::documentHTML()
{
    // Empty on a timeout.
    return call(QStringLiteral("html")).toString();
}

void TMRTHTMLEdit::loadFromFile(const QString& path, int timeoutMs)
{
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw EMarletError(QStringLiteral("File Not found."));
    loadUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
    // The timeout is reported in seconds, so 2500 ms reads as 2.5.
    if (!waitUntilReady(timeoutMs))
        throw EEditLoadTimeout(
            QStringLiteral("The document did not finish loading within %1 seconds.")
                .arg(QString::number(timeoutMs / 1000.0, 'g', 3)));
    // A load that finished but was never marked good, by either the engine or the bridge, counts
    // as a failure.
    if (!m_loadOk)
        throw EMarletError(QStringLiteral("Cannot load %1.").arg(QDir::toNativeSeparators(path)));
}

void TMRTHTMLEdit::saveToFile(const QString& path)
{
    const QString html = documentHTML();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EMarletError(QStringLiteral("Cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(path), f.errorString()));
    f.write(encodeForFile(html));
    if (!f.commit())
        throw EMarletError(QStringLiteral("Cannot write %1: %2")
                               .arg(QDir::toNativeSeparators(path), f.errorString()));
}

bool TMRTHTMLEdit::isModified()
{
    // Asks the page each time instead of using the cached m_modified; a timeout reads as
    // unmodified.
    return call(QStringLiteral("state")).toMap().value(QStringLiteral("modified")).toBool();
}

void TMRTHTMLEdit::clearModified()
{
    // The local flag is cleared at once, before the next state report arrives.
    call(QStringLiteral("clearModified"));
    m_modified = false;
}

bool TMRTHTMLEdit::queryEnabled(TEditCommand command) const
{
    // Nothing is enabled while a document loads, and an unknown command gives false.
    if (m_busy)
        return false;
    return m_commands.value(int(command)).first;
}

bool TMRTHTMLEdit::queryLatched(TEditCommand command) const
{
    // Not gated by loading: it reads whatever the last report left, which loadUrl clears.
    return m_commands.value(int(command)).second;
}

void TMRTHTMLEdit::execCommand(TEditCommand command, const QVariant& value)
{
    // Sends a named editing command; "value" is added only when one is given.
    auto exec = [this](const char* name, const QJsonValue& v = QJsonValue()) {
        QJsonObject args{{QStringLiteral("name"), QString::fromLatin1(name)}};
        if (!v.isNull())
            args.insert(QStringLiteral("value"), v);
        call(QStringLiteral("exec"), args);
    };
    auto table = [this](TEditCommand c) {
        call(QStringLiteral("tableCommand"), {{QStringLiteral("id"), int(c)}});
    };
    switch (command) {
    case TEditCommand::Bold:
        return exec("bold");
    case TEditCommand::Italic:
        return exec("italic");
    case TEditCommand::Underline:
        return exec("underline");
    case TEditCommand::Indent:
        return exec("indent");
    case TEditCommand::Outdent:
        return exec("outdent");
    case TEditCommand::OrderList:
        return exec("insertOrderedList");
    case TEditCommand::UnorderList:
        return exec("insertUnorderedList");
    case TEditCommand::HorizontalLine:
        return exec("insertHorizontalRule");
    case TEditCommand::Cut:
        // Cut, copy and paste go through the page's own actions rather than through the bridge.
        return page()->triggerAction(QWebEnginePage::Cut);
    case TEditCommand::Copy:
        return page()->triggerAction(QWebEnginePage::Copy);
    case TEditCommand::Paste:
        return page()->triggerAction(QWebEnginePage::Paste);
    case TEditCommand::Undo:
        return exec("undo");
    case TEditCommand::Redo:
        return exec("redo");
    case TEditCommand::SetFontName:
        return setFontName(value.toString());
    case TEditCommand::SetFontSize:
        return setFontSize(value.toInt());
    case TEditCommand::SetForeColor:
        return setForeColor(value.value<QColor>());
    // Nothing to run; the current colour is held in the cached state.
    case TEditCommand::GetForeColor:
        return;
    case TEditCommand::FindText: {
        TMRTEditFindDialog dlg(this, window());
        dlg.exec();
        return;
    }
    case TEditCommand::Font: {
        // The selection is saved before the modal dialog takes focus, and it is restored only when
        // the dialog is accepted.
        saveSelection();
        TMRTEditFontDialog dlg(window());
        // The initial values come from the cached state of the last report.
        dlg.setValues(m_fontName, fontSize(), queryLatched(TEditCommand::Bold),
                      queryLatched(TEditCommand::Italic), queryLatched(TEditCommand::Underline),
                      m_foreColor);
        // Only what the user changed is applied: OK on an unchanged dialog leaves the document as
        // it was (no font elements repeating what the text already shows).
        const QString name0 = dlg.fontName();
        const int size0 = dlg.fontSize();
        const QColor color0 = dlg.color();
        if (dlg.exec() != QDialog::Accepted)
            return;
        restoreSelection();
        if (!dlg.fontName().isEmpty() && dlg.fontName() != name0)
            setFontName(dlg.fontName());
        if (dlg.fontSize() != size0)
            setFontSize(dlg.fontSize());
        // Bold, italic and underline are toggles, so each is sent only when the dialog differs
        // from the current latched state.
        if (dlg.bold() != queryLatched(TEditCommand::Bold))
            exec("bold");
        if (dlg.italic() != queryLatched(TEditCommand::Italic))
            exec("italic");
        if (dlg.underline() != queryLatched(TEditCommand::Underline))
            exec("underline");
        // An invalid colour in the dialog leaves the text colour alone.
        if (dlg.color().isValid() && dlg.color() != color0)
            setForeColor(dlg.color());
        return;
    }
    case TEditCommand::Hyperlink: {
        saveSelection();
        TMRTEditLinkDialog dlg(window());
        dlg.setText(selectedText());
        if (dlg.exec() != QDialog::Accepted || dlg.url().isEmpty())
            return;
        // With a selection the selection becomes the link's text unless the user typed another.
        const QString sel = selectedText();
        // Example: with the selection "home" and the dialog text still "home", an empty text is
        // sent; a typed "start page" is sent as it is.
        insertHyperlink(dlg.url(), dlg.text() == sel ? QString() : dlg.text(), dlg.target());
        return;
    }
    case TEditCommand::Image: {
        saveSelection();
        TMRTEditImageDialog dlg(window());
        if (dlg.exec() != QDialog::Accepted || dlg.source().isEmpty())
            return;
        // A border of -1 from the dialog leads insertImage to send no border.
        insertImage(dlg.source(), dlg.alternateText(), dlg.alignment(), dlg.border());
        return;
    }
    case TEditCommand::InsertTable:
        // Inserts a 2 by 2 table with no caption, using the current table and cell attributes.
        insertTable(2, 2, QString());
        return;
    case TEditCommand::InsertCell:
    case TEditCommand::InsertCol:
    case TEditCommand::InsertRow:
    case TEditCommand::DeleteCells:
    case TEditCommand::DeleteCols:
    case TEditCommand::DeleteRows:
    case TEditCommand::MergeCells:
    case TEditCommand::SplitCell:
        // Table edits pass the command's number as the bridge's id.
        return table(command);
    }
}

void TMRTHTMLEdit::setFontName(const QString& name)
{
    call(QStringLiteral("exec"),
         {{QStringLiteral("name"), QStringLiteral("fontName")}, {QStringLiteral("value"), name}});
}

int TMRTHTMLEdit::fontSize() const
{
    return HTMLFontSizeToPoints(m_htmlFontSize);
}

void TMRTHTMLEdit::setFontSize(int points)
{
    call(QStringLiteral("exec"),
         {{QStringLiteral("name"), QStringLiteral("fontSize")},
          {QStringLiteral("value"), QString::number(PointsToHTMLFontSize(points))}});
}

void TMRTHTMLEdit::setForeColor(const QColor& color)
{
    // An invalid colour sends nothing.
    if (!color.isValid())
        return;
    call(QStringLiteral("exec"), {{QStringLiteral("name"), QStringLiteral("foreColor")},
                                  {QStringLiteral("value"), color.name()}});
}

void TMRTHTMLEdit::setJustify(TJustify value)
{
    // The justification kept is the one the bridge answers with; a timeout gives an empty answer
    // and therefore JustifyNone.
    m_justify = justifyFromName(
        call(QStringLiteral("setJustify"), {{QStringLiteral("value"), justifyName(value)}})
            .toString());
}

void TMRTHTMLEdit::setShowBorders(bool on)
{
    // Kept so that onLoadFinished can switch the borders on again for the next document.
    m_showBorders = on;
    call(QStringLiteral("setShowBorders"), {{QStringLiteral("on"), on}});
    Q_EMIT displayChanged();
}

bool TMRTHTMLEdit::insertTable(int rows, int cols, const QString& caption)
{
    // Negative sizes are sent as 0; the attributes are the ones last set, or last read by
    // getTableInfo and getCellInfo.
    const QJsonObject args{{QStringLiteral("rows"), qMax(0, rows)},
                           {QStringLiteral("cols"), qMax(0, cols)},
                           {QStringLiteral("caption"), caption},
                           {QStringLiteral("table"), tableAttrsJson(m_tableAttrs)},
                           {QStringLiteral("cell"), cellAttrsJson(m_tableCellAttrs)}};
    return call(QStringLiteral("insertTable"), args).toBool();
}

bool TMRTHTMLEdit::getTableInfo(int* rows, int* cols, QString* caption)
{
    const QVariantMap info = call(QStringLiteral("tableInfo")).toMap();
    // An empty answer, whether from outside a table or after a timeout, leaves the outputs and the
    // attributes untouched.
    if (info.isEmpty())
        return false;
    if (rows)
        *rows = info.value(QStringLiteral("rows")).toInt();
    if (cols)
        *cols = info.value(QStringLiteral("cols")).toInt();
    if (caption)
        *caption = info.value(QStringLiteral("caption")).toString();
    const QVariantMap t = info.value(QStringLiteral("table")).toMap();
    m_tableAttrs.Width = t.value(QStringLiteral("width")).toInt();
    m_tableAttrs.WidthInPercent = t.value(QStringLiteral("widthInPercent")).toBool();
    m_tableAttrs.Align = hAlignFromName(t.value(QStringLiteral("align")).toString());
    m_tableAttrs.BorderSize = t.value(QStringLiteral("borderSize")).toInt();
    m_tableAttrs.BorderColor = colorFrom(t.value(QStringLiteral("borderColor")).toString());
    m_tableAttrs.BgColor = colorFrom(t.value(QStringLiteral("bgColor")).toString());
    m_tableAttrs.Background = t.value(QStringLiteral("background")).toString();
    m_tableAttrs.CellSpacing = t.value(QStringLiteral("cellSpacing")).toInt();
    m_tableAttrs.CellPadding = t.value(QStringLiteral("cellPadding")).toInt();
    return true;
}

bool TMRTHTMLEdit::getCellInfo()
{
    const QVariantMap info = call(QStringLiteral("tableInfo")).toMap();
    // False outside a cell, which leaves m_tableCellAttrs as it was.
    if (!info.value(QStringLiteral("inCell")).toBool())
        return false;
    const QVariantMap c = info.value(QStringLiteral("cell")).toMap();
    m_tableCellAttrs.Align = hAlignFromName(c.value(QStringLiteral("align")).toString());
    m_tableCellAttrs.VAlign = vAlignFromName(c.value(QStringLiteral("vAlign")).toString());
    m_tableCellAttrs.NoWrap = c.value(QStringLiteral("noWrap")).toBool();
    m_tableCellAttrs.BorderColor = colorFrom(c.value(QStringLiteral("borderColor")).toString());
    m_tableCellAttrs.BgColor = colorFrom(c.value(QStringLiteral("bgColor")).toString());
    m_tableCellAttrs.Background = c.value(QStringLiteral("background")).toString();
    return true;
}

bool TMRTHTMLEdit::setTableProperties(int rows, int cols, const QString& caption)
{
    return call(QStringLiteral("applyTable"),
                {{QStringLiteral("rows"), qMax(0, rows)},
                 {QStringLiteral("cols"), qMax(0, cols)},
                 {QStringLiteral("caption"), caption},
                 {QStringLiteral("table"), tableAttrsJson(m_tableAttrs)},
                 {QStringLiteral("cell"), cellAttrsJson(m_tableCellAttrs)}})
        .toBool();
}

bool TMRTHTMLEdit::applyTableAttrs()
{
    // Sends only the table part; applyCellAttrs sends only the cell part, and setTableProperties
    // sends everything, including the size and caption.
    return call(QStringLiteral("applyTable"),
                {{QStringLiteral("table"), tableAttrsJson(m_tableAttrs)}})
        .toBool();
}

bool TMRTHTMLEdit::applyCellAttrs()
{
    return call(QStringLiteral("applyTable"),
                {{QStringLiteral("cell"), cellAttrsJson(m_tableCellAttrs)}})
        .toBool();
}

void TMRTHTMLEdit::saveSelection()
{
    call(QStringLiteral("saveSelection"));
}

void TMRTHTMLEdit::restoreSelection()
{
    call(QStringLiteral("restoreSelection"));
}

QString TMRTHTMLEdit::selectedText()
{
    return call(QStringLiteral("selectedText")).toString();
}

void TMRTHTMLEdit::replaceSelection(const QString& text)
{
    call(QStringLiteral("replaceSelection"), {{QStringLiteral("text"), text}});
}

bool TMRTHTMLEdit::find(const QString& text, bool matchCase, bool wholeWord, bool backwards)
{
    return call(QStringLiteral("find"), {{QStringLiteral("text"), text},
                                         {QStringLiteral("matchCase"), matchCase},
                                         {QStringLiteral("wholeWord"), wholeWord},
                                         {QStringLiteral("backwards"), backwards}})
        .toBool();
}

bool TMRTHTMLEdit::insertHyperlink(const QString& href, const QString& text, const QString& target)
{
    return call(QStringLiteral("insertLink"), {{QStringLiteral("href"), href},
                                               {QStringLiteral("text"), text},
                                               {QStringLiteral("target"), target}})
        .toBool();
}

bool TMRTHTMLEdit::insertImage(const QString& src, const QString& alt, const QString& align,
                               int border)
{
    QJsonObject args{{QStringLiteral("src"), src},
                     {QStringLiteral("alt"), alt},
                     {QStringLiteral("align"), align}};
    // A negative border, such as the dialog's -1, leaves the key out.
    if (border >= 0)
        args.insert(QStringLiteral("border"), border);
    return call(QStringLiteral("insertImage"), args).toBool();
}

QStringList TMRTHTMLEdit::textSegments()
{
    // The plain-text parts of the document for the spell check; empty on a timeout.
    return call(QStringLiteral("spellSegments")).toStringList();
}

bool TMRTHTMLEdit::selectInSegment(int segment, int start, int length)
{
    return call(QStringLiteral("spellSelect"), {{QStringLiteral("segment"), segment},
                                                {QStringLiteral("start"), start},
                                                {QStringLiteral("length"), length}})
        .toBool();
}

QString TMRTHTMLEdit::replaceInSegment(int segment, int start, int length, const QString& text)
{
    const QVariant v = call(QStringLiteral("spellReplace"), {{QStringLiteral("segment"), segment},
                                                             {QStringLiteral("start"), start},
                                                             {QStringLiteral("length"), length},
                                                             {QStringLiteral("text"), text}});
    // A null answer becomes an empty string.
    return v.isNull() ? QString() : v.toString();
}

bool TMRTHTMLEdit::printerInstalled()
{
    // True when the system lists at least one printer.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

bool TMRTHTMLEdit::printTo(QPrinter* printer)
{
    QEventLoop loop;
    bool result = false;
    // Blocks, ignoring user input, until printFinished arrives; the connection is dropped
    // afterwards so that a later print does not reach this loop.
    auto c = connect(this, &QWebEngineView::printFinished, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    print(printer);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(c);
    return result;
}

void TMRTHTMLEdit::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, window());
    if (dlg.exec() == QDialog::Accepted)
        printTo(&printer);
}

void TMRTHTMLEdit::printPreview()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dlg(&printer, window());
    // The preview may ask to paint more than once; each request prints the page into the preview's
    // printer and waits for it.
    connect(&dlg, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printTo(p); });
    dlg.exec();
}
