#include "EditorPage.h"

#include <QDebug>

EditorPage::EditorPage(QObject* parent) : QWebEnginePage(parent) {}

bool EditorPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame)
        return url == m_expected && (type == NavigationTypeTyped || type == NavigationTypeOther);
    // Embedded frames of the content may show their own page, but never follow a click.
    return type == NavigationTypeOther || type == NavigationTypeTyped;
}

QWebEnginePage* EditorPage::createWindow(WebWindowType)
{
    return nullptr;
}

void EditorPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                          const QString& message, int line, const QString& source)
{
    // Only our bridge can run scripts here, so its errors are worth a warning.
    if (level == ErrorMessageLevel)
        qWarning().noquote() << "editor bridge:" << message << source << line;
}
