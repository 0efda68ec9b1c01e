#include "SearchBar/SearchRequestHelper.h"

#include "UserData/UserDefaultsHelper.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace
{

// What one reply has seen so far; the reply's own signals fill it in.
struct ReplyState {
    bool tooLarge = false;
    bool finished = false;
};

} // namespace

SearchRequestHelper::SearchRequestHelper(SearchEndpoint endpoint, std::chrono::milliseconds timeout)
    : m_endpoint(std::move(endpoint))
    , m_timeout(timeout)
{
}

QNetworkAccessManager& SearchRequestHelper::networkAccessManager()
{
    // Made on first use and owned by the application, so it goes before the application does.
    static QPointer<QNetworkAccessManager> manager;
    if (manager == nullptr) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // The key must never follow a redirect to another place.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    return *manager;
}

bool SearchRequestHelper::hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator) {
            return true;
        }
    }
    return false;
}

QByteArray SearchRequestHelper::requestBody(const QString& prompt, const QString& model)
{
    QJsonObject message;
    message.insert(QStringLiteral("role"), QStringLiteral("user"));
    message.insert(QStringLiteral("content"), prompt);
    QJsonObject body;
    body.insert(QStringLiteral("model"), model);
    body.insert(QStringLiteral("messages"), QJsonArray { message });
    body.insert(QStringLiteral("temperature"), 0.3);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

SearchResult SearchRequestHelper::parseReply(const QByteArray& body)
{
    if (body.isEmpty()) {
        return SearchResult::failure(noDataText());
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        return SearchResult::failure(parseError.errorString());
    }
    if (!document.isObject()) {
        return SearchResult::failure(invalidJsonText());
    }
    const QJsonValue choices = document.object().value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty()) {
        return SearchResult::failure(invalidJsonText());
    }
    const QJsonArray list = choices.toArray();
    for (const QJsonValue& choice : list) {
        if (!choice.isObject()) {
            return SearchResult::failure(invalidJsonText());
        }
    }
    const QJsonValue message = list.first().toObject().value(QStringLiteral("message"));
    if (!message.isObject()) {
        return SearchResult::failure(invalidJsonText());
    }
    const QJsonValue content = message.toObject().value(QStringLiteral("content"));
    if (!content.isString()) {
        return SearchResult::failure(invalidJsonText());
    }
    // QString::trimmed strips exactly the space separators, tab, LF, VT, FF, CR, NEL and the line and
    // paragraph separators.
    return SearchResult::success(content.toString().trimmed());
}

void SearchRequestHelper::chatGPTRequest(
    const QString& prompt, const QString& apiKey, Completion completion) const
{
    QNetworkAccessManager& manager = networkAccessManager();
    // Every outcome arrives later on the main thread, never inside this call.
    auto finish = [completion, context = QPointer<QObject>(&manager)](const SearchResult& result) {
        QTimer::singleShot(0, context.data(), [completion, result] { completion(result); });
    };
    if (hasControlCharacters(apiKey)) {
        finish(SearchResult::failure(badKeyText()));
        return;
    }
    const QUrl url = m_endpoint.url();
    if (!url.isValid() || url.host().isEmpty()) {
        finish(SearchResult::failure(QStringLiteral("The API address is not valid.")));
        return;
    }
    const QString model = apiString(UserDefaultsHelper().searchBarModel());

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", QByteArray("Bearer ") + apiKey.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));

    QNetworkReply* reply = manager.post(request, requestBody(prompt, model));
    auto state = std::make_shared<ReplyState>();
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, state](qint64 received, qint64) {
        if (received > kMaxReplyBytes && !state->tooLarge) {
            state->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, state, completion] {
        if (state->finished) {
            return;
        }
        state->finished = true;
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (state->tooLarge) {
            completion(SearchResult::failure(tooLargeText()));
            return;
        }
        // A reply with a status is judged by it, though Qt also reports 4xx and 5xx as network errors.
        if (status.isValid() && status.toInt() != 200) {
            completion(SearchResult::failure(statusText(status.toInt())));
            return;
        }
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            // Nothing else cancels a request: the transfer time-out ran out.
            completion(SearchResult::failure(timedOutText()));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            completion(SearchResult::failure(reply->errorString()));
            return;
        }
        if (reply->bytesAvailable() > kMaxReplyBytes) {
            completion(SearchResult::failure(tooLargeText()));
            return;
        }
        completion(parseReply(reply->readAll()));
    });
}
