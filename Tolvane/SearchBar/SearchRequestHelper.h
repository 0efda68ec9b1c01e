#pragma once

#include "SearchBar/SearchEndpoint.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The outcome of one prompt: the answer text, or the text of what went wrong.
struct SearchResult {
    std::optional<QString> answer;
    QString error;

    static SearchResult success(const QString& text) { return { text, {} }; }
    static SearchResult failure(const QString& text) { return { std::nullopt, text }; }
    bool isSuccess() const { return answer.has_value(); }
};

// Sends one prompt to the chat-completions endpoint and reports the answer or the failure.
//
// The key goes only into the Authorization header of a request to the endpoint (see SearchEndpoint),
// never with a redirect: a 3xx reply is a failure like any other status but 200. Replies larger
// than `kMaxReplyBytes` are cut off and reported. The completion always runs exactly once, later, on
// the main thread; it must not assume that whoever sent the request still exists.
class SearchRequestHelper
{
public:
    using Completion = std::function<void(const SearchResult&)>;

    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultTimeout = std::chrono::seconds(60);
    static constexpr std::chrono::milliseconds kDefaultDeadline = std::chrono::minutes(2);

    // The failure texts of the request's own checks.
    static QString noDataText() { return QStringLiteral("No data received"); }
    static QString invalidJsonText() { return QStringLiteral("Invalid JSON"); }
    static QString statusText(int status) { return QStringLiteral("HTTP Status Code: %1").arg(status); }
    static QString timedOutText() { return QStringLiteral("The request timed out."); }
    static QString tooLargeText() { return QStringLiteral("The reply is larger than 8 MB."); }
    static QString badKeyText()
    {
        return QStringLiteral("The API key contains a line break or another control character.");
    }

    // `timeout` is how long the transfer may go without any data before it is given up; `deadline` how
    // long the whole answer may take, however steadily it trickles in.
    explicit SearchRequestHelper(SearchEndpoint endpoint = SearchEndpoint::configured(),
        std::chrono::milliseconds timeout = kDefaultTimeout,
        std::chrono::milliseconds deadline = kDefaultDeadline);

    // Reads the model setting now, sends the prompt unchanged with `apiKey`, and returns at once.
    void chatGPTRequest(const QString& prompt, const QString& apiKey, Completion completion) const;

    // The body sent for a prompt with a model identifier: compact JSON.
    static QByteArray requestBody(const QString& prompt, const QString& model);
    // The answer in a 200 reply's body, or the failure it stands for.
    static SearchResult parseReply(const QByteArray& body);
    // True for text that holds a control character (a pasted line break, say), which can never be
    // part of a key and must not reach a header.
    static bool hasControlCharacters(const QString& text);

private:
    SearchEndpoint m_endpoint;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_deadline;
};
