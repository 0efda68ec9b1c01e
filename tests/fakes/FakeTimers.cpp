#include "fakes/FakeTimers.h"

#include <algorithm>

namespace
{

class FakeRepeating final : public Platform::Timers::Repeating
{
public:
    FakeRepeating(std::shared_ptr<bool> active, int ms)
        : m_active(std::move(active))
        , m_ms(ms)
    {
    }
    ~FakeRepeating() override { *m_active = false; }
    void stop() override { *m_active = false; }
    bool isActive() const override { return *m_active; }
    int intervalMs() const override { return m_ms; }

private:
    std::shared_ptr<bool> m_active;
    int m_ms;
};

} // namespace

FakeTimers::FakeTimers()
{
    Platform::Timers::setSharedForTesting(this);
}

FakeTimers::~FakeTimers()
{
    Platform::Timers::setSharedForTesting(nullptr);
}

void FakeTimers::singleShot(int ms, QObject* context, std::function<void()> work)
{
    m_entries.push_back({ m_now + ms, 0, context, std::move(work), std::make_shared<bool>(true), m_order++ });
}

std::unique_ptr<Platform::Timers::Repeating> FakeTimers::repeating(
    int ms, QObject* context, std::function<void()> work)
{
    auto active = std::make_shared<bool>(true);
    m_entries.push_back({ m_now + ms, std::max(ms, 1), context, std::move(work), active, m_order++ });
    return std::make_unique<FakeRepeating>(active, ms);
}

void FakeTimers::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    while (true) {
        std::erase_if(m_entries, [](const Entry& e) { return !*e.active || e.context.isNull(); });
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == m_entries.end() || next->due > end) {
            break;
        }
        m_now = next->due;
        std::function<void()> work = next->work;
        if (next->interval > 0) {
            next->due += next->interval;
        } else {
            *next->active = false;
        }
        work();
    }
    m_now = end;
}

int FakeTimers::activeRepeatingCount() const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
        [](const Entry& e) { return e.interval > 0 && *e.active && !e.context.isNull(); }));
}
