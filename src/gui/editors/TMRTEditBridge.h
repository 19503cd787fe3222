#pragma once

#include <QObject>
#include <QString>

class TMRTHTMLEdit;

// The object the page's bridge script talks to over the web channel.
class TMRTEditBridge : public QObject
{
    Q_OBJECT

public:
    explicit TMRTEditBridge(TMRTHTMLEdit* edit);

public Q_SLOTS:
    // One JSON state message per burst of selection or content changes.
    void pushState(const QString& json);
    // Words of the document the page has not asked about before (a JSON array).
    void checkWords(const QString& json);

private:
    TMRTHTMLEdit* m_edit;
};
