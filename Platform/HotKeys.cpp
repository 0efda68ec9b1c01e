#include "Platform/HotKeys.h"

#include "Platform/HotKeysKeyMap.h"
#include "Platform/Log.h"
#include "Platform/HotKeysX11.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace Platform
{
namespace
{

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

HotKeyBackend::HotKeyBackend(QObject* parent)
    : QObject(parent)
{
}

HotKeyBackend::~HotKeyBackend() = default;

std::optional<qint64> HotKeyBackend::carbonKeyCodeForKeyEvent(const QKeyEvent& event) const
{
    return HotKeysKeyMap::carbonKeyCodeForQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

void HotKeyBackend::setEventHandler(EventHandler handler)
{
    m_handler = std::move(handler);
}

void HotKeyBackend::deliver(quint32 id, bool pressed)
{
    if (m_handler) {
        m_handler(id, pressed);
    }
}

HotKeyBackend& HotKeyBackend::shared()
{
    if (HotKeyBackend* backend = testingBackend()) {
        return *backend;
    }
    QPointer<HotKeyBackend>& backend = sharedBackend();
    if (!backend) {
        // Owned by the application object, so the grabs are released while its X connection still exists.
        backend = X11HotKeyBackend::create(QCoreApplication::instance()).release();
        if (!backend) {
            TOLVANE_REPORT(QStringLiteral("no X11 display: global hot keys are unavailable"));
            backend = new UnavailableHotKeyBackend(QCoreApplication::instance());
        }
    }
    return *backend;
}

void HotKeyBackend::setSharedForTesting(HotKeyBackend* backend)
{
    testingBackend() = backend;
}

bool UnavailableHotKeyBackend::registerHotKey(quint32, qint64, qint64)
{
    return false;
}

void UnavailableHotKeyBackend::unregisterHotKey(quint32) { }

bool UnavailableHotKeyBackend::isCombinationTaken(qint64, qint64)
{
    return false;
}

} // namespace Platform
