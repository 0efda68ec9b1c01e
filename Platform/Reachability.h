#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace Platform
{

// Tells whether an address answers a HEAD request with HTTP status 200.
//
// The completion runs on the main thread, at most once, and never after `context` is destroyed: a page
// that went away while its check was under way simply never hears the answer. While the context lives
// it hears exactly one answer: true for status 200, false for any other status, a transport failure, an
// address that is not http or https, or no answer within the time-out.
class Reachability
{
public:
    using Completion = std::function<void(bool reachable)>;

    virtual ~Reachability() = default;

    virtual void isReachable(const QUrl& url, QObject* context, Completion completion) = 0;

    // The process-wide checker (the real network one unless a test installed another).
    static Reachability& shared();
    static void setSharedForTesting(Reachability* reachability);
};

// The real check over QNetworkAccessManager. Redirects are followed as a browser would, so an address
// that redirects to a page answering 200 counts as reachable.
class NetworkReachability : public Reachability
{
public:
    static constexpr int kDefaultTimeoutMs = 60'000;

    explicit NetworkReachability(int timeoutMs = kDefaultTimeoutMs);
    ~NetworkReachability() override;

    void isReachable(const QUrl& url, QObject* context, Completion completion) override;

private:
    QNetworkAccessManager& manager();

    int m_timeoutMs;
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace Platform
