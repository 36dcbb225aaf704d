// The command line's own requests: which arguments ask for the help or the version, and
// the program answering them on a terminal without any display.
#include "app/command_line.h"
#include "app/command_options.h"

#include <QProcess>
#include <QTest>

// Registers the enum so that QTest::addColumn and QFETCH can carry it as a data column.
Q_DECLARE_METATYPE(CommandRequest)

class TstCommandOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void request_data();
    void request();
    void texts();
    void programWithoutDisplay_data();
    void programWithoutDisplay();
    void commandLine_data();
    void commandLine();
};

// Only an exact lowercase "--help" or "--version", given as the first argument, asks for that
// text. Everything else, an empty list included, opens the window.
void TstCommandOptions::request_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandRequest>("expected");
    QTest::newRow("none") << QStringList() << CommandRequest::Window;
    QTest::newRow("a name") << QStringList{u"DUPONT"_qs} << CommandRequest::Window;
    QTest::newRow("help") << QStringList{u"--help"_qs} << CommandRequest::Help;
    QTest::newRow("version") << QStringList{u"--version"_qs} << CommandRequest::Version;
    // Arguments after "--help" do not change the request.
    QTest::newRow("help, then more")
        << QStringList{u"--help"_qs, u"DUPONT"_qs} << CommandRequest::Help;
    // Only as the first argument, and only these spellings: anything else is searched.
    QTest::newRow("after a name") << QStringList{u"DUPONT"_qs, u"--version"_qs}
                                  << CommandRequest::Window;
    QTest::newRow("other option") << QStringList{u"--aide"_qs} << CommandRequest::Window;
    QTest::newRow("capitals") << QStringList{u"--HELP"_qs} << CommandRequest::Window;
    // The trailing blank makes "--version " a different string, so it is searched as text.
    QTest::newRow("with a blank") << QStringList{u"--version "_qs} << CommandRequest::Window;
}

void TstCommandOptions::request()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandRequest, expected);
    QCOMPARE(commandRequest(arguments), expected);
}

// The help text names the program by the last part of the given path, so "/usr/bin/palvoric" gives
// "palvoric". A bare name is kept as it is, with its capitals.
void TstCommandOptions::texts()
{
    QVERIFY(commandHelpText(u"/usr/bin/palvoric"_qs)
                .startsWith(u"Utilisation : palvoric [TEXTE...]\n"_qs));
    QVERIFY(commandHelpText(u"Palvoric"_qs).startsWith(u"Utilisation : Palvoric [TEXTE...]\n"_qs));
    const QString version = commandVersionText(u"22.2.3.0"_qs);
    QVERIFY(version.startsWith(u"Palvoric 22.2.3.0\n"_qs));
    QVERIFY(version.contains(u"GNU GPL version 3 ou ultérieure"_qs));
}

// The built program itself, as a terminal starts it where there is no display: it answers
// and ends at once, whatever platform Qt would have found.
void TstCommandOptions::programWithoutDisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("alsoSays");
    QTest::newRow("help") << u"--help"_qs << u"Utilisation : Palvoric [TEXTE...]"_qs
                          << u"affiche la version et la licence"_qs;
    // PALVORIC_VERSION is a string macro joined to the literal at compile time, so the expected
    // first line follows the version the build was made with.
    QTest::newRow("version") << u"--version"_qs << QStringLiteral("Palvoric " PALVORIC_VERSION)
                             << u"Licence GPLv3+"_qs;
}

void TstCommandOptions::programWithoutDisplay()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    QFETCH(QString, alsoSays);
    // Removes the display variables and any forced platform plugin, so the child process has no
    // display at all. The help and version answers must still come out normally.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    // PALVORIC_PROGRAM is a string macro holding the path of the built program.
    program.start(QStringLiteral(PALVORIC_PROGRAM), {argument});
    // Waits up to 30 seconds. On a timeout, the process's error text is shown.
    QVERIFY2(program.waitForFinished(30000), qPrintable(program.errorString()));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QString output = QString::fromUtf8(program.readAllStandardOutput());
    // section(u'\n', 0, 0) takes the text up to the first newline, that is, the first line of
    // output.
    QCOMPARE(output.section(u'\n', 0, 0), firstLine);
    QVERIFY2(output.contains(alsoSays), qPrintable(output));
    // Standard error must be empty, so no warning about the missing display may appear either.
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

// Blanks inside a single argument stay as they are. Empty arguments add nothing, so {"", "DU", ""}
// gives "DU" and not " DU ". The text's ends are trimmed.
void TstCommandOptions::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("two words") << QStringList{u"DUPONT"_qs, u"Jean"_qs} << "DUPONT Jean";
    QTest::newRow("quoted blanks stay") << QStringList{u"DUPONT  Jean"_qs} << "DUPONT  Jean";
    QTest::newRow("leading blank trimmed") << QStringList{u" DUPONT"_qs} << "DUPONT";
    QTest::newRow("one character") << QStringList{u"D"_qs} << "D";
    QTest::newRow("empty argument adds nothing") << QStringList{u""_qs, u"DU"_qs, u""_qs} << "DU";
    // A tab and a newline count as whitespace and are trimmed like blanks.
    QTest::newRow("control characters trimmed") << QStringList{u"\tDU\n"_qs} << "DU";
}

void TstCommandOptions::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, text);
    QCOMPARE(commandLineText(arguments), text);
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, since these checks need no widgets.
QTEST_GUILESS_MAIN(TstCommandOptions)

#include "tst_command_options.moc"
