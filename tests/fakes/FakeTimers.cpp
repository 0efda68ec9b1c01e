/*
 * Runs timers on a simulated clock that moves only in advance(), which fires due entries one by
 * one and carries the wall clock along. Single shots and repeating timers share one list, where an
 * interval of 0 marks a single shot. A handle and its entry share an active flag, so stopping only
 * clears the flag and advance() removes the entry later.
 */
#include "fakes/FakeTimers.h"

#include "Platform/Clock.h"

#include <algorithm>

namespace
{

} // namespace

// Each start puts a fresh entry on the clock and retires the one before; a handle that outlives its
// fake clock only ever stops.
class FakeTimers::FakeRepeating final : public Platform::Timers::Repeating
{
public:
    FakeRepeating(FakeTimers* owner, QObject* context, std::function<void()> work)
        : m_owner(owner)
        , m_alive(owner->m_alive)
        , m_context(context)
        , m_work(std::move(work))
        , m_active(std::make_shared<bool>(false))
    {
    }
    ~FakeRepeating() override { *m_active = false; }
    void start(int ms) override
    {
        *m_active = false;
        m_ms = ms;
        // A new flag instead of setting the old one again, which would revive the retired entry
        // still in the list.
        m_active = std::make_shared<bool>(true);
        // Once this has expired, m_owner must not be touched.
        if (m_alive.expired()) {
            *m_active = false;
            return;
        }
        // start(0) is due at once and then every 1 ms; an interval of 0 would turn it into a
        // single shot.
        m_owner->m_entries.push_back(
            { m_owner->m_now + ms, std::max(ms, 1), m_context, m_work, m_active, m_owner->m_order++ });
    }
    void stop() override { *m_active = false; }
    bool isActive() const override { return *m_active; }
    int intervalMs() const override { return m_ms; }

private:
    FakeTimers* m_owner;
    std::weak_ptr<bool> m_alive;
    QPointer<QObject> m_context;
    std::function<void()> m_work;
    std::shared_ptr<bool> m_active;
    int m_ms = 0;
};

FakeTimers::FakeTimers()
{
    Platform::Timers::setSharedForTesting(this);
    // The wall clock starts where it stands and from now on moves only with advance().
    Platform::Clock::setNowForTesting(Platform::Clock::now());
}

FakeTimers::~FakeTimers()
{
    Platform::Timers::setSharedForTesting(nullptr);
    Platform::Clock::setNowForTesting(std::nullopt);
}

void FakeTimers::moveTo(qint64 ms)
{
    // From whatever the wall clock says, so a time a test pinned in between moves on from there.
    Platform::Clock::setNowForTesting(Platform::Clock::now().addMSecs(ms - m_now));
    m_now = ms;
}

void FakeTimers::singleShot(int ms, QObject* context, std::function<void()> work)
{
    m_entries.push_back({ m_now + ms, 0, context, std::move(work), std::make_shared<bool>(true), m_order++ });
}

std::unique_ptr<Platform::Timers::Repeating> FakeTimers::repeating(
    int ms, QObject* context, std::function<void()> work)
{
    auto timer = std::make_unique<FakeRepeating>(this, context, std::move(work));
    timer->start(ms);
    return timer;
}

void FakeTimers::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    while (true) {
        // Repeated every round, because the work just run may have stopped timers or destroyed
        // contexts.
        std::erase_if(m_entries, [](const Entry& e) { return !*e.active || e.context.isNull(); });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            // Entries due at the same time run in the order they were started.
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_entries.end() || next->due > end) {
            break;
        }
        // With a 10 ms timer started at 0, advance(25) runs it at 10 and 20, then leaves the clock
        // at 25 with the next run due at 30.
        moveTo(next->due);
        // The work is copied and the entry updated before the call, because the work may start
        // timers and so change the list; `next` is not used afterwards.
        std::function<void()> work = next->work;
        if (next->interval > 0) {
            next->due += next->interval;
        } else {
            *next->active = false;
        }
        work();
    }
    moveTo(end);
}

int FakeTimers::activeRepeatingCount() const
{
    // Stopped entries stay in the list until the next advance(), so they are filtered out here as
    // well.
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
        [](const Entry& e) { return e.interval > 0 && *e.active && !e.context.isNull(); }));
}
