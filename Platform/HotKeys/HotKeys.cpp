#include "Platform/HotKeys/HotKeys.h"

#include "Platform/HotKeys/Portal/HotKeysPortal.h"
#include "Platform/HotKeys/X11/HotKeysX11.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QPointer>

namespace Platform::HotKeys
{
namespace
{

// Used where no hot-key service exists (no X11 display): every registration is refused.
class UnavailableHotKeyBackend : public HotKeyBackend
{
public:
    using HotKeyBackend::HotKeyBackend;
    bool registerHotKey(quint32, const HotKeyRequest&) override { return false; }
    void unregisterHotKey(quint32) override { }
    bool isCombinationTaken(qint64, qint64) override { return false; }
};

QPointer<HotKeyBackend>& sharedBackend()
{
    static QPointer<HotKeyBackend> backend;
    return backend;
}

HotKeyBackend*& testingBackend()
{
    static HotKeyBackend* backend = nullptr;
    return backend;
}

} // namespace

HotKeyBackend* create(QObject* parent)
{
    // On a Wayland session X11 grabs only see keys while one of our windows has the keyboard: the
    // desktop portal's shortcuts reach us from anywhere, where the desktop offers them.
    if (PortalHotKeyBackend::isWaylandSession()) {
        if (auto portal = PortalHotKeyBackend::create(QDBusConnection::sessionBus(), parent)) {
            return portal.release();
        }
    }
    if (auto x11 = X11HotKeyBackend::create(parent)) {
        return x11.release();
    }
    TOLVANE_REPORT(QStringLiteral("no X11 display: global hot keys are unavailable"));
    return new UnavailableHotKeyBackend(parent);
}

HotKeyBackend& shared()
{
    if (HotKeyBackend* backend = testingBackend()) {
        return *backend;
    }
    QPointer<HotKeyBackend>& backend = sharedBackend();
    if (!backend) {
        backend = create(QCoreApplication::instance());
    }
    return *backend;
}

void setSharedForTesting(HotKeyBackend* backend)
{
    testingBackend() = backend;
}

} // namespace Platform::HotKeys
