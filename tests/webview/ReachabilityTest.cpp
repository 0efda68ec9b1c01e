/*
 * Runs a network reachability checker against a local fake HTTP server and checks its verdict, the
 * requests it makes and how often it reports. A small helper starts each network check and returns
 * a shared record, which the completion fills in later while the test turns the event loop until
 * the call count rises. The table tests register the server's answers first and then walk their
 * rows with one checker. Other tests cover two checks running at once, a context object destroyed
 * in mid-check and the replacement of the process-wide checker.
 */
#include "Platform/Reachability.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

namespace
{

// Collects what Qt warns about while it lives: a check of a site must leave the terminal quiet.
class QtWarnings
{
public:
    QtWarnings()
    {
        // The list is static, so it may still hold the lines of an earlier collector.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&QtWarnings::collect);
    }
    // While the collector lives, messages are not passed on to the previous handler; from here on
    // they reach it again.
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;
    std::string lines() const { return s_lines.join(QLatin1Char('\n')).toStdString(); }

private:
    // A Qt message handler is a plain function pointer with no room for an object, which is why
    // this is static and writes to a static list. Two collectors alive at once would share that
    // list, and the second would empty it.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg) {
            s_lines.append(message);
        }
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

using httptest::closedPort;
using httptest::FakeHttpServer;

// The count makes a second completion visible; the value means nothing while the count is 0.
struct Outcome {
    int calls = 0;
    bool value = false;
};

// Starts one check with `context`; the outcome is filled in by the completion.
std::shared_ptr<Outcome> check(Platform::Reachability& reachability, const QUrl& url, QObject* context)
{
    // Shared with the completion, so a late call still writes to live memory after the caller has
    // let go of its copy.
    auto outcome = std::make_shared<Outcome>();
    reachability.isReachable(url, context, [outcome](bool reachable) {
        ++outcome->calls;
        outcome->value = reachable;
    });
    return outcome;
}

TEST(Reachability, AnySiteThatAnswersCountsAndHeadRefusalsAreAskedAgainWithGet)
{
    FakeHttpServer server;
    struct Case {
        QString path;
        int status;
        int headStatus; // 0: HEAD gets `status` too
        bool expected;
        // The requests the server must have seen, compared in order and number.
        QList<QByteArray> methods;
    };
    // A HEAD answered with 401, 403 or 405 is not final and leads to a GET, while 404 or 5xx
    // settles the matter at once. For "/no-head-missing" the HEAD gets 405, the GET gets 404 and
    // the verdict is false. For "/login" both get 401, which still counts as a site that answers.
    const std::vector<Case> cases = {
        { "/ok", 200, 0, true, { "HEAD" } },
        { "/empty", 204, 0, true, { "HEAD" } },
        { "/moved", 301, 0, true, { "HEAD" } },
        { "/login", 401, 0, true, { "HEAD", "GET" } },
        { "/no-head-forbidden", 200, 403, true, { "HEAD", "GET" } },
        { "/no-head", 200, 405, true, { "HEAD", "GET" } },
        { "/forbidden", 403, 0, true, { "HEAD", "GET" } },
        { "/no-head-missing", 404, 405, false, { "HEAD", "GET" } },
        { "/missing", 404, 0, false, { "HEAD" } },
        { "/broken", 500, 0, false, { "HEAD" } },
        { "/unavailable", 503, 0, false, { "HEAD" } },
    };
    for (const Case& c : cases) {
        server.setAnswer(c.path, { c.status, "body", "text/plain", false, c.headStatus });
    }
    Platform::NetworkReachability reachability(5000);
    QObject context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The server adds to this list with each request; without clearing, the second row would
        // also see the HEAD of the first.
        server.methods.clear();
        // Installed before the check starts and removed at the end of the row, so each row answers
        // for its own warnings.
        QtWarnings warnings;
        auto outcome = check(reachability, server.url(c.path), &context);
        ASSERT_TRUE(webtest::waitUntil([&] { return outcome->calls > 0; }));
        EXPECT_EQ(outcome->value, c.expected);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(server.methods, c.methods);
        // The reply is dropped once decided; whatever Qt says while ending it says in these turns.
        webtest::spin(200);
        EXPECT_EQ(warnings.lines(), "");
    }
}

TEST(Reachability, AnswersFalseWhenNothingUsableAnswers)
{
    FakeHttpServer server;
    server.setAnswer("/hang", { 200, "", "text/plain", true });
    Platform::NetworkReachability reachability(400);
    QObject context;

    struct Case {
        const char* name;
        QUrl url;
    };
    const std::vector<Case> cases = {
        { "refused port", QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort())) },
        { "no answer before the time-out", server.url("/hang") },
        { "not a web scheme", QUrl(QStringLiteral("ftp://127.0.0.1/file")) },
        { "file address", QUrl::fromLocalFile(QStringLiteral("/etc/hostname")) },
        { "no address at all", QUrl() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = check(reachability, c.url, &context);
        // The limit of 10000 lies far above the checker's own 400, so a failure here means the
        // completion did not come, not that it came slowly.
        ASSERT_TRUE(webtest::waitUntil([&] { return outcome->calls > 0; }, 10000));
        EXPECT_FALSE(outcome->value);
    }
}

TEST(Reachability, CompletesExactlyOnceEvenAfterTimeOutAndLateAnswer)
{
    FakeHttpServer server;
    server.setAnswer("/hang", { 200, "", "text/plain", true });
    server.setAnswer("/ok", { 200, "", "text/plain", false });
    Platform::NetworkReachability reachability(300);
    QObject context;

    // Both checks are pending on one checker at the same time, so the time-out of the first must
    // not end or alter the second.
    auto timedOut = check(reachability, server.url("/hang"), &context);
    auto answered = check(reachability, server.url("/ok"), &context);
    ASSERT_TRUE(webtest::waitUntil([&] { return timedOut->calls > 0 && answered->calls > 0; }));
    // Let any late answer or second timer fire.
    webtest::spin(800);
    EXPECT_EQ(timedOut->calls, 1);
    EXPECT_FALSE(timedOut->value);
    EXPECT_EQ(answered->calls, 1);
    EXPECT_TRUE(answered->value);
}

TEST(Reachability, DropsTheAnswerWhenItsContextIsGone)
{
    FakeHttpServer server;
    server.setAnswer("/ok", { 200, "", "text/plain", false });
    Platform::NetworkReachability reachability(2000);

    auto context = std::make_unique<QObject>();
    auto viaNetwork = check(reachability, server.url("/ok"), context.get());
    // This address needs no web request, yet its verdict must not be delivered inside the call
    // itself: the count would then be 1 before the context is destroyed.
    auto viaScheme = check(reachability, QUrl(QStringLiteral("mailto:someone@example.com")), context.get());
    context.reset();
    // Nothing is expected to happen, so there is no condition to wait for; the turns give a wrong
    // completion time to arrive.
    webtest::spin(600);
    EXPECT_EQ(viaNetwork->calls, 0);
    EXPECT_EQ(viaScheme->calls, 0);
}

TEST(Reachability, SharedCheckerCanBeReplacedForTests)
{
    // Completes before returning and ignores the context, which is why the call below may pass
    // null and capture a local by reference.
    struct Fixed final : Platform::Reachability {
        void isReachable(const QUrl&, QObject*, Completion completion) override { completion(true); }
    } fixed;
    Platform::Reachability::setSharedForTesting(&fixed);
    bool heard = false;
    Platform::Reachability::shared().isReachable(QUrl("http://x"), nullptr, [&](bool r) { heard = r; });
    // The replacement is a local object, so the shared pointer is reset before it goes out of
    // scope.
    Platform::Reachability::setSharedForTesting(nullptr);
    EXPECT_TRUE(heard);
    EXPECT_NE(&Platform::Reachability::shared(), static_cast<Platform::Reachability*>(&fixed));
}

} // namespace
