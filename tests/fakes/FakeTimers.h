#pragma once

#include "Platform/Timers.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

// Timers on a virtual clock: nothing runs until advance() moves the clock past a callback's time.
// The same clock is the wall clock (Platform::Clock) meanwhile: it stands still but for advance(),
// and a callback sees the time it fell due at. Installs itself as the shared timers and pins the
// wall clock for its lifetime.
class FakeTimers : public Platform::Timers
{
public:
    FakeTimers();
    ~FakeTimers() override;

    void singleShot(int ms, QObject* context, std::function<void()> work) override;
    std::unique_ptr<Repeating> repeating(int ms, QObject* context, std::function<void()> work) override;

    // Moves the clock on by `ms`, running everything that falls due, in time order.
    void advance(qint64 ms);
    qint64 now() const { return m_now; }
    // Repeating timers that are still running.
    int activeRepeatingCount() const;

    struct Entry {
        qint64 due;
        qint64 interval; // 0 for a single shot
        QPointer<QObject> context;
        std::function<void()> work;
        std::shared_ptr<bool> active;
        quint64 order;
    };

private:
    class FakeRepeating;

    // Moves both clocks to `ms` on the virtual clock.
    void moveTo(qint64 ms);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Entry> m_entries;
    qint64 m_now = 0;
    quint64 m_order = 0;
};
