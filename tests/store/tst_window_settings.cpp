/*
 * Tests for the window settings store: the main window's geometry, the five check-box options, the
 * start folder, practice-wide defaults that sit under a user's own file, and placing a stored
 * rectangle back on the current screens. Geometry is stored as "left:top:width:height".
 * loadWindowGeometry takes the fields in that order, each from its piece or from the current
 * rectangle, and bounds each against the work area. So a bad piece raises a user error after the
 * earlier pieces were applied. Most tests write an INI file into a temporary folder, call the
 * store, and compare the resulting structure or the exact file bytes, so section layout and CRLF
 * line ends are checked too. Reads must never create or change a file.
 */
#include "errors/user_error.h"
#include "store/form_geometry.h"
#include "store/ini_file.h"
#include "store/window_settings.h"
#include "tests/support/file_helpers.h"
#include "tests/support/prerequisite.h"
#include "tests/support/small_tmpfs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace store;

namespace {

// Flattens the options in field order, beginsWith first and ignoreAccents last, so a row can state
// all five as one QList<bool>. The keys chk_DEBUT, chk_StayOnTop, chk_DOSSIER, chk_LOG and
// chk_ACCENTS follow the same order, as the sample file shows.
QList<bool> asList(const WindowOptions &options)
{
    return {options.beginsWith, options.stayOnTop, options.showStartFolder, options.tidyLogs,
            options.ignoreAccents};
}

// Work area used for every bound: origin 0,0, 1920 wide and 1040 high.
const QRect kWorkArea(0, 0, 1920, 1040);

} // namespace

class TstWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void geometryBounds_data();
    void geometryBounds();
    void geometryErrorKeepsAppliedPieces_data();
    void geometryErrorKeepsAppliedPieces();
    void geometryRoundTrip();
    void loadOptions_data();
    void loadOptions();
    void sampleFileByteForByte();
    void firstStartGivesDefaults();
    void badGeometryCostsNoOtherValue();
    void placedOnScreens_data();
    void placedOnScreens();
    void startFolderEmptyValueIsNotDefault();
    void practiceDefaultsUnderUserSettings_data();
    void practiceDefaultsUnderUserSettings();
    void saveStopsAtFirstFailure();
};

// Rows give the stored string, the rectangle before loading and the rectangle after. In the first
// row, left 5000 exceeds the work-area width of 1920, so it becomes 1920 minus the width held at
// that moment, 354, which gives 1566; only then is the stored width of 400 applied. A left equal
// to 1920, a top below the work area and a negative left are kept. A negative top becomes 0, and a
// width or height beyond the work area becomes 1920 or 1040.
void TstWindowSettings::geometryBounds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QRect>("before");
    QTest::addColumn<QRect>("after");

    QTest::newRow("left past the work area")
        << "5000:100:400:300" << QRect(10, 10, 354, 399) << QRect(1566, 100, 400, 300);
    QTest::newRow("bigger than the work area")
        << "-8:-20:3000:2000" << QRect(10, 10, 354, 399) << QRect(-8, 0, 1920, 1040);
    QTest::newRow("left equal to the work-area width stays")
        << "1920:5:354:399" << QRect(0, 0, 100, 100) << QRect(1920, 5, 354, 399);
    QTest::newRow("top below the work area stays")
        << "10:5000:354:399" << QRect(0, 0, 1, 1) << QRect(10, 5000, 354, 399);
    QTest::newRow("sample") << "412:187:354:399" << QRect(0, 0, 1, 1) << QRect(412, 187, 354, 399);
    // Pieces may carry leading spaces or a plus sign, and may be hexadecimal with a "$", "0x" or
    // "x" prefix: $10 is 16, 0x20 is 32 and x30 is 48.
    QTest::newRow("hex and spaces")
        << " $10: +2:0x20:x30" << QRect(0, 0, 1, 1) << QRect(16, 2, 32, 48);
    QTest::newRow("fewer pieces keep the current values")
        << "100:50" << QRect(7, 8, 354, 399) << QRect(100, 50, 354, 399);
    QTest::newRow("extra pieces ignored")
        << "1:2:3:4:junk" << QRect(0, 0, 1, 1) << QRect(1, 2, 3, 4);
    // An empty value gives no piece and no error, yet the bounds still run on the current
    // rectangle. Left 3000 becomes 1920 − 2500 = −580 using the current width, top −5 becomes 0,
    // and width 2500 becomes 1920.
    QTest::newRow("no piece: current geometry, bounds applied")
        << "" << QRect(3000, -5, 2500, 50) << QRect(-580, 0, 1920, 50);
    // Each piece is first limited to plus or minus 2^28, or 268435456. So left and height end at
    // −2^28 and top at 2^28, while the width's 2^28 is then bounded to 1920; a negative height is
    // not raised to zero.
    QTest::newRow("extreme values cannot overflow")
        << "-2147483648:2147483647:2147483647:-2147483648" << QRect(0, 0, 10, 10)
        << QRect(-(1 << 28), 1 << 28, 1920, -(1 << 28));
}

void TstWindowSettings::geometryBounds()
{
    QFETCH(QString, stored);
    QFETCH(QRect, before);
    QFETCH(QRect, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    // The value is written through iniWriteString under the same section and key that
    // loadWindowGeometry reads.
    iniWriteString(QStringLiteral("Palvoric"), QStringLiteral("Form1"), stored, path);
    QRect geometry = before;
    loadWindowGeometry(QStringLiteral("Palvoric"), QStringLiteral("Form1"), geometry, kWorkArea,
                       path);
    QCOMPARE(geometry, after);
}

// Each row names the first piece that is not an integer, plus the rectangle expected: pieces
// before it are applied, and it and every piece after it leave their fields as they were. An empty
// piece between colons is an error, unlike an empty value, which gives no piece at all.
void TstWindowSettings::geometryErrorKeepsAppliedPieces_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QRect>("after");
    // The message quotes the bad piece between doubled single quotes.
    QTest::newRow("bad first") << "abc:1:2:3"
                               << "''abc'' n'est pas une valeur entière valide"
                               << QRect(10, 20, 354, 399);
    QTest::newRow("empty third") << "100:200::3"
                                 << "'''' n'est pas une valeur entière valide"
                                 << QRect(100, 200, 354, 399);
    QTest::newRow("bad last") << "100:200:300:4x"
                              << "''4x'' n'est pas une valeur entière valide"
                              << QRect(100, 200, 300, 399);
}

void TstWindowSettings::geometryErrorKeepsAppliedPieces()
{
    QFETCH(QString, stored);
    QFETCH(QString, error);
    QFETCH(QRect, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    iniWriteString(QStringLiteral("Palvoric"), QStringLiteral("Form1"), stored, path);
    QRect geometry(10, 20, 354, 399);
    QCOMPARE(userErrorOf([&] {
                 loadWindowGeometry(QStringLiteral("Palvoric"), QStringLiteral("Form1"), geometry,
                                    kWorkArea, path);
             }),
             error);
    QCOMPARE(geometry, after);
}

void TstWindowSettings::geometryRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    // Saved as four decimal pieces joined by colons, with the sign kept on a negative left, under
    // the given section and with CRLF line ends.
    saveWindowGeometry(QStringLiteral("Palvoric"), QStringLiteral("Form1"), QRect(-8, 12, 354, 399),
                       path);
    QCOMPARE(readFileBytes(path), QByteArray("[Palvoric]\r\nForm1=-8:12:354:399\r\n"));
    QRect geometry(0, 0, 100, 100);
    loadWindowGeometry(QStringLiteral("Palvoric"), QStringLiteral("Form1"), geometry, kWorkArea,
                       path);
    // Comes back unchanged because it already lies within bounds: a left of −8 is not past the
    // work-area width, and the top is not negative.
    QCOMPARE(geometry, QRect(-8, 12, 354, 399));
}

// Rows give the file bytes, where empty means no file, and the five expected options; with no file
// these are true, false, true, true, false. A key that is missing, empty or not an integer keeps
// the current value. An integer value, decimal or hexadecimal, sets the option to whether it is
// non-zero, and key names match regardless of case.
void TstWindowSettings::loadOptions_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<bool>>("states");
    const QByteArray header("[CASES_A_COCHER]\r\n");
    QTest::newRow("no file: first-start values")
        << QByteArray() << QList<bool>{true, false, true, true, false};
    QTest::newRow("all stored")
        << header +
               "chk_DEBUT=0\r\nchk_StayOnTop=1\r\nchk_DOSSIER=0\r\nchk_LOG=0\r\nchk_ACCENTS=1\r\n"
        << QList<bool>{false, true, false, false, true};
    QTest::newRow("a file from before the accents option: unchecked")
        << header + "chk_DEBUT=0\r\nchk_StayOnTop=1\r\nchk_DOSSIER=0\r\nchk_LOG=0\r\n"
        << QList<bool>{false, true, false, false, false};
    QTest::newRow("any integer but 0 is checked, anything else keeps the value")
        << header + "chk_DEBUT=2\r\nchk_StayOnTop=-1\r\nchk_DOSSIER=0x0\r\nchk_LOG=oui\r\n"
                    "chk_ACCENTS=$1\r\n"
        << QList<bool>{true, true, false, true, true};
    QTest::newRow("empty value keeps the value, keys in any case")
        << header + "chk_LOG=\r\nchk_dossier=0\r\nchk_accents=1\r\n"
        << QList<bool>{true, false, false, true, true};
}

void TstWindowSettings::loadOptions()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<bool>, states);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    if (!file.isEmpty())
        QVERIFY(writeFileBytes(path, file));
    WindowSettings settings;
    loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea, QStringLiteral("/opt/"),
                       path);
    QCOMPARE(asList(settings.options), states);
}

// A settings object at its defaults, apart from geometry and start folder, must save to exactly
// this layout. The order is the application section with Form1, then the options, then the start
// folder, then the AFFICHER copy of showStartFolder, with each section written once.
void TstWindowSettings::sampleFileByteForByte()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    WindowSettings settings;
    settings.geometry = QRect(412, 187, 354, 399);
    settings.startFolder = QStringLiteral("D:\\Patients");
    saveWindowSettings(settings, QStringLiteral("Palvoric"), path);
    const QByteArray sample("[Palvoric]\r\n"
                            "Form1=412:187:354:399\r\n"
                            "[CASES_A_COCHER]\r\n"
                            "chk_DEBUT=1\r\n"
                            "chk_StayOnTop=0\r\n"
                            "chk_DOSSIER=1\r\n"
                            "chk_LOG=1\r\n"
                            "chk_ACCENTS=0\r\n"
                            "[DOSSIER]\r\n"
                            "DATA=D:\\Patients\r\n"
                            "[AFFICHER]\r\n"
                            "DOSSIER=1\r\n");
    QCOMPARE(readFileBytes(path), sample);

    // Saved again with changes: the same layout, the values replaced in place.
    settings.options.beginsWith = false;
    settings.options.showStartFolder = false;
    settings.options.ignoreAccents = true;
    settings.startFolder = QStringLiteral("/home/cabinet/Patients");
    saveWindowSettings(settings, QStringLiteral("Palvoric"), path);
    // Expected bytes: the sample with each changed value replaced where it stands, so the second
    // save must not move, duplicate or append any key.
    QByteArray changed = sample;
    changed.replace("chk_DEBUT=1", "chk_DEBUT=0");
    changed.replace("chk_DOSSIER=1", "chk_DOSSIER=0");
    changed.replace("chk_ACCENTS=0", "chk_ACCENTS=1");
    changed.replace("D:\\Patients", "/home/cabinet/Patients");
    // DOSSIER under AFFICHER mirrors showStartFolder and is written as 0 now that it is false.
    changed.replace("[AFFICHER]\r\nDOSSIER=1", "[AFFICHER]\r\nDOSSIER=0");
    QCOMPARE(readFileBytes(path), changed);

    // And it all comes back.
    WindowSettings loaded;
    loaded.geometry = QRect(0, 0, 100, 100);
    // The default start folder passed here differs from the saved one, so the folder compared must
    // come from the file.
    loadWindowSettings(loaded, QStringLiteral("Palvoric"), kWorkArea,
                       QStringLiteral("/opt/palvoric/"), path);
    QCOMPARE(loaded.geometry, settings.geometry);
    QCOMPARE(loaded.startFolder, settings.startFolder);
    QCOMPARE(asList(loaded.options), asList(settings.options));
}

// With no file, the current geometry is only bounded, the start folder is the default passed in,
// and the options are WindowOptions' defaults. Left 2500 is past 1920 and becomes 1920 − 354 =
// 1566, and top −10 becomes 0.
void TstWindowSettings::firstStartGivesDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    WindowSettings settings;
    settings.geometry = QRect(2500, -10, 354, 399);
    loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea,
                       QStringLiteral("/opt/palvoric/"), path);
    QCOMPARE(settings.geometry, QRect(1920 - 354, 0, 354, 399));
    QCOMPARE(settings.startFolder, QStringLiteral("/opt/palvoric/"));
    QCOMPARE(asList(settings.options), asList(WindowOptions()));
    QVERIFY(!entryExists(path)); // reads create nothing
}

// A geometry value that cannot be read raises a user error, but the other sections are still
// loaded. The raw text is kept in unreadGeometry, so a later save writes it back instead of a
// rebuilt value.
void TstWindowSettings::badGeometryCostsNoOtherValue()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    const QByteArray stored("[Palvoric]\r\nForm1=300:oops:1:1\r\n[CASES_A_COCHER]\r\nchk_LOG=0\r\n"
                            "[DOSSIER]\r\nDATA=/data\r\n");
    QVERIFY(writeFileBytes(path, stored));
    WindowSettings settings;
    settings.geometry = QRect(0, 0, 354, 399);
    settings.startFolder = QStringLiteral("c:\\");
    QCOMPARE(userErrorOf([&] {
                 loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea,
                                    QStringLiteral("/opt/"), path);
             }),
             QStringLiteral("''oops'' n'est pas une valeur entière valide"));
    // The pieces before the bad one are applied, and every other key is read.
    QCOMPARE(settings.geometry, QRect(300, 0, 354, 399));
    // unreadGeometry holds the stored text exactly, and the save below writes it back as Form1.
    QCOMPARE(settings.unreadGeometry, QStringLiteral("300:oops:1:1"));
    QCOMPARE(settings.options.tidyLogs, false);
    QCOMPARE(settings.startFolder, QStringLiteral("/data"));

    // Saved as loaded, the file is unchanged but for the keys it did not hold: the value
    // that could not be read is written back as it was.
    saveWindowSettings(settings, QStringLiteral("Palvoric"), path);
    const QByteArray saved = readFileBytes(path);
    // The check stops after the options header because the save adds the keys the file lacked; the
    // two values the file held must still be present.
    QVERIFY2(saved.startsWith("[Palvoric]\r\nForm1=300:oops:1:1\r\n[CASES_A_COCHER]\r\n"),
             saved.constData());
    QVERIFY(saved.contains("chk_LOG=0\r\n"));
    QVERIFY(saved.contains("DATA=/data\r\n"));

    // A load that reads it gives no text to keep.
    QVERIFY(writeFileBytes(path, "[Palvoric]\r\nForm1=1:2:300:400\r\n"));
    // A successful geometry read clears the unreadGeometry left by the previous load, so a stale
    // raw value is not saved again.
    loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea, QStringLiteral("/opt/"),
                       path);
    QCOMPARE(settings.unreadGeometry, QString());
    QCOMPARE(settings.geometry, QRect(1, 2, 300, 400));
}

// Rows give a stored rectangle, the screen rectangles and where placedOnScreens puts it. A
// rectangle stays where it is while the screens show at least 100 pixels of its width and 50 of
// its height. Otherwise it moves into the nearest screen, size kept, just far enough to lie fully
// inside. A rectangle larger than that screen goes to the screen's top-left corner.
void TstWindowSettings::placedOnScreens_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("placed");
    const QRect primary(0, 0, 1920, 1040);
    const QRect right(1920, 0, 1280, 1024);
    const QList<QRect> one{primary};
    const QList<QRect> two{primary, right};
    QTest::newRow("inside a screen")
        << QRect(412, 187, 354, 399) << one << QRect(412, 187, 354, 399);
    QTest::newRow("on the second screen")
        << QRect(2400, 100, 354, 399) << two << QRect(2400, 100, 354, 399);
    QTest::newRow("across both screens")
        << QRect(1800, 100, 354, 399) << two << QRect(1800, 100, 354, 399);
    // A second monitor on the left that is no longer there.
    QTest::newRow("left of every screen")
        << QRect(-1500, 200, 338, 360) << one << QRect(0, 200, 338, 360);
    QTest::newRow("right of every screen, nearest is the second")
        << QRect(5000, 100, 338, 360) << two << QRect(3200 - 338, 100, 338, 360);
    QTest::newRow("below every screen")
        << QRect(100, 1500, 338, 360) << one << QRect(100, 1040 - 360, 338, 360);
    // A sliver is no usable part: too narrow, or too low.
    QTest::newRow("99 pixels of width shown")
        << QRect(-239, 200, 338, 360) << one << QRect(0, 200, 338, 360);
    QTest::newRow("100 pixels of width shown")
        << QRect(-238, 200, 338, 360) << one << QRect(-238, 200, 338, 360);
    // The screen's bottom is at 1040. From top 991 only 49 pixels show, so the top moves to 1040 −
    // 360 = 680; from 990, 50 show and it stays.
    QTest::newRow("49 pixels of height shown")
        << QRect(100, 991, 338, 360) << one << QRect(100, 680, 338, 360);
    QTest::newRow("50 pixels of height shown")
        << QRect(100, 990, 338, 360) << one << QRect(100, 990, 338, 360);
    // Larger than the screen: its top left corner, size kept.
    QTest::newRow("larger than the nearest screen")
        << QRect(-3000, -3000, 2500, 1200) << one << QRect(0, 0, 2500, 1200);
    // With no screen at all, the rectangle is returned as given.
    QTest::newRow("no screen") << QRect(-1500, 200, 338, 360) << QList<QRect>()
                               << QRect(-1500, 200, 338, 360);
}

void TstWindowSettings::placedOnScreens()
{
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, placed);
    QCOMPARE(store::placedOnScreens(stored, screens), placed);
}

// An empty DATA value gives an empty start folder rather than the default passed in.
void TstWindowSettings::startFolderEmptyValueIsNotDefault()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palvoric.INI"));
    QVERIFY(writeFileBytes(path, "[DOSSIER]\r\nDATA=\r\n[AFFICHER]\r\nDOSSIER=0\r\n"));
    WindowSettings settings;
    loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea, QStringLiteral("/opt/"),
                       path);
    QCOMPARE(settings.startFolder, QString());
    QCOMPARE(settings.options.showStartFolder, true); // "AFFICHER" is not read
}

// The practice's defaults give a user his start folder and options until he saves his
// own; his own settings win key by key; the geometry is never the practice's.
void TstWindowSettings::practiceDefaultsUnderUserSettings_data()
{
    QTest::addColumn<QByteArray>("defaults"); // empty: no defaults file
    QTest::addColumn<QByteArray>("user");     // empty: no settings file yet
    QTest::addColumn<QString>("startFolder");
    QTest::addColumn<QList<bool>>("states");
    QTest::addColumn<QRect>("geometry");

    const QList<bool> firstStart{true, false, true, true, false};
    const QRect before(10, 10, 354, 399);
    // A practice file holding every kind of key. Its Form1 must never reach the user's geometry,
    // and no expected value depends on its PARTAGE section.
    const QByteArray practice("[Palvoric]\r\nForm1=1:2:300:300\r\n"
                              "[CASES_A_COCHER]\r\nchk_DEBUT=0\r\nchk_ACCENTS=1\r\n"
                              "[DOSSIER]\r\nDATA=/srv/patients\r\n"
                              "[PARTAGE]\r\nDOSSIER=/srv/palvoric\r\n");
    QTest::newRow("no defaults, first start")
        << QByteArray() << QByteArray() << u"/home/marie/"_qs << firstStart << before;
    // The start folder comes from DATA, and chk_DEBUT=0 and chk_ACCENTS=1 override the first-start
    // values; the geometry stays the one set before loading.
    QTest::newRow("defaults, first start") << practice << QByteArray() << u"/srv/patients"_qs
                                           << QList<bool>{false, false, true, true, true} << before;
    QTest::newRow("defaults without a start folder")
        << QByteArray("[CASES_A_COCHER]\r\nchk_LOG=0\r\n") << QByteArray() << u"/home/marie/"_qs
        << QList<bool>{true, false, true, false, false} << before;
    QTest::newRow("defaults, the user's own saved")
        << practice
        << QByteArray("[Palvoric]\r\nForm1=20:30:354:399\r\n[CASES_A_COCHER]\r\n"
                      "chk_DEBUT=1\r\nchk_StayOnTop=0\r\nchk_DOSSIER=1\r\nchk_LOG=1\r\n"
                      "chk_ACCENTS=0\r\n[DOSSIER]\r\nDATA=/home/marie/Patients\r\n")
        << u"/home/marie/Patients"_qs << firstStart << QRect(20, 30, 354, 399);
    // The user file holds only chk_DEBUT, so that key wins and every other value still comes from
    // the practice file.
    QTest::newRow("defaults, the user's own from an older copy")
        << practice << QByteArray("[CASES_A_COCHER]\r\nchk_DEBUT=1\r\n") << u"/srv/patients"_qs
        << QList<bool>{true, false, true, true, true} << before;
    // An empty DATA in the practice file gives an empty start folder, not the fallback folder
    // passed to loadWindowDefaults.
    QTest::newRow("defaults naming an empty start folder")
        << QByteArray("[DOSSIER]\r\nDATA=\r\n") << QByteArray() << QString() << firstStart
        << before;
    // Bytes holding no section or key behave like an empty settings file: every value falls back,
    // and no error is raised.
    QTest::newRow("defaults that are no settings")
        << QByteArray("\x89PNG\r\n\x1a\n") << QByteArray() << u"/home/marie/"_qs << firstStart
        << before;
}

void TstWindowSettings::practiceDefaultsUnderUserSettings()
{
    QFETCH(QByteArray, defaults);
    QFETCH(QByteArray, user);
    QFETCH(QString, startFolder);
    QFETCH(QList<bool>, states);
    QFETCH(QRect, geometry);
    QTemporaryDir dir;
    const QString defaultsPath = dir.filePath(QStringLiteral("etc/Palvoric.INI"));
    const QString userPath = dir.filePath(QStringLiteral("Palvoric.INI"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("etc")));
    if (!defaults.isEmpty())
        QVERIFY(writeFileBytes(defaultsPath, defaults));
    if (!user.isEmpty())
        QVERIFY(writeFileBytes(userPath, user));
    const QByteArray defaultsBefore = readFileBytes(defaultsPath);

    WindowSettings settings;
    settings.geometry = QRect(10, 10, 354, 399);
    // The defaults are read first, and the start folder they settle on is passed as the default to
    // loadWindowSettings, so the user's file is layered over them key by key.
    loadWindowDefaults(settings, QStringLiteral("/home/marie/"),
                       defaults.isEmpty() ? QString() : defaultsPath);
    const QString defaultStartFolder = settings.startFolder;
    loadWindowSettings(settings, QStringLiteral("Palvoric"), kWorkArea, defaultStartFolder,
                       userPath);
    QCOMPARE(settings.startFolder, startFolder);
    QCOMPARE(asList(settings.options), states);
    QCOMPARE(settings.geometry, geometry);
    // Reading writes nothing, the practice's file least of all.
    QCOMPARE(readFileBytes(defaultsPath), defaultsBefore);
    // The user file exists after loading exactly when the row wrote one.
    QCOMPARE(entryExists(userPath), !user.isEmpty());
}

// On a read-only file system, the save raises one user error naming the path, and the file keeps
// its old bytes.
void TstWindowSettings::saveStopsAtFirstFailure()
{
    SmallTmpfs disk;
    if (!disk.isMounted())
        SKIP_OR_FAIL_WITHOUT(disk);
    const QString path = disk.path() + QStringLiteral("/Palvoric.INI");
    const QByteArray old("[Palvoric]\r\nForm1=1:2:3:4\r\n");
    QVERIFY(writeFileBytes(path, old));
    QVERIFY(disk.remountReadOnly());
    WindowSettings settings;
    settings.geometry = QRect(5, 6, 7, 8);
    QCOMPARE(userErrorOf([&] { saveWindowSettings(settings, QStringLiteral("Palvoric"), path); }),
             QStringLiteral("Impossible d'écrire dans %1").arg(path));
    QCOMPARE(readFileBytes(path), old);
}

QTEST_GUILESS_MAIN(TstWindowSettings)

#include "tst_window_settings.moc"
