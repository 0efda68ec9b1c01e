/*
 * Works out whether the desktop is dark and, once asked to, switches the application palette to
 * match. The constructor subscribes to the settings portal, reads its current colour scheme and
 * filters the application's events. Portal signals and palette changes then both end in
 * emitIfChanged, which compares isDark with m_lastDark. While m_portalDark holds a value it
 * outranks the palette.
 */
#include "Platform/Appearance.h"

#include "Platform/Log.h"
#include "Platform/Contrast.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QToolTip>

namespace Platform
{

namespace
{
Appearance* testingAppearance = nullptr;

const char* const kPortalPath = "/org/freedesktop/portal/desktop";
const char* const kSettingsInterface = "org.freedesktop.portal.Settings";
const char* const kAppearanceNamespace = "org.freedesktop.appearance";
const char* const kColorSchemeKey = "color-scheme";
// The portal normally answers at once; a hung one must not stall start-up for long.
constexpr int kPortalTimeoutMs = 500;

// Each turn peels one layer, so a number inside two variants comes out after two turns and the
// third one stops. The limit of four keeps a malformed reply from holding the loop.
QVariant unwrap(QVariant value)
{
    // Read() wraps the value in two variants, ReadOne() and the change signal in one.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
            // Only a variant may be taken out this way; an argument holding another type is
            // returned still packed.
            if (argument.currentType() != QDBusArgument::VariantType) {
                break;
            }
            QDBusVariant inner;
            argument >> inner;
            value = inner.variant();
        } else {
            break;
        }
    }
    return value;
}
} // namespace

const char* const Appearance::kPortalService = "org.freedesktop.portal.Desktop";

Appearance& Appearance::shared()
{
    if (testingAppearance) {
        return *testingAppearance;
    }
    // The first call must come after the application object exists: qApp becomes the parent, and
    // the constructor installs its event filter there.
    static Appearance* real
        = new Appearance(QDBusConnection::sessionBus(), QString::fromLatin1(kPortalService), qApp);
    return *real;
}

// The caller keeps ownership and must pass nullptr before destroying the object, which also brings
// the real one back.
void Appearance::setSharedForTesting(Appearance* appearance)
{
    testingAppearance = appearance;
}

Appearance::Appearance(const QDBusConnection& bus, const QString& portalService, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
    , m_service(portalService)
{
    if (m_bus.isConnected()) {
        // The slot's argument type must be known by name before the bus can match the signal to it;
        // nothing else may have registered it yet in a fresh process.
        qRegisterMetaType<QDBusVariant>();
        // Subscribed before the first read, so a change made between the two is still delivered.
        const bool subscribed = m_bus.connect(m_service, kPortalPath, kSettingsInterface, "SettingChanged",
            this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
        if (!subscribed) {
            TOLVANE_LOG(QStringLiteral("cannot follow the desktop's colour scheme"));
        }
        readPortal();
    }
    if (qApp) {
        qApp->installEventFilter(this);
    }
    // Taken last, with the portal's answer already counted, so that start-up itself is no flip.
    m_lastDark = isDark();
}

bool Appearance::isDark() const
{
    if (m_portalDark) {
        return *m_portalDark;
    }
    return paletteIsDark(QGuiApplication::palette());
}

// A value that is no number after unwrapping is treated like an unknown number: the result is
// nullopt, and isDark falls back to the palette.
std::optional<bool> Appearance::darkFromColorScheme(const QVariant& value)
{
    const QVariant plain = unwrap(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    switch (scheme) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

bool Appearance::paletteIsDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, halfway between the strongest and weakest channel. The window
    // colour of darkPalette, 0x2b2d31, has channels from 43 to 49 and so gives about 46: dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QPalette Appearance::darkPalette()
{
    const QColor window(0x2b, 0x2d, 0x31);
    const QColor text(0xe8, 0xe8, 0xea);
    const QColor base(0x1e, 0x1f, 0x22);
    const QColor button(0x3a, 0x3c, 0x41);
    const QColor disabledText(0x80, 0x82, 0x87);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x35, 0x3a));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3a, 0x3c, 0x41));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8e, 0x90, 0x95));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4c, 0x52));
    palette.setColor(QPalette::Midlight, QColor(0x42, 0x44, 0x49));
    palette.setColor(QPalette::Mid, QColor(0x2f, 0x31, 0x35));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x4c, 0xa2, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xbf, 0x5a, 0xf2));
    // The calls above name no group and so set all three; the disabled colours must come after
    // them or be overwritten.
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, window);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x50, 0x52, 0x57));
    // Must run last, since it derives the placeholder from the Text, Base and Window set above. It
    // replaces Highlight, HighlightedText and PlaceholderText in the active and inactive groups,
    // so the placeholder colour given above remains only for disabled widgets.
    Style::applyReadableRoles(palette);
    return palette;
}

void Appearance::followWithApplicationPalette()
{
    // Only the first call counts: a later one could record a palette set here as the desktop's
    // own.
    if (m_followsWithPalette || !qApp) {
        return;
    }
    m_followsWithPalette = true;
    m_lightPalette = QGuiApplication::palette();
    // A desktop that starts out dark gives no light palette to return to, so the style's is used.
    // Only a QApplication has a style to ask.
    if (paletteIsDark(m_lightPalette)) {
        if (auto* application = qobject_cast<QApplication*>(qApp)) {
            m_lightPalette = application->style()->standardPalette();
        }
    }
    Style::applyReadableRoles(m_lightPalette);
    applyApplicationPalette();
}

void Appearance::applyApplicationPalette()
{
    if (!m_followsWithPalette || !m_portalDark) {
        return;
    }
    const QPalette wanted = *m_portalDark ? darkPalette() : m_lightPalette;
    // Setting the palette raises an ApplicationPaletteChange, which comes back through
    // eventFilter. m_portalDark is up to date by then, so the flip is still announced once.
    if (QGuiApplication::palette() != wanted) {
        QGuiApplication::setPalette(wanted);
        // Tooltips keep a palette of their own and do not follow the application's.
        QToolTip::setPalette(wanted);
    }
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of other objects too, hence the check on
    // watched. The event is only observed and still goes on to its receiver.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        emitIfChanged();
    }
    return QObject::eventFilter(watched, event);
}

void Appearance::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    // The portal sends this signal for other settings as well.
    if (nameSpace != QLatin1String(kAppearanceNamespace) || key != QLatin1String(kColorSchemeKey)) {
        return;
    }
    m_portalDark = darkFromColorScheme(value.variant());
    // The palette first: a page that redraws on the change notice sees the new colours.
    applyApplicationPalette();
    emitIfChanged();
}

void Appearance::readPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPortalPath, kSettingsInterface, "Read");
    call << QString::fromLatin1(kAppearanceNamespace) << QString::fromLatin1(kColorSchemeKey);
    // Blocks without running the event loop, for half a second at most.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, kPortalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_portalDark = std::nullopt;
        return;
    }
    m_portalDark = darkFromColorScheme(reply.arguments().constFirst());
}

void Appearance::emitIfChanged()
{
    const bool dark = isDark();
    if (dark != m_lastDark) {
        // Stored before the signal goes out, so a slot that changes the palette again is compared
        // with the new state.
        m_lastDark = dark;
        emit changed(dark);
    }
}

} // namespace Platform
