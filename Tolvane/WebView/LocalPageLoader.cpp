#include "LocalPageLoader.h"

#include "Platform/Log.h"
#include "Platform/UrlOpener.h"
#include "WebView/WebEngineLoader.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QRegularExpression>
#include <QUuid>

#include <utility>

QWidget* LocalPageLoader::makeView(QWidget* parent)
{
    if (WebEngineApi::Module* module = WebEngineLoader::module()) {
        return module->createView(parent);
    }
    auto* label = new QLabel(
        QStringLiteral("This page cannot be shown: the web engine module could not be loaded.\n%1")
            .arg(WebEngineLoader::errorString()),
        parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

LocalPageLoader::LocalPageLoader(QWidget* view, Platform::UrlOpener* opener)
    : QObject(view)
    , m_view(view)
    , m_opener(opener)
    , m_host(QUuid::createUuid().toString(QUuid::Id128))
{
    if (WebEngineApi::Module* module = WebEngineLoader::module()) {
        m_engine = module->attachLocalPage(view, this);
    }
}

// The engine side goes first: it stops serving this loader's pages and no longer calls back.
LocalPageLoader::~LocalPageLoader() = default;

void LocalPageLoader::pageLoadFinished(bool ok)
{
    emit loadFinished(ok);
}

void LocalPageLoader::load(const LocalPage& page)
{
    if (m_engine == nullptr) {
        return;
    }
    ++m_generation;
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(m_host);
    url.setPath(QStringLiteral("/page-%1.html").arg(m_generation));
    m_currentUrl = url;
    m_engine->show(url, withPolicyUtf8(page.html, contentSecurityPolicy(page)));
}

void LocalPageLoader::runJavaScript(
    const QString& script, QObject* context, std::function<void(const QVariant&)> done)
{
    if (m_engine == nullptr) {
        return;
    }
    QPointer<QObject> guard(context);
    QPointer<LocalPageLoader> self(this);
    m_engine->runJavaScript(script, [guard, self, done = std::move(done)](const QVariant& value) {
        if (guard && self && done) {
            done(value);
        }
    });
}

void LocalPageLoader::printToPdf(std::function<void(const QByteArray&)> done)
{
    if (m_engine == nullptr) {
        done(QByteArray());
        return;
    }
    m_engine->printToPdf(std::move(done));
}

void LocalPageLoader::saveArchive(const QString& path, std::function<void(const QString& error)> done)
{
    if (m_engine == nullptr) {
        done(QStringLiteral("the page cannot be shown"));
        return;
    }
    m_engine->saveArchive(path, std::move(done));
}

void LocalPageLoader::setZoomFactor(double factor)
{
    if (m_engine != nullptr) {
        m_engine->setZoomFactor(factor);
    }
}

void LocalPageLoader::setKeepsScrollPosition(bool keep)
{
    if (m_engine != nullptr) {
        m_engine->setKeepsScrollPosition(keep);
    }
}

bool LocalPageLoader::acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame)
{
    if (isMainFrame && url.adjusted(QUrl::RemoveFragment) == m_currentUrl) {
        return true;
    }
    if (url.scheme() == QLatin1String(kScheme) && url.host() == m_host) {
        if (isLinkClick && isMainFrame && m_commandLinkHandler) {
            m_commandLinkHandler(url.path());
        }
        return false;
    }
    if (isLinkClick) {
        openExternally(url);
    }
    return false;
}

void LocalPageLoader::openExternally(const QUrl& url)
{
    if (!Platform::UrlOpener::isWebAddress(url)) {
        // Only the scheme: the rest of the address may carry private data.
        TOLVANE_LOG(QStringLiteral("refused to open a \"%1:\" address from a page of the program; only web "
                                   "addresses go to the browser")
                        .arg(url.scheme().left(32)));
        return;
    }
    Platform::UrlOpener& opener = m_opener ? *m_opener : Platform::UrlOpener::shared();
    opener.open(url);
}

QString LocalPageLoader::hashSource(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("'sha256-") + QString::fromLatin1(digest.toBase64()) + QLatin1Char('\'');
}

QString LocalPageLoader::contentSecurityPolicy(const LocalPage& page)
{
    QStringList scriptSources;
    for (const QString& script : page.scripts) {
        scriptSources << hashSource(script);
    }
    if (!page.eventHandlers.isEmpty()) {
        scriptSources << QStringLiteral("'unsafe-hashes'");
        for (const QString& handler : page.eventHandlers) {
            scriptSources << hashSource(handler);
        }
    }
    scriptSources.removeDuplicates();
    if (scriptSources.isEmpty()) {
        scriptSources << QStringLiteral("'none'");
    }
    QString styleSources = QStringLiteral("'unsafe-inline'");
    if (page.styles) {
        QStringList sources;
        for (const QString& style : *page.styles) {
            sources << hashSource(style);
        }
        sources.removeDuplicates();
        // Style attributes match a hash only with 'unsafe-hashes'; style elements match one either way.
        styleSources = sources.isEmpty()
            ? QStringLiteral("'none'")
            : QStringLiteral("'unsafe-hashes' ") + sources.join(QLatin1Char(' '));
    }
    return QStringLiteral("default-src 'none'; script-src %1; style-src %3; "
                          "img-src data: %2:; font-src data:; form-action 'none'; base-uri 'none'")
        .arg(scriptSources.join(QLatin1Char(' ')), QString::fromLatin1(kScheme), styleSources);
}

namespace
{

// Where the policy goes in `html`, and the element that carries it.
std::pair<qsizetype, QString> policyPlace(const QString& html, const QString& policy)
{
    // The policy must come before any element of the page; after a leading doctype it keeps the page
    // in standards mode, and the parser places it in the head.
    static const QRegularExpression doctype(
        QStringLiteral("^\\s*<!doctype[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString escaped = policy;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    const QString meta
        = QStringLiteral("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"")
        + escaped + QStringLiteral("\">");
    const auto match = doctype.match(html);
    return { match.hasMatch() ? match.capturedEnd() : 0, meta };
}

} // namespace

QString LocalPageLoader::withPolicy(const QString& html, const QString& policy)
{
    const auto [at, meta] = policyPlace(html, policy);
    QString result = html;
    result.insert(at, meta);
    return result;
}

QByteArray LocalPageLoader::withPolicyUtf8(const QString& html, const QString& policy)
{
    // A page of megabytes is converted once and the few bytes before it put in front in place, rather
    // than copied whole to make room and converted after. The pieces part where the text is ASCII, so
    // each converts as the whole would.
    const auto [at, meta] = policyPlace(html, policy);
    const QStringView page(html);
    QByteArray bytes = page.sliced(at).toUtf8();
    bytes.prepend(page.first(at).toUtf8() + meta.toUtf8());
    return bytes;
}
