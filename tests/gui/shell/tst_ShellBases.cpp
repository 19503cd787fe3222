/*
 * Checks the shell's shared pieces from the outside as one QtTest class whose private slots are
 * run in turn by QTEST_MAIN. Those pieces are action hints, delimited splitting, the nested busy
 * pointer, base dialog layout, embedded pages, the about box, queued message answers, file dialogs
 * and window placement. Data-driven slots pair a *_data table with a body that fetches each row.
 * Several slots share application-wide state (the override cursor, queued answers, shown messages,
 * the active modal widget), so each first resets or consumes what it sets.
 */
#include "AboutDialog.h"
#include "AppFolders.h"
#include "BasePage.h"
#include "DatabaseSchema.h"
#include "Gui.h"
#include "Messages.h"
#include "NewDeleteDialog.h"
#include "SplitDelimited.h"
#include "VersionInfo.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Gui;

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name without that suffix.
class tst_ShellBases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillActionHints_data();
    void fillActionHints();
    void splitDelimited_data();
    void splitDelimited();
    void nestedBusyPointer();
    void dialogLayoutAndResults();
    void okButtonFollowsItsCommand();
    void embedFormRefusesCloseWhileBusy();
    void aboutFillsVersionLabels();
    void queuedMessageAnswers();
    void saveDialogSuffixAndOverwrite();
    void fileFilterForms_data();
    void fileFilterForms();
    void fileDialogShowsDescriptionsAsWritten();
    void windowPlacement_data();
    void windowPlacement();
};

void tst_ShellBases::fillActionHints_data()
{
    // Each expected hint is "tooltip|status tip", split on the bar in the test body.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ampersand removed on both sides")
        << QStringLiteral("&Publish...") << QString() << QStringLiteral("Publish...|Publish...");
    QTest::newRow("own hint kept")
        << QStringLiteral("&Edit") << QStringLiteral("Mine|Long") << QStringLiteral("Mine|Long");
    QTest::newRow("no caption, no hint") << QString() << QString() << QString();
    // The doubled ampersand, which a menu would show as a literal "&", is removed along with the
    // single one.
    QTest::newRow("every ampersand")
        << QStringLiteral("A&&B &C") << QString() << QStringLiteral("AB C|AB C");
}

void tst_ShellBases::fillActionHints()
{
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QString, expected);
    // The action is parented to owner, so FillActionHints reaches it through owner's children, and
    // owner's destruction frees it.
    QObject owner;
    auto* action = new QAction(caption, &owner);
    if (!hint.isEmpty())
        SetActionHint(action, hint);
    FillActionHints(&owner);
    QCOMPARE(ActionHint(action), expected);
    // With no caption there is no hint to split, so the tooltip and status tip are left unchecked.
    if (!expected.isEmpty()) {
        // section(0, 0) takes the text before the first bar and section(1) everything after it,
        // e.g. "Mine|Long" gives "Mine" and "Long".
        QCOMPARE(action->toolTip(), expected.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(action->statusTip(), expected.section(QLatin1Char('|'), 1));
    }
}

void tst_ShellBases::splitDelimited_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    auto list = [](std::initializer_list<const char*> texts) {
        QStringList l;
        for (const char* t : texts)
            l << QString::fromUtf8(t);
        return l;
    };
    QTest::newRow("empty") << QString() << QStringList();
    // A delimiter at the end yields a trailing empty piece, so "a," gives two pieces, not one.
    QTest::newRow("trailing delimiter") << QStringLiteral("a,") << list({"a", ""});
    QTest::newRow("blanks kept") << QStringLiteral("a, b") << list({"a", " b"});
    QTest::newRow("quoted delimiter") << QStringLiteral("\"x,y\",z") << list({"x,y", "z"});
    QTest::newRow("doubled quote") << QStringLiteral("\"say \"\"hi\"\"\"") << list({"say \"hi\""});
    // The tab and newline vanish while the space stays, so "\t a,\nb" becomes " a" and "b".
    QTest::newRow("control characters skipped") << QStringLiteral("\t a,\nb") << list({" a", "b"});
}

void tst_ShellBases::splitDelimited()
{
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    // The list starts with a stale entry, so each row also shows that SplitDelimited replaces the
    // list rather than appending to it.
    QStringList list{QStringLiteral("old")};
    SplitDelimited(list, text, QLatin1Char(','), QLatin1Char('"'));
    QCOMPARE(list, pieces);
}

void tst_ShellBases::nestedBusyPointer()
{
    // Clears any busy depth left by an earlier slot so the counts below start from zero.
    ForceEndBusy();
    BeginBusy();
    BeginBusy();
    EndBusy();
    // Two begins and one end leave a depth of one, so the wait cursor is still shown.
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EndBusy();
    QVERIFY(!QApplication::overrideCursor());
    // An unbalanced EndBusy leaves nothing owed: the next pair shows and ends the pointer.
    EndBusy();
    BeginBusy();
    QVERIFY(QApplication::overrideCursor());
    EndBusy();
    QVERIFY(!QApplication::overrideCursor());
    {
        // A guard is held across ForceEndBusy; leaving this scope afterwards must not bring the
        // cursor back.
        const BusyPointer outer;
        BeginBusy();
        BeginBusy();
        // A command that failed half-way ends every pointer, its guards' too.
        ForceEndBusy();
        QVERIFY(!QApplication::overrideCursor());
    }
    QVERIFY(!QApplication::overrideCursor());
}

void tst_ShellBases::dialogLayoutAndResults()
{
    NewDeleteDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The expected geometry follows from the design size: OK at 510 plus width 75 ends at 585,
    // nine pixels inside the 594 width; Cancel at 422 ends at 497, before OK; Delete at 92 follows
    // New at 8 plus 75 plus a 9 pixel gap.
    QCOMPARE(dialog.size(), QSize(594, 400));
    QCOMPARE(dialog.bottomPanel()->height(), 35);
    struct Expect
    {
        const char* name;
        const char* text;
        int left;
    };
    for (const Expect& e : {Expect{"cxbtn_OK", "&OK", 510}, Expect{"cxbtn_Cancel", "&Cancel", 422},
                            Expect{"cxbtn_New", "New", 8}, Expect{"cxbtn_Delete", "Delete", 92}}) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(e.name));
        QVERIFY2(button, e.name);
        QCOMPARE(button->text(), QString::fromLatin1(e.text));
        QCOMPARE(button->geometry(), QRect(e.left, button->y(), 75, 25));
    }
    // OK and Cancel stay anchored to the right edge.
    dialog.resize(694, 400);
    // Widening by 100 shifts both right-anchored buttons by 100 (510 to 610, 422 to 522) while New
    // stays at 8; QTRY waits because the relayout may come later than the resize.
    QTRY_COMPARE(dialog.cxbtn_OK()->x(), 610);
    QCOMPARE(dialog.cxbtn_Cancel()->x(), 522);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cxbtn_New"))->x(), 8);
    QCOMPARE(ActionHint(dialog.act_OK()), QStringLiteral("OK|OK"));

    // Cancel rejects and hides the dialog, so it is shown again before OK is clicked to check the
    // accepted result.
    dialog.cxbtn_Cancel()->click();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.show();
    dialog.cxbtn_OK()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_ShellBases::okButtonFollowsItsCommand()
{
    BaseDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QPushButton* ok = dialog.cxbtn_OK();
    QPushButton* cancel = dialog.cxbtn_Cancel();
    dialog.act_OK()->setText(QStringLiteral("Insert a Rather Long Table"));
    QCOMPARE(ok->text(), QStringLiteral("Insert a Rather Long Table"));
    // The longer caption fits; the right edge stays and Cancel moves aside.
    QVERIFY(ok->width() >= ok->sizeHint().width() - 8);
    // QRect::right() is left + width - 1, so 510 + 75 - 1 asserts that the widened OK button keeps
    // the designed right edge.
    QCOMPARE(ok->geometry().right(), 510 + 75 - 1);
    QVERIFY(cancel->geometry().right() < ok->x());
    dialog.act_OK()->setEnabled(false);
    QVERIFY(!ok->isEnabled());
    dialog.act_OK()->setEnabled(true);
    dialog.act_OK()->setText(QStringLiteral("&OK"));
    // Restoring the short caption must return both buttons to their designed places, so the
    // widening is undone, not kept.
    QCOMPARE(ok->geometry(), QRect(510, ok->y(), 75, 25));
    QCOMPARE(cancel->x(), 422);
}

void tst_ShellBases::embedFormRefusesCloseWhileBusy()
{
    QWidget tabPage;
    // Given a tab page, the page becomes its child rather than a top-level window.
    BasePage page(nullptr, &tabPage);
    QVERIFY(page.embedded());
    QCOMPARE(page.tabPage(), &tabPage);
    QCOMPARE(page.parentWidget(), &tabPage);
    QVERIFY(!page.isWindow());
    QVERIFY(page.AllowClose());

    BasePage plain;
    QVERIFY(!plain.embedded());
    QVERIFY(plain.isWindow());
    plain.show();
    // With closing disallowed, close() returns false and the window stays visible until closing is
    // allowed again.
    plain.setAllowClose(false);
    QVERIFY(!plain.close());
    QVERIFY(plain.isVisible());
    plain.setAllowClose(true);
    QVERIFY(plain.close());
}

void tst_ShellBases::aboutFillsVersionLabels()
{
    // The temporary folder gives the about box a data location whose path can be looked for in its
    // text.
    QTemporaryDir dir;
    const AppFolders::DataPaths paths = AppFolders::AppPathsForFolder(dir.path());
    AboutDialog about(paths);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Marlet"));
    QCOMPARE(about.size(), QSize(337, 196));
    auto text = [&](const char* name) {
        return about.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    QVERIFY(text("lprogramversion").contains(QStringLiteral(MARLET_VERSION_STRING)));
    // A leftover "%s" would mean a placeholder was not filled in.
    QVERIFY(!text("lprogramversion").contains(QStringLiteral("%s")));
    QVERIFY(text("lBuildNumber").endsWith(QString::number(MARLET_BUILD_NUMBER)));
    QVERIFY(!text("ldate").contains(QStringLiteral("%s")));
    QCOMPARE(text("lurl"), DatabaseSchema::ProductWebSite());
    // Every line shows whole inside the dialog.
    for (auto* line : about.findChildren<QLabel*>()) {
        // Labels without text and the icon label are skipped, since only text lines are checked
        // for fitting.
        if (line->text().isEmpty() || line->objectName() == QLatin1String("img_Icon"))
            continue;
        QVERIFY2(line->width() >= line->sizeHint().width(), qPrintable(line->objectName()));
        QVERIFY2(about.rect().contains(line->geometry()), qPrintable(line->objectName()));
    }
    // Where the data lives: the folder of the paths it was given.
    QVERIFY2(text("ldatalocation").contains(QDir::toNativeSeparators(paths.AppFolder)),
             qPrintable(text("ldatalocation")));

    // A file that does not exist gives an invalid version record with no date and an empty product
    // version rather than failing.
    const VersionInfo missing(QStringLiteral("/nonexistent/file"));
    QVERIFY(!missing.Valid());
    QVERIFY(!missing.FileDate().isValid());
    QVERIFY(missing.ProductVersion().isEmpty());
}

void tst_ShellBases::queuedMessageAnswers()
{
    using namespace Messages;
    // Clears messages recorded by earlier calls so the count checked below covers only this slot.
    ClearShownMessages();
    QueueMessageAnswer(QMessageBox::Cancel);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    AskConfirm(nullptr, QStringLiteral("Sure?"),
               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QString(),
               [&answer](QMessageBox::StandardButton b) { answer = b; });
    // A queued answer comes at once, without a box.
    QCOMPARE(answer, QMessageBox::Cancel);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A queued file answer is consumed the same way by the next file question, so the callback
    // runs with both paths at once.
    QueueFileAnswer({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")});
    QStringList files;
    AskOpenFileNames(nullptr, QString(), QString(), QString(),
                     [&files](const QStringList& chosen) { files = chosen; });
    QCOMPARE(files.size(), 2);
    // Only the confirmation is recorded as a shown message; the file question adds no entry, so
    // the count is one.
    QCOMPARE(ShownMessages().size(), 1);
    QCOMPARE(ShownMessages().at(0).kind, MessageKind::Confirmation);
    QCOMPARE(ShownMessages().at(0).text, QStringLiteral("Sure?"));
}

void tst_ShellBases::saveDialogSuffixAndOverwrite()
{
    using namespace Messages;
    QTemporaryDir dir;
    // Both files are created empty beforehand so that saving "page" with either suffix names a
    // file that already exists.
    for (const char* name : {"page.htm", "page.rtf"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const QString filter = QStringLiteral("HTML Files (*.htm *.html)");
    struct Answer
    {
        bool given = false;
        QString file;
    };
    // Starts a save question whose callback stores the chosen file in into; given stays false
    // until the callback runs.
    auto ask = [&dir](const QString& types, const QString& suffix, bool confirm, Answer& into) {
        AskSaveFileName(nullptr, QStringLiteral("Save"), dir.path(), types, suffix, confirm,
                        [&into](const QString& file) {
                            into = {true, file};
                        });
    };
    // Types "page" into the open save dialog and presses Save (queued: the dialog's own
    // overwrite question waits inside it).
    auto typeAndSave = []() -> QFileDialog* {
        QFileDialog* dialog = nullptr;
        // QTRY_VERIFY returns with no value on failure, which cannot compile inside a lambda
        // returning a pointer, so it runs in an inner void lambda and the result is checked
        // afterwards.
        [&dialog] {
            QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
        }();
        if (!dialog)
            return nullptr;
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("page"));
        // accept is queued so this lambda returns before the dialog runs the overwrite question
        // inside accept.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return dialog;
    };
    // Answers No to any question box the moment it is shown, and keeps its text.
    struct QuestionAnswerer : QObject
    {
        QString question;
        // Installed on the application, this filter sees the Show event of every message box,
        // including ones opened inside the file dialog.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* box = qobject_cast<QMessageBox*>(watched);
            if (box && event->type() == QEvent::Show) {
                question = box->text();
                // The click is queued so it lands after the box has started its own event loop; a
                // direct click during Show would come too early.
                QMetaObject::invokeMethod(box->button(QMessageBox::No), "click",
                                          Qt::QueuedConnection);
            }
            // Returning false lets every event go on to its receiver, so the box still shows
            // normally.
            return false;
        }
    } answerer;
    qApp->installEventFilter(&answerer);

    Answer first;
    // With confirm true and suffix "htm", typing "page" should trigger a question about the
    // existing page.htm.
    ask(filter, QStringLiteral("htm"), true, first);
    QPointer<QFileDialog> dialog = typeAndSave();
    QVERIFY(dialog);
    // The overwrite question names the file with its suffix: the one that would be overwritten.
    QTRY_VERIFY(!answerer.question.isEmpty());
    QVERIFY2(answerer.question.contains(QLatin1String("page.htm")), qPrintable(answerer.question));
    // No leaves the dialog open; cancelling it answers with no file.
    QTRY_COMPARE(QApplication::activeModalWidget(), dialog.data());
    // Answering No keeps the file dialog open, so the callback has not yet run.
    QVERIFY(!first.given);
    // Rejecting the dialog then runs the callback with an empty file name.
    dialog->reject();
    QTRY_VERIFY(first.given);
    QCOMPARE(first.file, QString());

    // Without the overwrite question the existing file is taken at once.
    answerer.question.clear();
    Answer second;
    ask(QStringLiteral("RTF Files (*.rtf)"), QStringLiteral("rtf"), false, second);
    QVERIFY(typeAndSave());
    QTRY_VERIFY(second.given);
    QCOMPARE(second.file, QDir(dir.path()).filePath(QStringLiteral("page.rtf")));
    QCOMPARE(answerer.question, QString());

    // A queued answer gets the suffix the dialog would add.
    QueueFileAnswer({dir.filePath(QStringLiteral("other"))});
    Answer queued;
    ask(filter, QStringLiteral("htm"), true, queued);
    // A queued answer runs the callback before AskSaveFileName returns, so no QTRY is needed here.
    QVERIFY(queued.given);
    QCOMPARE(queued.file, dir.filePath(QStringLiteral("other.htm")));
}

void tst_ShellBases::fileFilterForms_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    // A filter already in Qt's form has no bar and is passed through as it is.
    QTest::newRow("Qt form unchanged") << QStringLiteral("HTML Files (*.htm *.html)")
                                       << QStringLiteral("HTML Files (*.htm *.html)");
    QTest::newRow("one pair") << QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html")
                              << QStringLiteral("HTML Files (*.htm;*.html) (*.htm *.html)");
    QTest::newRow("patterns as description")
        << QStringLiteral("*.jpg;*.png;*.gif|*.jpg;*.png;*.gif")
        << QStringLiteral("*.jpg;*.png;*.gif (*.jpg *.png *.gif)");
    // Each "description|patterns" pair becomes "description (patterns)" with semicolons turned
    // into spaces, pairs are joined by ";;", and "*.*" becomes "*"; the description keeps its own
    // parentheses and commas.
    QTest::newRow("several, all files")
        << QStringLiteral("Images (*.gif, *.jpg)|*.gif;*.jpg|All Files (*.*)|*.*")
        << QStringLiteral("Images (*.gif, *.jpg) (*.gif *.jpg);;All Files (*.*) (*)");
}

void tst_ShellBases::fileFilterForms()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(Messages::QtFileFilter(filter), qt);
}

void tst_ShellBases::fileDialogShowsDescriptionsAsWritten()
{
    QTemporaryDir dir;
    bool answered = false;
    QString chosen = QStringLiteral("unset");
    // No answer is queued here, so a real dialog opens and the callback waits until it closes.
    Messages::AskOpenFileName(
        nullptr, QStringLiteral("Open"), dir.path(),
        QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*"),
        [&](const QString& file) {
            answered = true;
            chosen = file;
        });
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())));
    // The filter combo is looked up by its object name, so the check depends on the widget-based
    // dialog exposing it.
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    // The combo lists the descriptions exactly as written, without the pattern group that
    // QtFileFilter appends.
    QCOMPARE(shown, (QStringList{QStringLiteral("HTML Files (*.htm;*.html)"),
                                 QStringLiteral("All Files (*.*)")}));
    dialog->reject();
    QTRY_VERIFY(answered);
    QCOMPARE(chosen, QString());
}

void tst_ShellBases::windowPlacement_data()
{
    QTest::addColumn<QRect>("available");
    // Each expected frame lies inside the available area; first-start frames are centred there.
    QTest::addColumn<QRect>("saved"); // invalid: the first start
    QTest::addColumn<QRect>("expected");
    // A panel on top: the available area starts below it.
    const QRect fullHD(0, 32, 1920, 1048);
    QTest::newRow("first start, large screen: most of it, centred, not too wide")
        << fullHD << QRect() << QRect(260, 111, 1400, 890);
    QTest::newRow("first start, small screen: the designed size, centred")
        << QRect(0, 0, 800, 600) << QRect() << QRect(12, 12, 775, 575);
    QTest::newRow("first start, screen smaller than the design: the screen")
        << QRect(0, 0, 640, 480) << QRect() << QRect(0, 0, 640, 480);
    QTest::newRow("first start, second monitor on the right")
        << QRect(1920, 0, 1280, 1024) << QRect() << QRect(2016, 77, 1088, 870);
    QTest::newRow("saved frame that fits is kept")
        << fullHD << QRect(100, 100, 900, 700) << QRect(100, 100, 900, 700);
    QTest::newRow("saved on a monitor that is gone: moved onto the screen")
        << fullHD << QRect(2500, 200, 900, 700) << QRect(1020, 200, 900, 700);
    QTest::newRow("saved above the panel: moved below it")
        << fullHD << QRect(-40, 0, 900, 700) << QRect(0, 32, 900, 700);
    QTest::newRow("saved larger than the screen: shrunk to it")
        << QRect(0, 0, 1280, 800) << QRect(0, 0, 1600, 1200) << QRect(0, 0, 1280, 800);
}

void tst_ShellBases::windowPlacement()
{
    QFETCH(QRect, available);
    QFETCH(QRect, saved);
    QFETCH(QRect, expected);
    const QSize designed(775, 575);
    // An invalid saved rect stands for a first start and goes to firstWindow; any valid one is
    // fitted to the available area.
    const QRect placed = saved.isValid() ? WindowPlacement::fitted(saved, available, designed)
                                         : WindowPlacement::firstWindow(available, designed);
    QCOMPARE(placed, expected);
    // Every row must also end up wholly on the available area, whichever function placed it.
    QVERIFY(available.contains(placed));
}

QTEST_MAIN(tst_ShellBases)
#include "tst_ShellBases.moc"
