#include "WebView/WebView.h"

#include "UserData/UserDefaultsHelper.h"
#include "UserData/AppearanceFontSize.h"
#include "Platform/Log.h"

#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Addresses go to the log without their query or fragment, which may carry tokens.
QString loggable(const QUrl& url)
{
    if (url.isEmpty()) {
        return QStringLiteral("none");
    }
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

} // namespace

double WebView::attachedZoom(double stored)
{
    constexpr double lowest = 0.25;
    constexpr double highest = 5.0;
    if (!std::isfinite(stored) || stored < lowest || stored > highest) {
        return rawValue(AppearanceFontSize::normal);
    }
    return stored;
}

WebViewHost* WebView::makeHost(QWidget* parent) const
{
    return new WebViewHost(*this, parent);
}

WebViewHost::WebViewHost(const WebView& page, QWidget* parent)
    : QWidget(parent)
    , m_site(page.webView.get())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_site == nullptr) {
        return;
    }
    SiteWebView* site = m_site.data();
    // The saved zoom (read rounded to two decimals), each time the site is put on screen anew.
    site->setZoomFactor(WebView::attachedZoom(UserDefaultsHelper().webViewZoom()));
    layout->addWidget(site);
    site->show();

    TOLVANE_LOG(QStringLiteral(" nsView.url=%1, url=%2").arg(loggable(site->url()), loggable(page.url)));
    if (site->url().isEmpty()) {
        const QUrl first = page.url;
        QPointer<SiteWebView> guard(site);
        QTimer::singleShot(0, site, [guard, first] {
            // The shell may have loaded the view in the meantime; that load wins.
            if (guard && guard->url().isEmpty()) {
                guard->load(first);
            }
        });
    }
}

WebViewHost::~WebViewHost()
{
    release();
}

void WebViewHost::release()
{
    if (m_site != nullptr && m_site->parentWidget() == this) {
        m_site->hide();
        m_site->setParent(nullptr);
    }
    m_site = nullptr;
}
