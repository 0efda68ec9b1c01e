#include "Platform/Appearance.h"

#include "Platform/Log.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>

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

QVariant unwrap(QVariant value)
{
    // Read() wraps the value in two variants, ReadOne() and the change signal in one.
    for (int depth = 0; depth < 4; ++depth) {
        if (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        } else if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            const auto argument = value.value<QDBusArgument>();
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
    static Appearance* real
        = new Appearance(QDBusConnection::sessionBus(), QString::fromLatin1(kPortalService), qApp);
    return *real;
}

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
    m_lastDark = isDark();
}

bool Appearance::isDark() const
{
    if (m_portalDark) {
        return *m_portalDark;
    }
    return paletteIsDark(QGuiApplication::palette());
}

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
    return palette.color(QPalette::Window).lightness() < 128;
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        emitIfChanged();
    }
    return QObject::eventFilter(watched, event);
}

void Appearance::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    if (nameSpace != QLatin1String(kAppearanceNamespace) || key != QLatin1String(kColorSchemeKey)) {
        return;
    }
    m_portalDark = darkFromColorScheme(value.variant());
    emitIfChanged();
}

void Appearance::readPortal()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_service, kPortalPath, kSettingsInterface, "Read");
    call << QString::fromLatin1(kAppearanceNamespace) << QString::fromLatin1(kColorSchemeKey);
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
        m_lastDark = dark;
        emit changed(dark);
    }
}

} // namespace Platform
