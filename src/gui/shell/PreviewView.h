#pragma once

#include <QByteArray>
#include <QWebEngineView>

class QWebEngineProfile;
class PreviewSchemeHandler;

// The read-only preview of the main window: a web view that runs no script of the content,
// opens no window and follows no link clicked inside it. Documents are served through our own
// URL scheme, so their size is not limited as with setHtml.
class PreviewView : public QWebEngineView
{
    Q_OBJECT

public:
    // The scheme must be registered before the QApplication exists (main() and test mains).
    static void RegisterScheme();
    static const QByteArray kScheme;
    // Address of the bundled quick-information page.
    static QUrl QuickInfoUrl();

    explicit PreviewView(QWidget* parent = nullptr);
    ~PreviewView() override;

    // Shows an HTML document (the preview's "browse mode" is permanent: nothing is editable).
    void ShowHTML(const QString& html);
    // Empties the view.
    void ShowEmpty();
    void LoadQuickInfo();

    // What the view was last told to show (tests and the close sequence look at it).
    QString lastHtml() const { return m_lastHtml; }
    bool showsQuickInfo() const { return m_quickInfo; }
    bool isLoading() const { return m_loading; }

private:
    PreviewSchemeHandler* m_handler = nullptr;
    QWebEnginePage* m_page = nullptr;
    QString m_lastHtml;
    bool m_quickInfo = false;
    bool m_loading = false;
    quint64 m_serial = 0;
};
