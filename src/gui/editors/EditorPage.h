#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The editor's page: only the document the control itself loads may replace the page; link
// clicks, form posts, refreshes and new windows go nowhere.
class EditorPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit EditorPage(QObject* parent = nullptr);
    void setExpectedUrl(const QUrl& url) { m_expected = url; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;

private:
    QUrl m_expected;
};
