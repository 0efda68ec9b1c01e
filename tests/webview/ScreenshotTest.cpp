#include "FindBar/FindTextBarUIView.h"
#include "WebView/FindableWebView.h"
#include "WebTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QSet>
#include <QStyle>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1f, 0x22));
    palette.setColor(QPalette::AlternateBase, QColor(0x33, 0x35, 0x39));
    palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3c, 0x40));
    palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Mid, QColor(0x55, 0x57, 0x5c));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0x8b, 0xfd));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    return palette;
}

// Renders the root view with toolbar, find bar and one side bar, and writes it under the build tree.
QImage render(const QPalette& palette, const QString& name)
{
    webtest::ScopedDefaults settings;
    settings.defaults().set(QStringLiteral("viewWidth"), 980.0);
    settings.defaults().set(QStringLiteral("viewHeight"), 600.0);
    QApplication::setPalette(palette);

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
        return chat.webView->hasEngine() && jira.webView->hasEngine()
            && webtest::engineViewOf(*chat.webView)->title() == QStringLiteral("site fixture")
            && webtest::engineViewOf(*jira.webView)->title() == QStringLiteral("site fixture");
    });
    root.findBar()->setNotFoundTextHidden(false);
    webtest::spin(800); // let the pages paint
    const QImage image = root.grab().toImage();
    QDir().mkpath(QStringLiteral(TOLVANE_SCREENSHOT_DIR));
    image.save(QStringLiteral(TOLVANE_SCREENSHOT_DIR "/") + name);
    QApplication::setPalette(QApplication::style()->standardPalette());
    return image;
}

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
             Case { "root-layout-dark.png", darkPalette() } }) {
        SCOPED_TRACE(c.file);
        const QImage image = render(c.palette, QString::fromLatin1(c.file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(980, 600));
        EXPECT_GT(distinctColours(image), 50); // not blank: text, icons, pages and outline
        EXPECT_TRUE(QFile::exists(QStringLiteral(TOLVANE_SCREENSHOT_DIR "/") + QString::fromLatin1(c.file)));
    }
}

} // namespace
