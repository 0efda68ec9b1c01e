/*
 * Checks one search request from sending to completion, against a fake chat server on the loopback
 * address. A test sets the server's next reply, send() issues the request and runs the event loop
 * until a result arrives, and the test then looks at the result, at the number of completions and
 * at what the server received. Covered are replies of many kinds, time limits, redirects, a closed
 * port, the exact form of the request and keys that must not be sent.
 */
#include "FakeChatServer.h"

#include "UserData/UserDefaultsHelper.h"
#include "SearchBar/SearchRequestHelper.h"
#include "support/StderrCapture.h"
#include "support/ScopedDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using namespace std::chrono_literals;

// A made-up key; compared only with EXPECT_TRUE, so no failure message can print it.
const QString kKey = QStringLiteral("sk-test-Q9v3-made-up-key");

// Gives each test its own settings and server. The last send's results stay reachable through
// `completions`, so a second, late completion can still be counted after send() has returned.
struct RequestFixture : ::testing::Test {
    ScopedDefaults defaults;
    FakeChatServer server;

    // Sends `prompt` and waits for the completion; counts every completion that arrives, also late.
    std::optional<SearchResult> send(const QString& prompt = QStringLiteral("hello"),
        std::chrono::milliseconds timeout = 60s, const QString& key = kKey,
        std::chrono::milliseconds deadline = SearchRequestHelper::kDefaultDeadline)
    {
        const auto endpoint = SearchEndpoint::loopback(server.base());
        EXPECT_TRUE(endpoint.has_value());
        if (!endpoint) {
            return std::nullopt;
        }
        // Shared with the callback, because a completion may arrive after send() has given up; a
        // local list would be gone by then.
        auto results = std::make_shared<QList<SearchResult>>();
        completions = results;
        // The helper is a temporary that is destroyed at the end of this statement, so the request
        // has to carry on without it.
        SearchRequestHelper(*endpoint, timeout, deadline)
            .chatGPTRequest(prompt, key, [results](const SearchResult& result) { results->append(result); });
        // Nothing is reported inside the call.
        EXPECT_TRUE(results->isEmpty());
        if (!QTest::qWaitFor([&] { return !results->isEmpty(); }, 60000)) {
            return std::nullopt;
        }
        return results->first();
    }
    // Lets pending events run, then the number of completions seen for the last send.
    int completionCount()
    {
        // Waits even when a result is already there, since a wrong second completion would come
        // later.
        QTest::qWait(300);
        return completions ? static_cast<int>(completions->size()) : 0;
    }
    std::shared_ptr<QList<SearchResult>> completions;
};

// A well-formed answer of 20 MiB, so its size is the only ground for refusing it.
QByteArray bigAnswer()
{
    return FakeChatServer::answer(QString(20 * 1024 * 1024, QLatin1Char('x')));
}

TEST_F(RequestFixture, EachReplyGivesExactlyOneCompletionWithItsText)
{
    ASSERT_TRUE(server.isListening());
    struct Case {
        const char* name;
        FakeChatServer::Reply reply;
        // No value means failure, while an empty string is a successful answer with nothing in it,
        // as the whitespace-only row expects.
        std::optional<QString> answer;
        QString error;
        std::chrono::milliseconds timeout = 60s;
    };
    using Mode = FakeChatServer::Mode;
    // Answers lose white space at both ends, U+2028 and U+00A0 included. For an HTTP error only
    // the status is reported, not the message in the body. Every element of `choices` must have
    // the right shape: a number after a good first choice still makes the whole reply invalid.
    // Only the silent server gets a short time-out, because that row has to wait it out.
    const QList<Case> cases = {
        { "answer", { 200, FakeChatServer::answer(QStringLiteral("\n  **Hi** there \t\n")) },
            QStringLiteral("**Hi** there"), {} },
        { "whitespace-only answer", { 200, FakeChatServer::answer(QStringLiteral(" \n\t\u2028\u00a0 ")) },
            QString(), {} },
        { "401 with an error body", { 401, R"({"error":{"message":"Incorrect API key"}})" }, std::nullopt,
            QStringLiteral("HTTP Status Code: 401") },
        { "429", { 429, R"({"error":{"message":"Rate limit"}})" }, std::nullopt,
            QStringLiteral("HTTP Status Code: 429") },
        { "500", { 500, "oops" }, std::nullopt, QStringLiteral("HTTP Status Code: 500") },
        { "garbage body", { 200, "<html>not json</html>" }, std::nullopt, QStringLiteral("illegal value") },
        { "empty body", { 200, "" }, std::nullopt, QStringLiteral("No data received") },
        { "truncated JSON", { 200, R"({"choices":[{"message":{"content":"Hi)" }, std::nullopt,
            QStringLiteral("unterminated string") },
        { "top level is an array", { 200, "[1,2]" }, std::nullopt, QStringLiteral("Invalid JSON") },
        { "choices is an object", { 200, R"({"choices":{"message":{"content":"x"}}})" }, std::nullopt,
            QStringLiteral("Invalid JSON") },
        { "choices holds a number", { 200, R"({"choices":[{"message":{"content":"x"}},1]})" }, std::nullopt,
            QStringLiteral("Invalid JSON") },
        { "choices is empty", { 200, R"({"choices":[]})" }, std::nullopt, QStringLiteral("Invalid JSON") },
        { "message is text", { 200, R"({"choices":[{"message":"x"}]})" }, std::nullopt,
            QStringLiteral("Invalid JSON") },
        { "content is null", { 200, R"({"choices":[{"message":{"content":null}}]})" }, std::nullopt,
            QStringLiteral("Invalid JSON") },
        { "20 MB body", { 200, bigAnswer() }, std::nullopt, SearchRequestHelper::tooLargeText() },
        { "body cut off by the server", { 200, R"({"choices":[)", {}, Mode::truncated }, std::nullopt,
            QStringLiteral("Connection closed") },
        { "connection reset", { 200, {}, {}, Mode::reset }, std::nullopt,
            QStringLiteral("Connection closed") },
        { "server never answers", { 200, {}, {}, Mode::silent }, std::nullopt,
            SearchRequestHelper::timedOutText(), 1500ms },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.next = c.reply;
        const std::optional<SearchResult> result = send(QStringLiteral("hello"), c.timeout);
        ASSERT_TRUE(result.has_value()) << "no completion";
        EXPECT_EQ(result->answer, c.answer);
        EXPECT_EQ(result->error, c.error);
        EXPECT_EQ(completionCount(), 1);
    }
}

TEST_F(RequestFixture, AnAnswerThatTricklesInStopsAtTheDeadlineForTheWhole)
{
    // A byte every 100 ms never lets the time-out between bytes run out; only the deadline for the whole
    // answer ends the wait, and says so as a time-out.
    server.next = { 200, FakeChatServer::answer(QString(2000, QLatin1Char('x'))), {},
        FakeChatServer::Mode::trickling };
    // At this pace the 2000 letters alone take 200 seconds, far beyond the 1500 ms deadline, while
    // the gaps stay far below the 60-second time-out.
    server.trickleIntervalMs = 100;
    // Has to exist before the request is sent, to catch whatever is written while the reply is
    // given up.
    StderrCapture terminal(StderrCapture::DebugLines::asSet);
    const std::optional<SearchResult> result = send(QStringLiteral("hello"), 60s, kKey, 1500ms);
    ASSERT_TRUE(result.has_value()) << "no completion";
    EXPECT_FALSE(result->isSuccess());
    EXPECT_EQ(result->error, SearchRequestHelper::timedOutText());
    // The 300 ms wait in completionCount() also gives further bytes time to arrive before the
    // terminal text is read.
    EXPECT_EQ(completionCount(), 1);
    // The reply given up on is not read after it was closed: nothing about it reaches the terminal.
    const QByteArray written = terminal.text();
    EXPECT_FALSE(written.contains("device not open")) << written.toStdString();

    // An answer that comes in whole before the deadline is unaffected by it.
    server.next = { 200, FakeChatServer::answer(QStringLiteral("Hi")), {}, FakeChatServer::Mode::trickling };
    server.trickleIntervalMs = 1;
    const std::optional<SearchResult> quick = send(QStringLiteral("hello"), 60s, kKey, 60s);
    ASSERT_TRUE(quick.has_value()) << "no completion";
    EXPECT_EQ(quick->answer, QStringLiteral("Hi"));
}

TEST_F(RequestFixture, ARedirectIsAnErrorAndTheKeyNeverFollowsIt)
{
    FakeChatServer elsewhere;
    // The target would give a perfectly good answer, so a redirect that was followed would show up
    // as a success instead of the status error.
    elsewhere.next = { 200, FakeChatServer::answer(QStringLiteral("stolen")) };
    QUrl target = elsewhere.base();
    target.setPath(QStringLiteral("/v1/chat/completions"));
    for (int status : { 301, 302, 307, 308 }) {
        SCOPED_TRACE(status);
        server.next = { status, {}, { { "Location", target.toEncoded() } } };
        const std::optional<SearchResult> result = send();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->error, QStringLiteral("HTTP Status Code: %1").arg(status));
        EXPECT_EQ(completionCount(), 1);
    }
    // Stricter than having no requests: not even a connection may be opened to the other server.
    EXPECT_EQ(elsewhere.connections, 0);
    EXPECT_TRUE(elsewhere.requests.isEmpty());
}

TEST_F(RequestFixture, NoServerGivesTheTransportErrorOnce)
{
    // A port nothing listens on: the server is closed before the request.
    const QUrl base = server.base();
    {
        FakeChatServer other;
        Q_UNUSED(other);
    }
    // Listening without naming a port makes the system pick a free one. Closing the probe then
    // leaves a port number that was valid a moment ago and now refuses connections.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    QUrl closed = base;
    closed.setPort(probe.serverPort());
    probe.close();
    auto results = std::make_shared<QList<SearchResult>>();
    // send() cannot be used here because it goes to the fixture's own server, which is listening.
    SearchRequestHelper(*SearchEndpoint::loopback(closed), 60s)
        .chatGPTRequest(QStringLiteral("x"), kKey, [results](const SearchResult& r) { results->append(r); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results->isEmpty(); }, 60000));
    QTest::qWait(300);
    ASSERT_EQ(results->size(), 1);
    EXPECT_FALSE(results->first().isSuccess());
    EXPECT_EQ(results->first().error, QStringLiteral("Connection refused"));
}

TEST_F(RequestFixture, TheRequestCarriesMethodPathTwoHeadersAndACompactBody)
{
    server.next = { 200, FakeChatServer::answer(QStringLiteral("ok")) };
    // Mixes outer spaces, quotes, a backslash, a line break and characters of two, three and four
    // UTF-8 bytes. All must arrive unchanged: unlike an answer, a prompt is not trimmed.
    const QString prompt = QStringLiteral("  Say \"hi\" \\ then\nbreak: é 漢 😀  ");
    struct Case {
        std::optional<QString> stored;
        QString model;
    };
    // The row with nothing stored must stay first, since later rows overwrite the setting and none
    // clears it. Stored names are matched exactly: "04-mini" with a zero has a model of its own,
    // while "o4-mini" with a letter gets the same model as no setting.
    const QList<Case> cases = {
        { std::nullopt, QStringLiteral("gpt-3.5-turbo") },
        { QStringLiteral("3.5-turbo"), QStringLiteral("gpt-3.5-turbo") },
        { QStringLiteral("4.1"), QStringLiteral("gpt-4-1106-preview") },
        { QStringLiteral("4o"), QStringLiteral("gpt-4o") },
        { QStringLiteral("o3"), QStringLiteral("gpt-3.5-turbo-0125") },
        { QStringLiteral("04-mini"), QStringLiteral("gpt-4-turbo-2024-04-09") },
        { QStringLiteral("o4-mini"), QStringLiteral("gpt-3.5-turbo") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            c.model.toStdString() + " from " + c.stored.value_or(QStringLiteral("nothing")).toStdString());
        if (c.stored) {
            UserDefaultsHelper().set(*c.stored, UserDefault::searchBarModel);
        }
        // Drops the previous row's request, so that the size check and first() below concern this
        // row alone.
        server.requests.clear();
        ASSERT_TRUE(send(prompt).has_value());
        ASSERT_EQ(server.requests.size(), 1);
        const FakeChatServer::Request& request = server.requests.first();
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/v1/chat/completions");
        EXPECT_EQ(request.header("content-type"), "application/json");
        EXPECT_TRUE(request.header("authorization") == ("Bearer " + kKey).toUtf8())
            << "the Authorization header is not \"Bearer \" and the key";
        // Besides the two of the program, only what the HTTP stack always sends.
        const QList<QByteArray> stack
            = { "host", "content-length", "connection", "accept-encoding", "accept-language", "user-agent" };
        // Counts occurrences rather than looking names up, so a header sent twice fails the test
        // too.
        int programHeaders = 0;
        for (const auto& [name, value] : request.headers) {
            if (name == "content-type" || name == "authorization") {
                ++programHeaders;
            } else {
                EXPECT_TRUE(stack.contains(name)) << "unexpected header " << name.toStdString();
            }
        }
        EXPECT_EQ(programHeaders, 2);
        // Compact: no line breaks, no white space between members.
        EXPECT_FALSE(request.body.contains('\n'));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        // Parsing the body and writing it again compactly must give the same bytes, which rules
        // out white space between members and also fixes their order, as QJsonObject sorts its
        // keys.
        EXPECT_EQ(request.body, QJsonDocument(body).toJson(QJsonDocument::Compact));
        EXPECT_EQ(body.value(QStringLiteral("model")).toString(), c.model);
        EXPECT_EQ(body.value(QStringLiteral("temperature")).toDouble(), 0.3);
        const QJsonArray messages = body.value(QStringLiteral("messages")).toArray();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.at(0).toObject().value(QStringLiteral("role")).toString(), QStringLiteral("user"));
        EXPECT_EQ(messages.at(0).toObject().value(QStringLiteral("content")).toString(), prompt);
        // Exactly model, temperature and messages; another option added to the request fails here.
        EXPECT_EQ(body.size(), 3);
    }
}

TEST_F(RequestFixture, AnEmptyKeyStillSendsTheHeaderAndAKeyWithALineBreakIsNeverSent)
{
    server.next = { 200, FakeChatServer::answer(QStringLiteral("ok")) };
    ASSERT_TRUE(send(QStringLiteral("x"), 60s, QString()).has_value());
    ASSERT_EQ(server.requests.size(), 1);
    // With no key after it, the space that follows "Bearer" does not reach the server's record.
    EXPECT_EQ(server.requests.first().header("authorization"), "Bearer");

    // One bad character anywhere is enough: a line feed at the end, a CR LF that would start a
    // header of its own, a tab, or the Unicode line separator. Such a key is refused rather than
    // cleaned up, and send() also checks that the refusal is not reported inside the call.
    for (const QString& bad : { kKey + QStringLiteral("\n"), QStringLiteral("a\r\nX-Evil: 1"),
             QStringLiteral("a\tb"), QStringLiteral("a\u2028b") }) {
        server.requests.clear();
        const std::optional<SearchResult> result = send(QStringLiteral("x"), 60s, bad);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->error, SearchRequestHelper::badKeyText());
        EXPECT_EQ(completionCount(), 1);
        // Looked at after completionCount() has waited, so a request sent late would be seen as
        // well.
        EXPECT_TRUE(server.requests.isEmpty());
    }
}

} // namespace
