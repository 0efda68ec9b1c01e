#include "Platform/Reachability.h"

#include "Platform/HttpModule.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace Platform
{

namespace
{

Reachability* g_sharedOverride = nullptr;

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

Reachability& Reachability::shared()
{
    if (g_sharedOverride != nullptr) {
        return *g_sharedOverride;
    }
    static NetworkReachability real;
    return real;
}

void Reachability::setSharedForTesting(Reachability* reachability)
{
    g_sharedOverride = reachability;
}

NetworkReachability::NetworkReachability(int timeoutMs)
    : m_timeoutMs(timeoutMs)
{
}

NetworkReachability::~NetworkReachability() = default;

void NetworkReachability::isReachable(const QUrl& url, QObject* context, Completion completion)
{
    if (context == nullptr || !completion) {
        return;
    }
    if (!isWebScheme(url)) {
        // Still answered asynchronously, like every other outcome, so callers see one behaviour.
        QTimer::singleShot(0, context, [completion = std::move(completion)] { completion(false); });
        return;
    }

    // One flag shared by every way a check can end (answer, time-out, context gone), so the
    // completion can never run twice.
    auto finished = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto finish = std::make_shared<std::function<void(bool)>>(
        [finished, guard, completion = std::move(completion)](bool reachable) {
            if (*finished) {
                return;
            }
            *finished = true;
            if (guard) {
                completion(reachable);
            }
        });
    ask(url, context, false, finish);
}

void NetworkReachability::ask(
    const QUrl& url, QObject* context, bool withGet, std::shared_ptr<std::function<void(bool)>> finish)
{
    // The status is known as soon as the headers are in; the body of a GET is never read. A redirect
    // is itself an answer: the site exists.
    HttpApi::Request request;
    request.method = withGet ? QByteArrayLiteral("GET") : QByteArrayLiteral("HEAD");
    request.url = url;
    request.idleTimeoutMs = m_timeoutMs;
    request.totalTimeoutMs = m_timeoutMs;
    QPointer<QObject> guard(context);
    HttpModule::send(request, context, [this, url, withGet, finish, guard](const HttpApi::Reply& reply) {
        if (reply.status == 0) {
            (*finish)(false);
            return;
        }
        const Verdict verdict = verdictFor(reply.status, withGet);
        if (verdict == Verdict::askWithGet && guard) {
            ask(url, guard, true, finish);
        } else {
            (*finish)(verdict == Verdict::reachable);
        }
    });
}

NetworkReachability::Verdict NetworkReachability::verdictFor(int status, bool afterGet)
{
    if (status >= 200 && status < 400) {
        return Verdict::reachable;
    }
    if (!afterGet && (status == 401 || status == 403 || status == 405)) {
        // Many sites refuse HEAD or want a login for it; their GET answer decides.
        return Verdict::askWithGet;
    }
    if (afterGet && (status == 401 || status == 403)) {
        // The site is there and wants a login.
        return Verdict::reachable;
    }
    return Verdict::unreachable;
}

} // namespace Platform
