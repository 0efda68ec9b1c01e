// The network module: every use of Qt Network lives here, loaded by the program the first time it
// sends a request (see HttpModule).
#include "Platform/HttpApi.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace
{

class HttpModuleImpl final : public HttpApi::Module
{
public:
    int version() const override { return HttpApi::kVersion; }

    void send(const HttpApi::Request& request, QObject* context,
        std::function<void(const HttpApi::Reply&)> done) override
    {
        if (context == nullptr || !done) {
            return;
        }
        QNetworkRequest wire(request.url);
        for (const auto& [name, value] : request.headers) {
            wire.setRawHeader(name, value);
        }
        // A redirect is an answer of its own; a request carrying a key must never follow one.
        wire.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        wire.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        wire.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        if (request.idleTimeoutMs > 0) {
            wire.setTransferTimeout(request.idleTimeoutMs);
        }
        QNetworkReply* reply = nullptr;
        if (request.method == "HEAD") {
            reply = manager().head(wire);
        } else if (request.method == "GET") {
            reply = manager().get(wire);
        } else {
            reply = manager().sendCustomRequest(wire, request.method, request.body);
        }

        struct State {
            bool delivered = false;
            bool timedOut = false;
            bool tooLarge = false;
        };
        auto state = std::make_shared<State>();
        QPointer<QObject> guard(context);
        auto deliver = [state, guard, done](const HttpApi::Reply& answer) {
            if (state->delivered) {
                return;
            }
            state->delivered = true;
            if (guard) {
                done(answer);
            }
        };
        if (request.totalTimeoutMs > 0) {
            auto* timer = new QTimer(reply);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, reply, [reply, state] {
                state->timedOut = true;
                reply->abort();
            });
            timer->start(request.totalTimeoutMs);
        }
        const bool headersOnly = request.maxBodyBytes < 0;
        const qint64 maxBody = request.maxBodyBytes;
        if (headersOnly) {
            // The status is known as soon as the headers are in; no body is read.
            QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, deliver] {
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                if (status.isValid()) {
                    HttpApi::Reply answer;
                    answer.outcome = HttpApi::Reply::Outcome::answered;
                    answer.status = status.toInt();
                    deliver(answer);
                    // Never aborted from inside its own signal: an error status is followed, in the
                    // same turn, by the reply's own error path, and an abort before it would drive
                    // that path twice.
                    QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
                }
            });
        } else {
            QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, state, maxBody](qint64 received, qint64) {
                    if (received > maxBody && !state->tooLarge) {
                        state->tooLarge = true;
                        reply->abort();
                    }
                });
        }
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [reply, state, deliver, headersOnly, maxBody] {
                reply->deleteLater();
                HttpApi::Reply answer;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                answer.status = status.isValid() ? status.toInt() : 0;
                answer.totalTimeoutPassed = state->timedOut;
                if (state->tooLarge || (!headersOnly && reply->bytesAvailable() > maxBody)) {
                    answer.outcome = HttpApi::Reply::Outcome::tooLarge;
                } else if (state->timedOut || reply->error() == QNetworkReply::OperationCanceledError) {
                    // Nothing else cancels a transfer here: a time-out ran out.
                    answer.outcome = HttpApi::Reply::Outcome::timedOut;
                } else if (reply->error() != QNetworkReply::NoError) {
                    answer.outcome = HttpApi::Reply::Outcome::failed;
                    answer.errorString = reply->errorString();
                } else {
                    answer.outcome = HttpApi::Reply::Outcome::answered;
                }
                // An aborted reply (a deadline ran out) is closed: there is nothing left to read in it.
                if (!headersOnly && answer.outcome != HttpApi::Reply::Outcome::tooLarge && reply->isOpen()) {
                    answer.body = reply->readAll();
                }
                deliver(answer);
            });
        QObject::connect(context, &QObject::destroyed, reply, [reply] { reply->abort(); });
    }

private:
    QNetworkAccessManager& manager()
    {
        // Owned by the application, so it goes before the application does.
        if (m_manager == nullptr) {
            m_manager = new QNetworkAccessManager(QCoreApplication::instance());
        }
        return *m_manager;
    }

    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpApi::Module* tolvane_http_module()
{
    static HttpModuleImpl module;
    return &module;
}
