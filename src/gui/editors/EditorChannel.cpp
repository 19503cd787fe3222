/*
 * Turns the page's JSON messages into calls on the view: each slot parses its text and silently
 * drops it unless it is an object (state) or an array (words).
 */
#include "EditorChannel.h"

#include "HtmlEditView.h"

#include <QJsonDocument>
#include <QJsonObject>

EditorChannel::EditorChannel(HtmlEditView* edit) : QObject(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("marletBridge"));
}

void EditorChannel::pushState(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isObject())
        m_edit->applyState(doc.object().toVariantMap());
}

void EditorChannel::checkWords(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isArray())
        m_edit->checkWords(doc.toVariant().toStringList());
}
