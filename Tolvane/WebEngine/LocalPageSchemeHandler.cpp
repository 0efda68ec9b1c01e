/*
 * Keeps one page body per host in memory and answers the engine's requests from it. Loaders put a
 * page in before loading its address and drop it afterwards; the handler itself is made on first
 * use and found again through a weak pointer.
 */
#include "WebEngine/LocalPageSchemeHandler.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/WebEngineApi.h"

#include <QBuffer>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace
{

// Tracked weakly: see existing().
QPointer<LocalPageSchemeHandler>& handlerSlot()
{
    static QPointer<LocalPageSchemeHandler> handler;
    return handler;
}

} // namespace

void LocalPageSchemeHandler::registerScheme()
{
    const QByteArray name(WebEngineApi::kLocalPageScheme);
    // An unknown name gives back a scheme with an empty name, so a match means it is already
    // registered and a repeated call does nothing.
    if (QWebEngineUrlScheme::schemeByName(name).name() == name) {
        return;
    }
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the pages count as a secure context (clipboard writes), and nothing more.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

LocalPageSchemeHandler* LocalPageSchemeHandler::shared()
{
    QPointer<LocalPageSchemeHandler>& handler = handlerSlot();
    if (!handler) {
        // The profile becomes the parent and deletes the handler, which empties the weak slot.
        handler = new LocalPageSchemeHandler(EngineProfiles::local());
        EngineProfiles::local()->installUrlSchemeHandler(WebEngineApi::kLocalPageScheme, handler);
    }
    return handler;
}

LocalPageSchemeHandler* LocalPageSchemeHandler::existing()
{
    return handlerSlot();
}

void LocalPageSchemeHandler::put(const QString& host, const QString& path, const QByteArray& body)
{
    // Replaces the host's earlier entry, so its old path is no longer found.
    m_pages.insert(host, { path, body });
}

void LocalPageSchemeHandler::drop(const QString& host)
{
    m_pages.remove(host);
}

void LocalPageSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const auto found = m_pages.constFind(url.host());
    if (job->requestMethod() != QByteArrayLiteral("GET") || found == m_pages.cend()
        || found->path != url.path()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // Owned by the job, so the data stays readable until the job is gone.
    auto* body = new QBuffer(job);
    body->setData(found->body);
    body->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html"), body);
}
