// The answers given in advance to message boxes and file dialogs belong to the object they are
// attached to: a window's own answers do not leak into another window or into the next test.
#include "MessageAnswers.h"
#include "Messages.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

class tst_MessageAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAnswersStayWithTheirWindow();
    void queuedAnswersThenDefaults();
    void fileAnswersGetTheDefaultSuffix();
};

void tst_MessageAnswers::windowAnswersStayWithTheirWindow()
{
    QWidget first;
    QWidget second;
    // A child with no answers of its own, to show that the lookup climbs to the nearest parent
    // that has answers.
    auto* child = new QWidget(&first);
    // Parented to the first window, so it is deleted along with it. It answers for anything shown
    // over that window or its children.
    auto* own = new MessageAnswers(&first);
    own->setAutoAnswer(true);
    // The application's answers catch what the second window shows.
    MessageAnswers* app = MessageAnswers::forApplication();
    // The application's answers are shared by every test, so they are cleared and set here and
    // then reset at the end.
    app->clear();
    app->setAutoAnswer(true);

    Messages::MessageError(child, QStringLiteral("over the first"));
    Messages::MessageInfo(&second, QStringLiteral("over the second"));
    Messages::MessageInfo(nullptr, QStringLiteral("over none"));

    QCOMPARE(MessageAnswers::nearest(child), own);
    QCOMPARE(own->shownMessages().size(), 1);
    QCOMPARE(own->shownMessages().first().text, QStringLiteral("over the first"));
    QCOMPARE(own->shownMessages().first().kind, Messages::MessageKind::Error);
    // Two messages reach the application's answers: the one over the second window and the one
    // with no parent. The error over the child stays only with the first window's answers.
    QCOMPARE(Messages::ShownMessages().size(), 2);
    QCOMPARE(Messages::ShownMessages().at(0).text, QStringLiteral("over the second"));

    // Answers that leave with their window leave nothing behind.
    delete own;
    // After the delete, the child falls back to the application's answers, so nearest no longer
    // returns the deleted object.
    QCOMPARE(MessageAnswers::nearest(child), app);
    app->setAutoAnswer(false);
    app->clear();
}

void tst_MessageAnswers::queuedAnswersThenDefaults()
{
    QWidget window;
    auto* answers = new MessageAnswers(&window);
    // Queued answers are used in order, one per box. The third box finds the queue empty.
    answers->queueMessageAnswer(QMessageBox::Yes);
    answers->queueMessageAnswer(QMessageBox::Cancel);
    answers->setAutoAnswer(true);
    QList<QMessageBox::StandardButton> got;
    const auto ask = [&] {
        Messages::AskConfirm(&window, QStringLiteral("Go on?"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                             QStringLiteral("Title"),
                             [&got](QMessageBox::StandardButton b) { got.append(b); });
    };
    ask();
    ask();
    ask(); // nothing queued: the automatic answer is the box's default, No
    QCOMPARE(got, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel,
                                                      QMessageBox::No}));
    // Every box is recorded, whether its answer came from the queue or from the default.
    QCOMPARE(answers->shownMessages().size(), 3);
    QCOMPARE(answers->shownMessages().first().title, QStringLiteral("Title"));
    // Clearing empties the record, so the next use starts from nothing.
    answers->clear();
    QVERIFY(answers->shownMessages().isEmpty());
}

void tst_MessageAnswers::fileAnswersGetTheDefaultSuffix()
{
    QWidget window;
    auto* answers = new MessageAnswers(&window);
    // This name has no suffix, so the dialog's default suffix htm is added. The next name already
    // has .txt and is kept as it is.
    answers->queueFileAnswer({QStringLiteral("/tmp/post")});
    answers->queueFileAnswer({QStringLiteral("/tmp/post.txt")});
    // Two names for one dialog that asks for several files; they are passed on together in one
    // list.
    answers->queueFileAnswer({QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")});
    QStringList got;
    const auto take = [&got](const QString& file) { got.append(file); };
    Messages::AskSaveFileName(&window, QString(), QString(), QString(), QStringLiteral("htm"), true,
                              take);
    Messages::AskSaveFileName(&window, QString(), QString(), QString(), QStringLiteral("htm"), true,
                              take);
    Messages::AskOpenFileNames(&window, QString(), QString(), QString(),
                               [&got](const QStringList& files) { got += files; });
    QCOMPARE(got, (QStringList{QStringLiteral("/tmp/post.htm"), QStringLiteral("/tmp/post.txt"),
                               QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")}));
    // In the automatic mode a dialog without a queued answer is cancelled.
    answers->setAutoAnswer(true);
    // Starts non-empty, so the check below shows that the callback really ran and was given an
    // empty name.
    QString cancelled = QStringLiteral("unset");
    Messages::AskOpenFileName(&window, QString(), QString(), QString(),
                              [&cancelled](const QString& file) { cancelled = file; });
    QVERIFY(cancelled.isEmpty());
}

QTEST_MAIN(tst_MessageAnswers)
#include "tst_MessageAnswers.moc"
