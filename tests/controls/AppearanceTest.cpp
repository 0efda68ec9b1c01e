/*
 * Checks how Platform::Appearance settles on dark or light: from the desktop portal's answer or,
 * without one, from the application palette. The portal tests use real D-Bus traffic: FakePortal
 * is registered on the session bus, an Appearance reads it while being built, and announce sends
 * later changes. Those arrive through the event loop, so the tests wait on a QSignalSpy. The
 * palettes belong to the whole process, so tests that replace them put the original back.
 */
#include "Platform/Appearance.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{

TEST(Appearance, ColourSchemeValues)
{
    struct Case {
        QVariant value;
        std::optional<bool> dark;
    };
    // 1 is dark and 2 is light; 0, an unknown number, a string and an invalid variant all give no
    // preference, which is distinct from light. The number may be bare or inside one or two
    // QDBusVariant layers.
    const Case cases[] = {
        { QVariant(uint(1)), true },
        { QVariant(uint(2)), false },
        { QVariant(uint(0)), std::nullopt },
        { QVariant(uint(7)), std::nullopt },
        { QVariant::fromValue(QDBusVariant(uint(1))), true },
        { QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(uint(2))))), false },
        { QVariant(QStringLiteral("dark")), std::nullopt },
        { QVariant(), std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform::Appearance::darkFromColorScheme(c.value), c.dark) << c.value.typeName();
    }
}

// A stand-in for the desktop's settings portal on the test's private session bus.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Changing this sends no signal; it only alters what the next Read returns.
    uint scheme = 1;
    int reads = 0;

public slots:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        ++reads;
        if (nameSpace == QLatin1String("org.freedesktop.appearance")
            && key == QLatin1String("color-scheme")) {
            // The number sits inside two variants, so the reader has to unwrap twice.
            return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
        }
        return QDBusVariant(QVariant(uint(0)));
    }
};

// Each test process owns its own name, so parallel runs on one bus never answer for each other.
struct PortalFixture : ::testing::Test {
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakePortal portal;
    const QString service
        = QStringLiteral("com.Merrowin.Tolvane.TestPortal.p%1").arg(QCoreApplication::applicationPid());

    void SetUp() override
    {
        if (!bus.isConnected()) {
            GTEST_SKIP() << "no session bus";
        }
        // The object is registered before the name, so a caller that finds the service also finds
        // the object.
        ASSERT_TRUE(bus.registerObject(
            QStringLiteral("/org/freedesktop/portal/desktop"), &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(service));
    }

    void TearDown() override
    {
        // TearDown runs even when SetUp has skipped, so the connection is checked again.
        if (bus.isConnected()) {
            bus.unregisterService(service);
            bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        }
    }

    // Broadcasts a change without touching portal.scheme. The value has one variant layer here,
    // where Read gives two. Nothing is received until the event loop runs, so a spy's wait may
    // safely start after the call.
    void announce(const QString& nameSpace, const QString& key, uint value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << nameSpace << key << QVariant::fromValue(QDBusVariant(value));
        ASSERT_TRUE(bus.send(signal));
    }
};

TEST_F(PortalFixture, PortalAnswerWinsOverThePalette)
{
    portal.scheme = 1;
    Platform::Appearance dark(bus, service);
    // No event loop has run since construction, so the constructor itself must have fetched the
    // answer, with a single Read.
    EXPECT_EQ(portal.reads, 1);
    EXPECT_EQ(dark.portalPreference(), true);
    EXPECT_TRUE(dark.isDark());

    portal.scheme = 0; // no preference: the (light) palette decides
    Platform::Appearance undecided(bus, service);
    EXPECT_EQ(undecided.portalPreference(), std::nullopt);
    EXPECT_EQ(undecided.isDark(), Platform::Appearance::paletteIsDark(QGuiApplication::palette()));
}

TEST_F(PortalFixture, ChangeSignalFiresOncePerFlip)
{
    portal.scheme = 2;
    Platform::Appearance appearance(bus, service);
    ASSERT_FALSE(appearance.isDark());
    QSignalSpy changes(&appearance, &Platform::Appearance::changed);

    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_TRUE(appearance.isDark());
    // takeFirst also empties the spy, so the later count covers the second round alone.
    EXPECT_EQ(changes.takeFirst().at(0).toBool(), true);

    // Another setting, or the same value again, is no flip.
    announce(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    // D-Bus keeps one sender's messages in order, so the three above arrive before this one, the
    // only real flip: from 1, dark, to 2, light.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toBool(), false);
    EXPECT_FALSE(appearance.isDark());
}

TEST_F(PortalFixture, TheApplicationPaletteFollowsTheDesktopLive)
{
    const QPalette original = QGuiApplication::palette();
    ASSERT_FALSE(Platform::Appearance::paletteIsDark(original));
    portal.scheme = 1;
    {
        // The inner scope destroys the Appearance before the original palette is restored, so it
        // cannot react to that.
        Platform::Appearance appearance(bus, service);
        appearance.followWithApplicationPalette();
        // Dark at once when the desktop already is.
        EXPECT_TRUE(Platform::Appearance::paletteIsDark(QGuiApplication::palette()));
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window),
            Platform::Appearance::darkPalette().color(QPalette::Window));
        // Tooltips have a palette of their own, so it is checked separately; lightness runs from 0
        // to 255.
        EXPECT_TRUE(QToolTip::palette().color(QPalette::ToolTipBase).lightness() < 128);

        // Switched live both ways; each change is announced once, with the palette already set.
        QSignalSpy changes(&appearance, &Platform::Appearance::changed);
        // Starts as the opposite of what the first notice should record, so a slot that never ran
        // would fail the check.
        bool paletteWasDarkAtNotice = true;
        // Records the palette at the moment of the signal; a check after the wait could not tell
        // whether it was set before or after the notice.
        QObject::connect(&appearance, &Platform::Appearance::changed, [&](bool) {
            paletteWasDarkAtNotice = Platform::Appearance::paletteIsDark(QGuiApplication::palette());
        });
        announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 2);
        ASSERT_TRUE(changes.wait(5000));
        EXPECT_FALSE(paletteWasDarkAtNotice);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), original.color(QPalette::Window));
        EXPECT_EQ(
            QGuiApplication::palette().color(QPalette::WindowText), original.color(QPalette::WindowText));

        announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
        ASSERT_TRUE(changes.wait(5000));
        EXPECT_TRUE(paletteWasDarkAtNotice);
        // Two switches, two signals: the palette write that goes with each switch must not be
        // announced as a further change.
        EXPECT_EQ(changes.count(), 2);

        // No stated preference any more: the palette stays as it is.
        announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 0);
        // Made after the send, yet early enough, since delivery needs the event loop that wait
        // runs. Success takes the full 300 ms.
        QSignalSpy none(&appearance, &Platform::Appearance::changed);
        EXPECT_FALSE(none.wait(300));
        EXPECT_TRUE(Platform::Appearance::paletteIsDark(QGuiApplication::palette()));
    }
    QGuiApplication::setPalette(original);
    QToolTip::setPalette(original);
}

TEST(Appearance, WithoutPortalThePaletteDecidesAndItsChangeIsAnnounced)
{
    // A connection name that was never opened gives a disconnected QDBusConnection, so the palette
    // alone decides.
    Platform::Appearance appearance(QDBusConnection(QStringLiteral("not-connected")));
    const QPalette original = QGuiApplication::palette();
    QPalette light = original;
    // Forces a light start whatever palette the platform supplies.
    light.setColor(QPalette::Window, Qt::white);
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(appearance.isDark());

    QSignalSpy changes(&appearance, &Platform::Appearance::changed);
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(appearance.isDark());
    // No wait is needed: the change is announced while setPalette runs. The switch to white came
    // before the spy and is not counted.
    EXPECT_EQ(changes.count(), 1);
    QGuiApplication::setPalette(original);
}

} // namespace

#include "AppearanceTest.moc"
