/*
 * Turns the page script's JSON strings into calls on the editor: an object goes to applyState, an
 * array goes to checkWords, and anything that does not parse to that shape is dropped.
 */
#include "TMRTEditBridge.h"

#include "TMRTHTMLEdit.h"

#include <QJsonDocument>
#include <QJsonObject>

TMRTEditBridge::TMRTEditBridge(TMRTHTMLEdit* edit) : QObject(edit), m_edit(edit)
{
    setObjectName(QStringLiteral("marletBridge"));
}

void TMRTEditBridge::pushState(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isObject())
        m_edit->applyState(doc.object().toVariantMap());
}

void TMRTEditBridge::checkWords(const QString& json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (doc.isArray())
        m_edit->checkWords(doc.toVariant().toStringList());
}
