#include "Platform/Timers.h"

#include <QTimer>

namespace Platform
{

namespace
{

Timers*& installed()
{
    static Timers* timers = nullptr;
    return timers;
}

// The handle owns its QTimer outright instead of hanging it under the context: dropping a handle then
// never removes a child from an object Qt may be walking the children of at that moment (a widget
// being shown or hidden). The context only limits the work to the context's life.
class QtRepeating final : public Timers::Repeating
{
public:
    QtRepeating(int ms, QObject* context, std::function<void()> work)
    {
        QObject::connect(&m_timer, &QTimer::timeout, context, std::move(work));
        start(ms);
    }

    void start(int ms) override { m_timer.start(ms); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    int intervalMs() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

} // namespace

Timers& Timers::shared()
{
    static Timers real;
    return installed() != nullptr ? *installed() : real;
}

void Timers::setSharedForTesting(Timers* timers)
{
    installed() = timers;
}

void Timers::singleShot(int ms, QObject* context, std::function<void()> work)
{
    QTimer::singleShot(ms, context, std::move(work));
}

std::unique_ptr<Timers::Repeating> Timers::repeating(int ms, QObject* context, std::function<void()> work)
{
    return std::make_unique<QtRepeating>(ms, context, std::move(work));
}

} // namespace Platform
