/*
 * Keeps the granted grabs in a map from id to combination, which registerHotKey() fills and
 * unregisterHotKey() and loseGrab() empty. press() looks the id up there before delivering events.
 * An id of 0 means "no grab", so real ids must not be 0.
 */
#include "fakes/FakeHotKeyBackend.h"

bool FakeHotKeyBackend::registerHotKey(quint32 id, const Platform::HotKeyRequest& hotKey)
{
    ++attempts;
    requestedIds.append(id);
    requests.append(hotKey);
    const Combination combination { hotKey.carbonKeyCode, hotKey.carbonModifiers };
    // An id asking again for the combination it already holds is refused too, until it is
    // unregistered.
    if (takenByOthers.contains(combination) || idOf(hotKey.carbonKeyCode, hotKey.carbonModifiers) != 0) {
        return false;
    }
    grabs[id] = combination;
    return true;
}

void FakeHotKeyBackend::unregisterHotKey(quint32 id)
{
    grabs.erase(id);
}

bool FakeHotKeyBackend::isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    // Looks only at the other programs' list; a combination grabbed here is not reported as taken.
    return takenByOthers.contains(Combination { carbonKeyCode, carbonModifiers });
}

QList<quint32> FakeHotKeyBackend::grabbedIds() const
{
    QList<quint32> ids;
    for (const auto& [id, combination] : grabs) {
        ids.append(id);
    }
    return ids;
}

bool FakeHotKeyBackend::isGrabbed(qint64 carbonKeyCode, qint64 carbonModifiers) const
{
    return idOf(carbonKeyCode, carbonModifiers) != 0;
}

quint32 FakeHotKeyBackend::idOf(qint64 carbonKeyCode, qint64 carbonModifiers) const
{
    for (const auto& [id, combination] : grabs) {
        if (combination == Combination { carbonKeyCode, carbonModifiers }) {
            return id;
        }
    }
    return 0;
}

bool FakeHotKeyBackend::press(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    const quint32 id = idOf(carbonKeyCode, carbonModifiers);
    if (id == 0) {
        return false;
    }
    deliver(id, true);
    deliver(id, false);
    return true;
}

void FakeHotKeyBackend::loseGrab(quint32 id)
{
    // Erased before the signal, so a slot already finds the combination free.
    grabs.erase(id);
    emit registrationLost(id);
}
