#pragma once

#include "WebView/SiteWebView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class WebViewHost;

// One site's address paired with that site's one browser view. Copies share the view.
//
// `url` is the address the wrapper was built with at launch and the address of the first load; a
// later change of the stored address reaches the page only through the shell's loads.
struct WebView {
    QUrl url;
    std::shared_ptr<SiteWebView> webView;

    // Puts the site's view on screen inside a new host widget: applies the saved page zoom, then the
    // first-load rule (a view never asked to load anything loads `url` on a later turn of the event
    // loop; any other view keeps its page, history and state untouched).
    WebViewHost* makeHost(QWidget* parent = nullptr) const;

    // The page zoom a stored zoom factor gives when a site is put on screen: the value itself; one
    // the web engine cannot show (not a number, or outside 0.25 to 5) gives normal size instead.
    static double attachedZoom(double stored);

    bool operator==(const WebView& other) const { return webView == other.webView; }
};

// The place a site's view occupies in a layout. The site view is borrowed, not owned: when the host
// goes (a layout being rebuilt), it hands the view back unharmed, so the six site views survive every
// rebuild and keep their pages.
class WebViewHost : public QWidget
{
    Q_OBJECT

public:
    explicit WebViewHost(const WebView& page, QWidget* parent = nullptr);
    ~WebViewHost() override;

    SiteWebView* siteView() const { return m_site.data(); }

    // Gives the site view back now (it becomes a hidden, parentless widget again).
    void release();

private:
    QPointer<SiteWebView> m_site;
};
