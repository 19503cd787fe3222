/*
 * Runs the marlet-cli executable against one temporary installation folder and checks the JSON it
 * prints for library, style, workpad and search commands. Every call goes through run, which adds
 * the folder option and turns an unexpected exit code into an empty document. The folder is never
 * reset, and QtTest runs slots in declaration order, so the workpad slot works on the folder the
 * init slot filled.
 */
#include "CliRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The store's marlet-cli commands, run as a user would run them on an installation folder.
class TestStoreCli : public QObject
{
    Q_OBJECT

private:
    // Shared by both slots; it is removed only when the test object is destroyed.
    QTemporaryDir m_dir;

    // On an exit code other than expectedExit this logs the arguments and both output streams and
    // returns an empty document, so the caller's comparisons fail with a message.
    QJsonDocument run(const QStringList& args, int expectedExit = 0)
    {
        const CliResult r =
            RunMarletCli(QStringList({QStringLiteral("--app-folder"), m_dir.path()}) + args);
        if (r.exitCode != expectedExit) {
            qWarning() << args << r.exitCode << r.out << r.err;
            return QJsonDocument();
        }
        return r.document();
    }

    // A document that is not an array, such as the empty one run returns on failure, yields an
    // empty string.
    QString titles(const QJsonDocument& doc)
    {
        QStringList t;
        for (const QJsonValue& v : doc.array())
            t.append(v[QLatin1String("Title")].toString());
        return t.join(QLatin1Char(','));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QFile::exists(QStringLiteral(MARLET_BIN_DIR "/marlet-cli"))); }

    void initCreatesOnceAndKeeps()
    {
        const QJsonDocument first = run({QStringLiteral("library"), QStringLiteral("init")});
        QCOMPARE(first[QLatin1String("tables")][QLatin1String("Publishers")].toString(),
                 QStringLiteral("1.1"));
        QVERIFY(QFile::exists(m_dir.path() + QStringLiteral("/Data/MRTDB.sqlite")));
        const QJsonDocument list1 = run({QStringLiteral("library"), QStringLiteral("list")});
        // A second init must leave the listed library unchanged, so init creates its rows only
        // once.
        run({QStringLiteral("library"), QStringLiteral("init")});
        const QJsonDocument list2 = run({QStringLiteral("library"), QStringLiteral("list")});
        QCOMPARE(list2, list1);
        QCOMPARE(list1.array().size(), 1);
        // A fresh database holds exactly one library row, with UniqueID 1007.
        QCOMPARE(list1.array().at(0)[QLatin1String("UniqueID")].toInt(), 1007);
        QCOMPARE(run({QStringLiteral("styles"), QStringLiteral("list")}).array().size(), 6);
    }

    void workPadOrdersAndSearch()
    {
        QList<int> ids;
        // Every keyword string starts with web-log, so searching KeyWords for log matches all four
        // items while no title contains log.
        for (const char* t : {"one", "two", "three", "four"}) {
            const QJsonDocument d =
                run({QStringLiteral("workpad"), QStringLiteral("add"), QStringLiteral("--type"),
                     QStringLiteral("3"), QStringLiteral("--title"), QString::fromLatin1(t),
                     QStringLiteral("--keywords"),
                     QStringLiteral("web-log ") + QString::fromLatin1(t)});
            ids.append(d[QLatin1String("UniqueID")].toInt());
        }
        // Moving one, the first of one,two,three,four, to 3 makes it third, so positions count
        // from 1; move prints the reordered list.
        QCOMPARE(titles(run({QStringLiteral("workpad"), QStringLiteral("move"),
                             QString::number(ids[0]), QStringLiteral("3")})),
                 QStringLiteral("two,three,one,four"));
        // ids[2] is the item titled three.
        run({QStringLiteral("workpad"), QStringLiteral("delete"), QString::number(ids[2])});
        QCOMPARE(titles(run({QStringLiteral("workpad"), QStringLiteral("list")})),
                 QStringLiteral("two,one,four"));
        QCOMPARE(
            titles(run({QStringLiteral("search"), QStringLiteral("--table"),
                        QStringLiteral("WorkPad"), QStringLiteral("--text"), QStringLiteral("log"),
                        QStringLiteral("--fields"), QStringLiteral("KeyWords")})),
            QStringLiteral("two,one,four"));
        QCOMPARE(
            titles(run({QStringLiteral("search"), QStringLiteral("--table"),
                        QStringLiteral("WorkPad"), QStringLiteral("--text"), QStringLiteral("log"),
                        QStringLiteral("--fields"), QStringLiteral("Title")})),
            QString());
        const QJsonDocument rendered = run({QStringLiteral("workpad"), QStringLiteral("render")});
        QCOMPARE(rendered[QLatin1String("title")].toString(), QStringLiteral("two"));
        // An unknown id makes the command exit with 1.
        run({QStringLiteral("workpad"), QStringLiteral("move"), QStringLiteral("99999"),
             QStringLiteral("1")},
            1);
        run({QStringLiteral("workpad"), QStringLiteral("clear")});
        QCOMPARE(run({QStringLiteral("workpad"), QStringLiteral("list")}).array().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStoreCli)
#include "tst_store_cli.moc"
