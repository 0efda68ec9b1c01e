/*
 * Lets one process own the bus name and turns a later start into a request to the owner. claim()
 * exports this object, tries for the name and, if it is taken, calls showPopover() on the owner
 * over the bus. In the owner that call comes out as the showRequested() signal.
 */
#include "Platform/SingleInstance.h"

#include "Platform/BundleInfo.h"
#include "Platform/LauncherBus.h"
#include "Platform/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace Platform
{

namespace
{
// Applies to each call, so with two tries a silent owner can hold up a start for about ten
// seconds.
constexpr int kShowTimeoutMs = 5000;
}

SingleInstance::SingleInstance(QObject* parent)
    : SingleInstance(QDBusConnection::sessionBus(), parent)
{
}

SingleInstance::SingleInstance(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
}

bool SingleInstance::tryRegister()
{
    // Without queueing, a taken name is refused at once instead of being handed over later. Needs
    // a connected bus, which claim() checks first.
    const auto reply = m_bus.interface()->registerService(BundleInfo::bundleIdentifier(),
        QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    m_ownsName = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
    return m_ownsName;
}

bool SingleInstance::claim()
{
    if (!m_bus.isConnected()) {
        TOLVANE_REPORT(QStringLiteral("no session bus; cannot tell whether Tolvane already runs"));
        return true;
    }
    // Export first, so a second start that finds the name owned can always reach the object.
    m_bus.registerObject(LauncherBus::objectPath, this, QDBusConnection::ExportScriptableSlots);
    if (tryRegister()) {
        return true;
    }
    // Two tries: the owner may quit between our failed claim and the call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QDBusMessage call = QDBusMessage::createMethodCall(BundleInfo::bundleIdentifier(),
            LauncherBus::objectPath, LauncherBus::interfaceName, QStringLiteral("showPopover"));
        // BlockWithGui keeps the event loop running during the wait. An error reply, a timeout
        // included, falls through to another attempt at the name.
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, kShowTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            TOLVANE_LOG(QStringLiteral("Tolvane already runs; asked it to show its popover"));
            return false;
        }
        if (tryRegister()) {
            return true;
        }
    }
    TOLVANE_REPORT(QStringLiteral("another Tolvane owns the bus name but does not answer"));
    // A silent owner still holds the name, so this start gives way rather than run beside it.
    return false;
}

void SingleInstance::showPopover()
{
    emit showRequested();
}

} // namespace Platform
