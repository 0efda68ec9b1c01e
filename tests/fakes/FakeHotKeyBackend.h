#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

#include <QList>

#include <map>

// A hot-key backend in memory: grabs are kept per id, combinations listed in `takenByOthers` are
// refused as if another program held them, and tests press combinations by hand.
class FakeHotKeyBackend : public Platform::HotKeyBackend
{
    Q_OBJECT
public:
    struct Combination {
        qint64 carbonKeyCode = 0;
        qint64 carbonModifiers = 0;
        bool operator==(const Combination&) const = default;
    };

    bool registerHotKey(quint32 id, const Platform::HotKeyRequest& hotKey) override;
    void unregisterHotKey(quint32 id) override;
    bool isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers) override;

    bool isGrabbed(qint64 carbonKeyCode, qint64 carbonModifiers) const;
    // The id grabbing the combination, or 0.
    quint32 idOf(qint64 carbonKeyCode, qint64 carbonModifiers) const;
    // Delivers a press and then a release to the id grabbing the combination; false when none does.
    bool press(qint64 carbonKeyCode, qint64 carbonModifiers);
    void deliverEvent(quint32 id, bool pressed) { deliver(id, pressed); }
    // The grab is gone, as after a keyboard change another program took the combination.
    void loseGrab(quint32 id);
    // The desktop reports (or, with none, no longer reports) the combination it bound, as the portal does.
    static void report(qint64 carbonKeyCode, qint64 carbonModifiers, const std::optional<QString>& trigger)
    {
        setReportedTrigger(carbonKeyCode, carbonModifiers, trigger);
    }

    std::map<quint32, Combination> grabs;
    QList<Combination> takenByOthers;
    int attempts = 0;
    // The id of every grab asked for, granted or refused, in order.
    QList<quint32> requestedIds;
    // What each of those grabs asked for: combination, name and description.
    QList<Platform::HotKeyRequest> requests;
    // The ids grabbing a combination now, in ascending order.
    QList<quint32> grabbedIds() const;
};
