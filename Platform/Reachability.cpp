#include "Platform/Reachability.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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

NetworkReachability::~NetworkReachability()
{
    delete m_manager;
}

QNetworkAccessManager& NetworkReachability::manager()
{
    // Made on first use so that merely having a checker costs nothing at start-up.
    if (m_manager == nullptr) {
        m_manager = new QNetworkAccessManager();
    }
    return *m_manager;
}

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
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    // A redirect is itself an answer: the site exists.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = withGet ? manager().get(request) : manager().head(request);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, finish] {
        (*finish)(false);
        reply->abort();
    });
    timer->start(m_timeoutMs);

    // The status is known as soon as the headers are in; the body of a GET is never read.
    auto decided = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto decide = [this, reply, url, withGet, finish, decided, guard] {
        if (*decided) {
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid()) {
            if (reply->isFinished()) {
                *decided = true;
                (*finish)(false);
            }
            return;
        }
        *decided = true;
        const Verdict verdict = verdictFor(status.toInt(), withGet);
        if (verdict == Verdict::askWithGet && guard) {
            ask(url, guard, true, finish);
        } else {
            (*finish)(verdict == Verdict::reachable);
        }
        // Never aborted from inside its own signal: an error status is followed, in the same turn, by
        // the reply's own error path, and an abort before it would drive that path twice.
        if (!reply->isFinished()) {
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, context, decide);
    QObject::connect(reply, &QNetworkReply::finished, context, decide);
    // The reply cleans itself up whether or not anyone is still listening.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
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
