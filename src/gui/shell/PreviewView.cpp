#include "PreviewView.h"

#include "HtmlEditView.h"

#include <QBuffer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

const QByteArray PreviewView::kScheme = QByteArrayLiteral("marlet-preview");

// Serves the one document the preview currently shows.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setDocument(const QByteArray& html) { m_document = html; }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        auto* buffer = new QBuffer(job);
        buffer->setData(m_document);
        buffer->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html;charset=utf-8"), buffer);
    }

private:
    QByteArray m_document;
};

namespace {
// Refuses link clicks and new windows; only our own loads go through.
class PreviewPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(url);
        if (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted)
            return false;
        if (!isMainFrame)
            return true;
        return type == NavigationTypeTyped || type == NavigationTypeReload ||
               type == NavigationTypeOther;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};
} // namespace

void PreviewView::RegisterScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme)
        return;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme |
                    QWebEngineUrlScheme::ContentSecurityPolicyIgnored |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl PreviewView::QuickInfoUrl()
{
    return QUrl(QStringLiteral("qrc:/marlet/shell/site/users.html"));
}

PreviewView::PreviewView(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("DHTMLEdit"));
    auto* profile = new QWebEngineProfile(this); // off the record: nothing is written to disk
    m_handler = new PreviewSchemeHandler(profile);
    profile->installUrlSchemeHandler(kScheme, m_handler);
    auto* page = new PreviewPage(profile, this);
    m_page = page;
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // The same family as the editor's, so that a post looks alike in both.
    const QString family = HtmlEditView::documentFontFamily();
    settings->setFontFamily(QWebEngineSettings::StandardFont, family);
    settings->setFontFamily(QWebEngineSettings::SansSerifFont, family);
    // The document's own pictures on disk show; the scheme may read local files, pages of the
    // web it shows may not.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, 16);
    setPage(page);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_loading = true; });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool) { m_loading = false; });
}

PreviewView::~PreviewView()
{
    // A load still running is dropped and reports to no one; the page must go before the
    // profile it was made with (a child of this view, deleted after this body).
    stop();
    disconnect(this, nullptr, nullptr, nullptr);
    delete m_page;
}

void PreviewView::ShowHTML(const QString& html)
{
    m_lastHtml = html;
    m_quickInfo = false;
    m_handler->setDocument(html.toUtf8());
    // A fresh address each time, so the page never comes from a cache.
    load(QUrl(QString::fromLatin1(kScheme) + QStringLiteral(":/document/") +
              QString::number(++m_serial)));
}

void PreviewView::ShowEmpty()
{
    ShowHTML(QString());
}

void PreviewView::LoadQuickInfo()
{
    m_lastHtml.clear();
    m_quickInfo = true;
    load(QuickInfoUrl());
}
