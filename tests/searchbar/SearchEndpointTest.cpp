/*
 * Checks which addresses a search request may be sent to. The tests start with the built-in
 * provider, go on to a table of base addresses that loopback() takes or refuses, and end with
 * configured(), which picks between the two from an environment variable and falls back to the
 * provider.
 */
#include "SearchBar/SearchEndpoint.h"

#include <gtest/gtest.h>

namespace
{

TEST(SearchEndpointTest, TheProviderIsReachedOnlyOverHttps)
{
    const SearchEndpoint provider = SearchEndpoint::provider();
    EXPECT_EQ(provider.url().scheme(), QStringLiteral("https"));
    EXPECT_EQ(provider.url().host(), SearchEndpoint::apiHost());
    EXPECT_EQ(provider.url().path(), QStringLiteral("/v1/chat/completions"));
    EXPECT_FALSE(provider.isLoopback());
    EXPECT_EQ(SearchEndpoint::keyPageUrl().toString(),
        QStringLiteral("https://%1/account/api-keys").arg(SearchEndpoint::keyPageHost()));
}

TEST(SearchEndpointTest, OnlyLoopbackAddressesOverHttpReplaceIt)
{
    struct Case {
        const char* base;
        bool accepted;
    };
    const Case cases[] = {
        { "http://127.0.0.1:8080", true },
        { "http://[::1]:8080", true },
        { "http://127.0.0.1:8080/", true },
        { "http://localhost:8080", false },
        { "https://127.0.0.1:8080", false },
        { "http://127.0.0.2:8080", false },
        { "http://10.0.0.1:8080", false },
        { "http://api.openai.com", false },
        { "http://example.com:80", false },
        { "http://127.0.0.1", false },
        { "http://user@127.0.0.1:8080", false },
        { "http://127.0.0.1:8080/elsewhere", false },
        { "http://127.0.0.1:8080/?q=1", false },
        { "ftp://127.0.0.1:21", false },
        { "127.0.0.1:8080", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        // StrictMode keeps QUrl from repairing a malformed base, so loopback() judges the text as
        // written.
        const auto endpoint = SearchEndpoint::loopback(QUrl(QString::fromLatin1(c.base), QUrl::StrictMode));
        EXPECT_EQ(endpoint.has_value(), c.accepted);
        if (endpoint) {
            EXPECT_TRUE(endpoint->isLoopback());
            EXPECT_EQ(endpoint->url().path(), QStringLiteral("/v1/chat/completions"));
        }
    }
}

TEST(SearchEndpointTest, TheEnvironmentCanNameOnlyALoopbackServer)
{
    const char* name = SearchEndpoint::kTestEndpointVariable;
    qputenv(name, "http://127.0.0.1:4567");
    EXPECT_EQ(SearchEndpoint::configured().url(),
        QUrl(QStringLiteral("http://127.0.0.1:4567/v1/chat/completions")));
    // A refused value is not an error: configured() gives the provider, just as with no variable
    // set.
    qputenv(name, "http://attacker.example:80");
    EXPECT_EQ(SearchEndpoint::configured().url(), SearchEndpoint::provider().url());
    qputenv(name, "https://10.1.1.1:443");
    EXPECT_EQ(SearchEndpoint::configured().url(), SearchEndpoint::provider().url());
    qunsetenv(name);
    EXPECT_EQ(SearchEndpoint::configured().url(), SearchEndpoint::provider().url());
}

} // namespace
