// The call protocol between the editing view and its page script. A call runs one function of
// the script (EditorCalls) through marletEditor.dispatch and answers once, with the page's
// value or, after the time-out, with a message for the user. Nothing here waits in an event
// loop.
//
// Order: while the view loads a document (setBusy(true)) calls wait and go to the new document
// in the order they were made. Keys reach the page another way than calls: a call waits until
// the key releases the view passed on (keySent) have been seen by the page (keysSeen), so that a
// command right after typing applies where the typing went. The other direction, typing after
// an editing call, is the view's: it holds keys while editsInFlight() > 0 and lets them go on
// editsSettled().
#pragma once

#include "EditorCalls.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QWebEnginePage;

// What a bridge call answered: ok with the function's value, or not ok with a message for the
// user (the page did not answer in time, or the function failed).
struct BridgeReply
{
    bool ok = false;
    QVariant value;
    QString error;
};
using BridgeDone = std::function<void(const BridgeReply&)>;

class EditorBridge : public QObject
{
    Q_OBJECT

public:
    EditorBridge(QWebEnginePage* page, QObject* parent);
    ~EditorBridge() override;

    // Runs a function of the page script; done (if any) gets its answer once, on the GUI thread.
    void call(BridgeCall function, const QJsonObject& args = {}, BridgeDone done = {});
    // The script text that runs function with args (for the view's own document swap).
    static QString script(BridgeCall function, const QJsonObject& args);
    // How long a call may take before it counts as failed (5 seconds).
    void setTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }

    // While busy, calls wait; sendQueued() sends them in order once it ended.
    void setBusy(bool busy) { m_busy = busy; }
    void sendQueued();
    // A key release the view let through to the page, and the count the page reported.
    void keySent() { ++m_keysSent; }
    void keysSeen(int count);
    // A new page counts its own keys: calls waiting for the old one's go now.
    void resetKeys();
    // Editing calls on their way: typing waits for them.
    int editsInFlight() const { return m_editsInFlight; }
    // No continuation of a call under way runs any more (the view is going away).
    void abandonAll();

Q_SIGNALS:
    // The last editing call on its way has answered: held typing may go on.
    void editsSettled();

private:
    struct PendingCall;
    void send(const std::shared_ptr<PendingCall>& pending);
    void runCall(const std::shared_ptr<PendingCall>& pending);
    void sendAfterKeys();

    QWebEnginePage* m_page;
    bool m_busy = false;
    int m_timeoutMs = 5000;
    QList<std::shared_ptr<PendingCall>> m_queue;
    int m_editsInFlight = 0;
    // Key releases passed to the page and those it reported; calls waiting for the difference.
    int m_keysSent = 0;
    int m_keysSeen = 0;
    std::vector<std::shared_ptr<PendingCall>> m_afterKeys;
    QTimer* m_keysTimer = nullptr;
};
