/*
 * Overwrites the User-Agent header of each request it is handed with bytes fixed at construction.
 */
#include "WebEngine/UserAgentInterceptor.h"

#include <utility>

UserAgentInterceptor::UserAgentInterceptor(QByteArray userAgent)
    : m_userAgent(std::move(userAgent))
{
}

void UserAgentInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
}
