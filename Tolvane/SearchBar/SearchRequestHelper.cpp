/*
 * Turns a prompt into one HTTP POST and its reply into a SearchResult. chatGPTRequest() refuses a
 * bad key or address before anything is sent, builds the JSON with requestBody(), and hands the
 * request to HttpModule with both time limits and a size limit. The reply callback sorts out
 * failures in a fixed order, and only a reply that passes all of those checks reaches
 * parseReply(). The callbacks capture the completion and not this object, so the helper may be
 * destroyed while a request is under way.
 */
#include "SearchBar/SearchRequestHelper.h"

#include "Platform/HttpModule.h"
#include "UserData/UserDefaultsHelper.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QPointer>
#include <QTimer>

#include <memory>

SearchRequestHelper::SearchRequestHelper(
    SearchEndpoint endpoint, std::chrono::milliseconds timeout, std::chrono::milliseconds deadline)
    : m_endpoint(std::move(endpoint))
    , m_timeout(timeout)
    , m_deadline(deadline)
{
}

bool SearchRequestHelper::hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        // Unicode puts the line and paragraph separators in categories of their own, not among the
        // control characters, so they need their own tests.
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
    // The conversation is a single user message: earlier prompts and answers are not sent along.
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
    // Malformed JSON reports the parser's own message; well-formed JSON of the wrong shape gives
    // invalidJsonText() in the checks below.
    if (parseError.error != QJsonParseError::NoError) {
        return SearchResult::failure(parseError.errorString());
    }
    if (!document.isObject()) {
        return SearchResult::failure(invalidJsonText());
    }
    const QJsonValue choices = document.object().value(QStringLiteral("choices"));
    // The check for an empty array is what makes list.first() valid further down.
    if (!choices.isArray() || choices.toArray().isEmpty()) {
        return SearchResult::failure(invalidJsonText());
    }
    const QJsonArray list = choices.toArray();
    // One choice that is not an object fails the whole reply, even though only the first choice is
    // read.
    for (const QJsonValue& choice : list) {
        if (!choice.isObject()) {
            return SearchResult::failure(invalidJsonText());
        }
    }
    // A missing member comes back as an undefined value, which fails the type test, so absent and
    // wrongly typed members end the same way.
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
    QObject* context = QCoreApplication::instance();
    // Every outcome arrives later on the main thread, never inside this call.
    auto finish = [completion, context = QPointer<QObject>(context)](const SearchResult& result) {
        // The result is captured by value because the reference is no longer valid when the timer
        // fires. The completion is posted even for failures found at once, so callers see one
        // order of events.
        QTimer::singleShot(0, context.data(), [completion, result] { completion(result); });
    };
    // This must come before the header is built: a line break inside the key would end the
    // Authorization line and start another.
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

    HttpApi::Request request;
    request.method = QByteArrayLiteral("POST");
    request.url = url;
    request.headers = { { QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json") },
        { QByteArrayLiteral("Authorization"), QByteArray("Bearer ") + apiKey.toUtf8() } };
    request.body = requestBody(prompt, model);
    // The transport takes int milliseconds: the defaults become 60000 here and 120000 for the
    // deadline. An int holds a little over 24 days, so longer limits would not fit.
    request.idleTimeoutMs = static_cast<int>(m_timeout.count());
    // The idle time-out only limits the silence between two pieces of the answer: a server that sends
    // a byte now and then would keep the panel waiting for ever without a deadline for the whole.
    request.totalTimeoutMs = static_cast<int>(m_deadline.count());
    request.maxBodyBytes = kMaxReplyBytes;
    // The callback captures no member, only its own copy of the completion.
    HttpModule::send(request, context, [completion](const HttpApi::Reply& reply) {
        using Outcome = HttpApi::Reply::Outcome;
        // Size comes first: a reply that was cut off is reported as too large whatever its status,
        // and its partial body is never parsed.
        if (reply.outcome == Outcome::tooLarge) {
            completion(SearchResult::failure(tooLargeText()));
            return;
        }
        // Tested ahead of the status, so an answer still trickling in at the deadline counts as
        // timed out even if it began with a 200.
        if (reply.totalTimeoutPassed) {
            completion(SearchResult::failure(timedOutText()));
            return;
        }
        // A reply with a status is judged by it, though the network layer also reports 4xx and 5xx as
        // errors.
        if (reply.status != 0 && reply.status != 200) {
            // For example, a 401 gives "HTTP Status Code: 401"; its body is not shown. Status 0
            // skips this branch and is judged by the outcome below.
            completion(SearchResult::failure(statusText(reply.status)));
            return;
        }
        if (reply.outcome == Outcome::timedOut) {
            completion(SearchResult::failure(timedOutText()));
            return;
        }
        // This catches what is left, such as a failed connection with status 0, or a 200 whose
        // transfer broke off.
        if (reply.outcome != Outcome::answered) {
            completion(SearchResult::failure(reply.errorString));
            return;
        }
        completion(parseReply(reply.body));
    });
}
