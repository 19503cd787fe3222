// The object the page script talks to over the web channel, registered as "marletBridge": the
// page pushes its state and asks about words here. Only these two slots are visible to the page;
// the view does the rest.
#pragma once

#include <QObject>
#include <QString>

class HtmlEditView;

class EditorChannel : public QObject
{
    Q_OBJECT

public:
    explicit EditorChannel(HtmlEditView* edit);

public Q_SLOTS:
    // One JSON state message per burst of selection or content changes.
    void pushState(const QString& json);
    // Words of the document the page has not asked about before (a JSON array).
    void checkWords(const QString& json);

private:
    HtmlEditView* m_edit;
};
