#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace Platform
{

// Delayed and repeating work on the main thread. Every callback is tied to a context object and never
// runs once that object is gone. Tests install a fake that advances a virtual clock.
class Timers
{
public:
    // A repeating timer, running from its creation; it stops when this handle is destroyed or stop() is
    // called, and start() runs it again (its first tick one interval later). Meant to be kept for its
    // owner's life and started and stopped, rather than dropped and made again.
    class Repeating
    {
    public:
        virtual ~Repeating() = default;
        virtual void start(int ms) = 0;
        virtual void stop() = 0;
        virtual bool isActive() const = 0;
        virtual int intervalMs() const = 0;
    };

    virtual ~Timers() = default;

    static Timers& shared();
    // Null puts the real timers back.
    static void setSharedForTesting(Timers* timers);

    virtual void singleShot(int ms, QObject* context, std::function<void()> work);
    virtual std::unique_ptr<Repeating> repeating(int ms, QObject* context, std::function<void()> work);
};

} // namespace Platform
