/*
 * Renders the root window once with the light and once with the dark palette, saves each picture
 * and checks that it has the right size and is not blank. Rendering sets the application palette,
 * builds six pages on the same fixture, opens the search and side bar states, waits for the two
 * pages concerned to load and then grabs the window.
 */
#include "FindBar/FindTextBarUIView.h"
#include "Platform/Appearance.h"
#include "WebView/FindableWebView.h"
#include "WebTestSupport.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QSet>
#include <QStyle>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

// Renders the root view with toolbar, find bar and one side bar, and writes it under the build tree.
QImage render(const QPalette& palette, const QString& name)
{
    webtest::ScopedDefaults settings;
    settings.defaults().set(QStringLiteral("viewWidth"), 980.0);
    settings.defaults().set(QStringLiteral("viewHeight"), 600.0);
    QApplication::setPalette(palette);

    // Each call makes a separate view, so the six pages share an address but no widget.
    auto page = [](WebViewSwitchType kind) {
        return WebView { webtest::fixtureUrl("site.html"),
            std::make_shared<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(400, 400)) };
    };
    const WebView bard = page(WebViewSwitchType::bard), bit = page(WebViewSwitchType::bitbucket),
                  chat = page(WebViewSwitchType::chatgpt), git = page(WebViewSwitchType::gitlab),
                  hem = page(WebViewSwitchType::hemingway), jira = page(WebViewSwitchType::jira);
    SharedState state(bard, bit, chat, git, hem, jira, chat);
    state.setIsSearching(true);
    state.setIsJiring(true);
    FindableWebView root(nullptr, chat, bard, bit, chat, git, hem, jira, nullptr, &state);
    root.resize(980, 600);
    root.show();
    webtest::waitUntil([&] {
        // Both engines must exist before their titles are read; the short-circuit keeps that
        // order.
        return chat.webView->hasEngine() && jira.webView->hasEngine()
            && webtest::engineViewOf(*chat.webView)->title() == QStringLiteral("site fixture")
            && webtest::engineViewOf(*jira.webView)->title() == QStringLiteral("site fixture");
    });
    root.findBar()->setNotFoundTextHidden(false);
    webtest::spin(800); // let the pages paint
    const QImage image = root.grab().toImage();
    screenshots::save(image, name);
    // The palette belongs to the whole application and would otherwise carry over into later
    // tests.
    QApplication::setPalette(QApplication::style()->standardPalette());
    return image;
}

// Samples every third pixel in both directions, which is enough to tell a drawn window from a
// blank one: 980 by 600 gives 327 by 200, or 65400 samples.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

TEST(RootLayoutScreenshot, LightAndDarkRenderTheWholeLayout)
{
    struct Case {
        const char* file;
        QPalette palette;
    };
    for (const Case& c : { Case { "root-layout-light.png", QApplication::style()->standardPalette() },
             Case { "root-layout-dark.png", Platform::Appearance::darkPalette() } }) {
        SCOPED_TRACE(c.file);
        const QImage image = render(c.palette, QString::fromLatin1(c.file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(980, 600));
        EXPECT_GT(distinctColours(image), 50); // not blank: text, icons, pages and outline
        EXPECT_TRUE(QFile::exists(screenshots::path(QString::fromLatin1(c.file))));
    }
}

} // namespace
