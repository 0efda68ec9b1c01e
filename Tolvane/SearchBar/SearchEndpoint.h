#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the search bar sends prompts, and so where the user's API key may go. There are only two
// kinds of place: the provider's API host over HTTPS (fixed when the program is built), and, for
// tests, a server on this machine's loopback address over plain HTTP. Nothing else can be made, so no
// setting or environment value can send the key to another host.
class SearchEndpoint
{
public:
    // The endpoint of the build's API host, unless the environment names a loopback test server in
    // TOLVANE_SEARCH_TEST_ENDPOINT ("http://127.0.0.1:<port>" or "http://[::1]:<port>"). Any other
    // value there is refused (with one log line) and the real host is used.
    static SearchEndpoint configured();
    // The build's API host, ignoring the environment.
    static SearchEndpoint provider();
    // A test server on 127.0.0.1 or ::1; none for any other address.
    static std::optional<SearchEndpoint> loopback(const QUrl& base);

    // The chat-completions address.
    QUrl url() const { return m_url; }
    bool isLoopback() const { return m_loopback; }

    // The host names chosen at build time.
    static QString apiHost();
    static QString keyPageHost();
    // The provider's page where a user makes an API key.
    static QUrl keyPageUrl();

    static constexpr const char* kTestEndpointVariable = "TOLVANE_SEARCH_TEST_ENDPOINT";
    static constexpr const char* kPath = "/v1/chat/completions";

private:
    SearchEndpoint(QUrl url, bool loopback)
        : m_url(std::move(url))
        , m_loopback(loopback)
    {
    }

    QUrl m_url;
    bool m_loopback = false;
};
