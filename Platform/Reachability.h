#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace Platform
{

// Tells whether an address answers as a web site: a HEAD request answered with any 2xx or 3xx status.
// A site that refuses HEAD (401, 403, 405) is asked again with GET, whose 2xx, 3xx, 401 or 403 answer
// counts too (the site exists and may want a login); 404, 5xx and no answer do not.
//
// The completion runs on the main thread, at most once, and never after `context` is destroyed: a page
// that went away while its check was under way simply never hears the answer. While the context lives
// it hears exactly one answer: false for an address that is not http or https with a host, a transport
// failure or no answer within the time-out.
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

// The real check, over the network module (loaded by the first check). Redirects are not followed: a redirect
// already shows that the site answers.
class NetworkReachability : public Reachability
{
public:
    static constexpr int kDefaultTimeoutMs = 60'000;

    explicit NetworkReachability(int timeoutMs = kDefaultTimeoutMs);
    ~NetworkReachability() override;

    void isReachable(const QUrl& url, QObject* context, Completion completion) override;

    enum class Verdict { reachable, unreachable, askWithGet };
    static Verdict verdictFor(int status, bool afterGet);

private:
    void ask(
        const QUrl& url, QObject* context, bool withGet, std::shared_ptr<std::function<void(bool)>> finish);
    int m_timeoutMs;
};

} // namespace Platform
