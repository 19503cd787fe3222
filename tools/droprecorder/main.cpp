// marlet-droprecorder: a window that saves every drop it receives as a recording folder
// (index.txt and one .bin file per format). tools/record-drags.sh drives it; it can also be used
// by hand to see what any program offers when something is dragged out of it.
#include "DropRecorderWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves what a drop offers."));
    parser.addHelpOption();
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Folder of the recording (drop-N folders in it "
                                                "unless --once)."),
                                 QStringLiteral("DIR"));
    const QCommandLineOption once(QStringLiteral("once"),
                                  QStringLiteral("Record one drop into DIR itself, then end."));
    const QCommandLineOption at(QStringLiteral("at"), QStringLiteral("Window place and size."),
                                QStringLiteral("X,Y,W,H"), QStringLiteral("960,560,300,300"));
    const QCommandLineOption clipboard(
        QStringLiteral("clipboard"),
        QStringLiteral("Record what the clipboard holds into DIR itself, then end."));
    parser.addOption(out);
    parser.addOption(once);
    parser.addOption(clipboard);
    parser.addOption(at);
    parser.process(app);
    if (!parser.isSet(out))
        parser.showHelp(2);

    if (parser.isSet(clipboard)) {
        // Browsers put the page's address on the clipboard, which no drag format carries.
        const QString folder = parser.value(out);
        QTimer::singleShot(0, &app, [&app, folder] {
            app.exit(DropRecorderWindow::recordClipboard(folder) ? 0 : 1);
        });
        return app.exec();
    }

    DropRecorderWindow window(parser.value(out), parser.isSet(once));
    const QStringList g = parser.value(at).split(QLatin1Char(','));
    if (g.size() == 4)
        window.setGeometry(g[0].toInt(), g[1].toInt(), g[2].toInt(), g[3].toInt());
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    QObject::connect(&window, &DropRecorderWindow::Recorded, &app,
                     [&app, &parser, &once](const QString& folder) {
                         QTextStream(stdout) << folder << Qt::endl;
                         // A moment later, so the source hears that the drop is finished.
                         if (parser.isSet(once))
                             QTimer::singleShot(300, &app, &QApplication::quit);
                     });
    window.show();
    return app.exec();
}
