#pragma once

#include <QByteArray>
#include <QWebEngineUrlRequestInterceptor>

// Sends a site view's own user agent with every request of its page.
class UserAgentInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit UserAgentInterceptor(QByteArray userAgent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QByteArray m_userAgent;
};
