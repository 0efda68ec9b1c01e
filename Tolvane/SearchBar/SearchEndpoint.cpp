/*
 * Builds the addresses a search request and its key may go to. configured() is the entry point: it
 * reads the test variable, passes any value through loopback(), and falls back to provider() when
 * the variable is empty or its value is refused. Both factories append the same kPath, so callers
 * need not know which kind of endpoint they hold.
 */
#include "SearchBar/SearchEndpoint.h"

#include "Platform/Log.h"

#ifndef TOLVANE_SEARCH_API_HOST
// A build may define either host itself. It must be a string literal, because QStringLiteral takes
// it, and a bare host name, because scheme and path are set separately.
#define TOLVANE_SEARCH_API_HOST "api.openai.com"
#endif
#ifndef TOLVANE_SEARCH_KEY_PAGE_HOST
#define TOLVANE_SEARCH_KEY_PAGE_HOST "platform.openai.com"
#endif

QString SearchEndpoint::apiHost()
{
    return QStringLiteral(TOLVANE_SEARCH_API_HOST);
}

QString SearchEndpoint::keyPageHost()
{
    return QStringLiteral(TOLVANE_SEARCH_KEY_PAGE_HOST);
}

QUrl SearchEndpoint::keyPageUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(keyPageHost());
    url.setPath(QStringLiteral("/account/api-keys"));
    return url;
}

SearchEndpoint SearchEndpoint::provider()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(apiHost());
    url.setPath(QString::fromLatin1(kPath));
    return SearchEndpoint(url, false);
}

std::optional<SearchEndpoint> SearchEndpoint::loopback(const QUrl& base)
{
    // port() gives -1 when no port is written, so a missing port is refused just like port 0.
    if (!base.isValid() || base.scheme() != QLatin1String("http") || !base.userInfo().isEmpty()
        || base.port() <= 0 || !(base.path().isEmpty() || base.path() == QLatin1String("/"))
        || base.hasQuery() || base.hasFragment()) {
        return std::nullopt;
    }
    // Only the literal loopback addresses: a name such as "localhost" would be looked up, and the
    // lookup may be answered by anything. The address holds IP literals in their normal form.
    const QString host = base.host();
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("::1")) {
        return std::nullopt;
    }
    // The copy carries the port over; setPath replaces a lone "/" rather than adding to it.
    QUrl url = base;
    url.setPath(QString::fromLatin1(kPath));
    return SearchEndpoint(url, true);
}

SearchEndpoint SearchEndpoint::configured()
{
    const QString value = qEnvironmentVariable(kTestEndpointVariable);
    if (value.isEmpty()) {
        return provider();
    }
    // Strict parsing leaves a malformed value invalid instead of repairing it, and loopback() then
    // refuses it.
    if (auto local = loopback(QUrl(value, QUrl::StrictMode))) {
        return *local;
    }
    TOLVANE_REPORT(
        QStringLiteral("%1 refused: only http://127.0.0.1:<port> or http://[::1]:<port> may replace "
                       "the API host")
            .arg(QString::fromLatin1(kTestEndpointVariable)));
    return provider();
}
