// Which window system the program asks Qt for: X11 under a Wayland session that offers
// it, unless the user chose; Qt's own choice everywhere else.
#include "platform/display_platform.h"
#include "tests/support/environment_scope.h"

#include <QTest>

// Each slot is one QTest case, and each _data slot feeds its rows to the slot of the same name
// without the suffix.
class TstDisplayPlatform : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void choice_data();
    void choice();
    void environmentIsRead();
};

// Each row sets the four DisplayEnvironment fields from QT_QPA_PLATFORM, WAYLAND_DISPLAY,
// XDG_SESSION_TYPE and DISPLAY, then gives the string preferredQtPlatform must return. An empty
// expected string forces nothing and leaves the choice to Qt.
void TstDisplayPlatform::choice_data()
{
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("platform");

    // The answer that prefers X11 names xcb first, with wayland as the fallback.
    const QByteArray x11 = QByteArrayLiteral("xcb;wayland");
    QTest::newRow("X11 session") << QByteArray() << QByteArray() << QByteArray("x11")
                                 << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with XWayland") << QByteArray() << QByteArray("wayland-0")
                                           << QByteArray("wayland") << QByteArray(":0") << x11;
    // Either sign of Wayland is enough on its own: a WAYLAND_DISPLAY with no session type, or a
    // session type written in another letter case.
    QTest::newRow("Wayland display alone")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << x11;
    QTest::newRow("Wayland session type alone")
        << QByteArray() << QByteArray() << QByteArray("Wayland") << QByteArray(":0") << x11;
    // If there is no usable X11 display there is nothing to fall back to, so no preference is
    // given.
    QTest::newRow("Wayland without X11") << QByteArray() << QByteArray("wayland-0")
                                         << QByteArray("wayland") << QByteArray() << QByteArray();
    // A DISPLAY holding only a space counts as no display at all.
    QTest::newRow("blank X11 display") << QByteArray() << QByteArray("wayland-0")
                                       << QByteArray("wayland") << QByteArray(" ") << QByteArray();
    // Any non-empty QT_QPA_PLATFORM wins, whatever it names. An empty one counts as unset, as the
    // row below shows.
    QTest::newRow("the user chose Wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray("wayland")
        << QByteArray(":0") << QByteArray();
    QTest::newRow("the user chose X11")
        << QByteArray("xcb") << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0")
        << QByteArray();
    QTest::newRow("an empty choice is none") << QByteArray("") << QByteArray("wayland-0")
                                             << QByteArray("wayland") << QByteArray(":0") << x11;
    // A text console with no display of either kind gets no preference.
    QTest::newRow("console") << QByteArray() << QByteArray() << QByteArray("tty") << QByteArray()
                             << QByteArray();
}

// The struct is filled directly, so the decision is tested apart from reading the process
// environment.
void TstDisplayPlatform::choice()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, platform);

    platform::DisplayEnvironment environment;
    environment.qpaPlatform = qpaPlatform;
    environment.waylandDisplay = waylandDisplay;
    environment.sessionType = sessionType;
    environment.x11Display = x11Display;
    QCOMPARE(platform::preferredQtPlatform(environment), platform);
}

// Checks that currentDisplayEnvironment takes each field from the variable set here, and that an
// empty QT_QPA_PLATFORM reads back as an empty array.
void TstDisplayPlatform::environmentIsRead()
{
    const EnvironmentScope qpa("QT_QPA_PLATFORM", QByteArray());
    const EnvironmentScope wayland("WAYLAND_DISPLAY", "wayland-1");
    const EnvironmentScope session("XDG_SESSION_TYPE", "wayland");
    const EnvironmentScope display("DISPLAY", ":3");
    const platform::DisplayEnvironment environment = platform::currentDisplayEnvironment();
    QCOMPARE(environment.qpaPlatform, QByteArray());
    QCOMPARE(environment.waylandDisplay, QByteArray("wayland-1"));
    QCOMPARE(environment.sessionType, QByteArray("wayland"));
    QCOMPARE(environment.x11Display, QByteArray(":3"));
}

// A QCoreApplication is enough, since nothing here opens a window.
QTEST_GUILESS_MAIN(TstDisplayPlatform)
#include "tst_display_platform.moc"
