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

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(m_timeoutMs);
    QNetworkReply* reply = manager().head(request);

    // One flag shared by the three ways a check can end (answer, time-out, context gone), so the
    // completion can never run twice.
    auto finished = std::make_shared<bool>(false);
    QPointer<QObject> guard(context);
    auto finish = [finished, guard, completion = std::move(completion)](bool reachable) {
        if (*finished) {
            return;
        }
        *finished = true;
        if (guard) {
            completion(reachable);
        }
    };

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, finish] {
        finish(false);
        reply->abort();
    });
    timer->start(m_timeoutMs);

    QObject::connect(reply, &QNetworkReply::finished, context, [reply, finish] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        finish(reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() == 200);
    });
    // The reply cleans itself up whether or not anyone is still listening.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
}

} // namespace Platform
