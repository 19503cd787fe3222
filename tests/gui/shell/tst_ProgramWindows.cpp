#include "ShellTestSupport.h"
#include "TMRTLibraryPane.h"
#include "TMRTWorkPadPane.h"
#include "TMarletIniFile.h"
#include "Tfrm_MRT_X_BaseEmbedForm.h"
#include "Tfrm_MarletMain.h"
#include "ufunc_MRTMessages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

class tst_ProgramWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreEmbeddedAndReleasedAtClose();
    void controlsFitAtFirstStartSize();
};

void tst_ProgramWindows::pagesAreEmbeddedAndReleasedAtClose()
{
    ufunc_MRTMessages::SetAutoAnswer(true);
    QTemporaryDir dir;
    TShellParts parts(UnitFunc_nvAppPath::AppPathsForFolder(dir.path()),
                      std::make_unique<TMarletWindows>(dir.path()));
    Tfrm_MarletMain& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("cxpc_Pages"));
    for (int page :
         {int(Tfrm_MarletMain::PageLibraryExplorer), int(Tfrm_MarletMain::PageBlogManager)}) {
        Tfrm_MRT_X_BaseEmbedForm* form = window.embeddedPage(page);
        QVERIFY(form);
        QVERIFY(form->embedded());
        QVERIFY(tabs->widget(page)->isAncestorOf(form));
        QVERIFY(window.SetActivePage(page));
        QVERIFY(form->isVisible());
    }
    QVERIFY(window.SetActivePage(Tfrm_MarletMain::PagePreview));
    QVERIFY(window.close());
    QVERIFY(!window.embeddedPage(Tfrm_MarletMain::PageLibraryExplorer));
    QVERIFY(!window.embeddedPage(Tfrm_MarletMain::PageBlogManager));
    QVERIFY(TMarletIniFile(dir.filePath(QStringLiteral("Marlet.ini")))
                .valueExists(QStringLiteral("Desktop"), QStringLiteral("LibraryHeight")));
}

void tst_ProgramWindows::controlsFitAtFirstStartSize()
{
    ufunc_MRTMessages::SetAutoAnswer(true);
    QTemporaryDir dir;
    TShellParts parts(UnitFunc_nvAppPath::AppPathsForFolder(dir.path()),
                      std::make_unique<TMarletWindows>(dir.path()));
    Tfrm_MarletMain& window = parts.openWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(775, 575));

    // Each pane's bar keeps all its buttons while its pane is the active one (thicker frame).
    const auto barFits = [&](const char* barName, const char* lastButton) {
        auto* bar = window.findChild<QToolBar*>(QLatin1String(barName));
        auto* button = window.findChild<QToolButton*>(QLatin1String(lastButton));
        QVERIFY(bar && button);
        QTRY_VERIFY2(button->isVisible(), lastButton);
        auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        QVERIFY2(!more || !more->isVisible(), barName);
    };
    Q_EMIT window.workPadList()->focusEntered();
    QVERIFY(window.workPadHasShadow());
    barFits("tb_WorkPadBar", "dxBarButton_WorkPadShowPreview");
    Q_EMIT window.libraryTree()->focusEntered();
    QVERIFY(window.libraryHasShadow());
    barFits("tb_LibraryBar", "dxBarButton_LibraryShowPreview");

    // The Library Explorer page: labels whole, a usable search box and fields box.
    QVERIFY(window.SetActivePage(Tfrm_MarletMain::PageLibraryExplorer));
    QWidget* page = window.embeddedPage(Tfrm_MarletMain::PageLibraryExplorer);
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    for (const char* name : {"cxrb_Library", "cxrb_WorkPad", "cxBtn_Search", "cxbtn_Clear"}) {
        auto* control = page->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(control->width() >= control->sizeHint().width(), name);
        QVERIFY2(page->rect().contains(QRect(control->mapTo(page, QPoint()), control->size())),
                 name);
    }
    auto* search = page->findChild<QLineEdit*>(QStringLiteral("cxte_SearchText"));
    QVERIFY(search->width() >= 120);
    auto* fields = page->findChild<QComboBox*>(QStringLiteral("cxccb_Fields"));
    QVERIFY(fields->width() >= fields->minimumSizeHint().width());
    QVERIFY(page->rect().contains(QRect(fields->mapTo(page, QPoint()), fields->size())));
    QVERIFY(window.SetActivePage(Tfrm_MarletMain::PagePreview));

    // Checkable menu entries show their tick instead of a framed icon.
    for (QAction* action : {window.act_ViewPreview, window.libraryPane()->act_LibraryShowPreview,
                            window.workPadPane()->act_WorkPadShowPreview})
        QVERIFY(action->isCheckable() && !action->isIconVisibleInMenu());
    window.close();
}

MARLET_WEBENGINE_TEST_MAIN(tst_ProgramWindows)
#include "tst_ProgramWindows.moc"
