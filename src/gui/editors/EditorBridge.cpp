#include "EditorBridge.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <algorithm>

// One bridge call: answered once, by the page or by the time-out, whichever comes first.
struct EditorBridge::PendingCall
{
    QString script;
    BridgeDone done;
    bool finished = false;

    void finish(const BridgeReply& reply)
    {
        if (finished)
            return;
        finished = true;
        if (done)
            done(reply);
    }
};

EditorBridge::EditorBridge(QWebEnginePage* page, QObject* parent) : QObject(parent), m_page(page)
{
    m_keysTimer = new QTimer(this);
    m_keysTimer->setSingleShot(true);
    // A key the page never reports (taken by an input method, say) holds nothing up for long.
    m_keysTimer->setInterval(300);
    connect(m_keysTimer, &QTimer::timeout, this, [this] {
        m_keysSeen = m_keysSent;
        sendAfterKeys();
    });
}

EditorBridge::~EditorBridge()
{
    abandonAll();
}

void EditorBridge::abandonAll()
{
    for (const auto& pending : std::as_const(m_queue))
        pending->finished = true;
    for (const auto& pending : m_afterKeys)
        pending->finished = true;
}

QString EditorBridge::script(BridgeCall function, const QJsonObject& args)
{
    const QJsonObject msg{{QStringLiteral("fn"), EditorCalls::name(function)},
                          {QStringLiteral("args"), args}};
    return QStringLiteral("marletEditor.dispatch(") +
           QString::fromUtf8(QJsonDocument(msg).toJson(QJsonDocument::Compact)) + QLatin1Char(')');
}

void EditorBridge::call(BridgeCall function, const QJsonObject& args, BridgeDone done)
{
    auto pending = std::make_shared<PendingCall>();
    pending->script = script(function, args);
    if (EditorCalls::holdsTyping(function)) {
        // The command reaches the page by another way than the keys: keys pressed after it wait
        // until it has run, so that they land where it left the caret (a list made with a
        // shortcut and typed on at once gets the typing, not the paragraph after it).
        ++m_editsInFlight;
        pending->done = [this, inner = std::move(done)](const BridgeReply& r) {
            if (inner)
                inner(r);
            --m_editsInFlight;
            Q_EMIT editsSettled();
        };
    } else {
        pending->done = std::move(done);
    }
    const QString name = EditorCalls::name(function);
    QTimer::singleShot(m_timeoutMs, this, [this, pending, name] {
        if (pending->finished)
            return;
        m_queue.removeOne(pending);
        pending->finish({false,
                         {},
                         tr("The editor did not answer in time (%1). Nothing was "
                            "changed; please try again.")
                             .arg(name)});
    });
    if (m_busy) {
        m_queue.append(pending);
        return;
    }
    send(pending);
}

void EditorBridge::sendQueued()
{
    if (m_busy)
        return;
    // Calls made while the document loaded go to it now, in the order they were made.
    const auto queued = std::exchange(m_queue, {});
    for (const auto& pending : queued)
        if (!pending->finished)
            send(pending);
}

void EditorBridge::keysSeen(int count)
{
    m_keysSeen = std::max(m_keysSeen, count);
    sendAfterKeys();
}

void EditorBridge::resetKeys()
{
    m_keysSent = m_keysSeen = 0;
    sendAfterKeys();
}

void EditorBridge::send(const std::shared_ptr<PendingCall>& pending)
{
    // Keys go to the page another way than calls: a call waits until the keys pressed before it
    // have reached the page (a save right after typing stores the last letters too; a command
    // right after typing applies where the typing went).
    if (m_keysSent > m_keysSeen || !m_afterKeys.empty()) {
        m_afterKeys.push_back(pending);
        if (!m_keysTimer->isActive())
            m_keysTimer->start();
        return;
    }
    runCall(pending);
}

void EditorBridge::sendAfterKeys()
{
    if (m_keysSent > m_keysSeen)
        return;
    m_keysTimer->stop();
    const auto waiting = std::exchange(m_afterKeys, {});
    for (const auto& pending : waiting)
        if (!pending->finished)
            runCall(pending);
}

void EditorBridge::runCall(const std::shared_ptr<PendingCall>& pending)
{
    QPointer<EditorBridge> self(this);
    m_page->runJavaScript(
        pending->script, QWebEngineScript::ApplicationWorld, [self, pending](const QVariant& v) {
            if (!self || pending->finished)
                return;
            // The bridge answers {v: value}; anything else means it failed.
            const QVariantMap m = v.toMap();
            if (v.typeId() != QMetaType::QVariantMap || !m.contains(QStringLiteral("v"))) {
                pending->finish({false, {}, tr("The editor's page failed.")});
                return;
            }
            pending->finish({true, m.value(QStringLiteral("v")), {}});
        });
}
