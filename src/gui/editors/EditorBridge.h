#pragma once

#include <QObject>
#include <QString>

class HtmlEditView;

// The object the page's bridge script talks to over the web channel.
class EditorBridge : public QObject
{
    Q_OBJECT

public:
    explicit EditorBridge(HtmlEditView* edit);

public Q_SLOTS:
    // One JSON state message per burst of selection or content changes.
    void pushState(const QString& json);
    // Words of the document the page has not asked about before (a JSON array).
    void checkWords(const QString& json);

private:
    HtmlEditView* m_edit;
};
