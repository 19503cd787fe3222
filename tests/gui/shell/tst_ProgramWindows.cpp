#include "MarletWindows.h"
#include "ShellTestSupport.h"
#include "TMarletIniFile.h"
#include "Tfrm_MRT_X_BaseEmbedForm.h"
#include "Tfrm_MarletMain.h"
#include "ufunc_MRTMessages.h"

#include <QTabWidget>
#include <QTemporaryDir>

class tst_ProgramWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pagesAreEmbeddedAndReleasedAtClose();
};

void tst_ProgramWindows::pagesAreEmbeddedAndReleasedAtClose()
{
    ufunc_MRTMessages::SetAutoAnswer(true);
    InstallMarletWindows();
    QTemporaryDir dir;
    Tfrm_MarletMain window(UnitFunc_nvAppPath::AppPathsForFolder(dir.path()));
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

MARLET_WEBENGINE_TEST_MAIN(tst_ProgramWindows)
#include "tst_ProgramWindows.moc"
