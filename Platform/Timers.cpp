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

class QtRepeating final : public Timers::Repeating
{
public:
    QtRepeating(int ms, QObject* context, std::function<void()> work)
        : m_timer(new QTimer(context))
    {
        m_timer->setInterval(ms);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, std::move(work));
        m_timer->start();
    }
    ~QtRepeating() override { delete m_timer.data(); }

    void stop() override
    {
        if (m_timer) {
            m_timer->stop();
        }
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }
    int intervalMs() const override { return m_timer ? m_timer->interval() : 0; }

private:
    QPointer<QTimer> m_timer;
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
