// What a hostile site can try: make the program hand addresses to the system, and lock it with a loop
// of JavaScript dialogs. (Links of other schemes clicked in the real program are played by the
// hostile end-to-end test.)
#include "Platform/UrlOpener.h"
#include "WebView/PageCommands.h"
#include "WebView/SiteWebView.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"
#include "support/StderrCapture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

using httptest::FakeHttpServer;
using webtest::clickPage;
using webtest::waitUntil;

// Stands in for the desktop's opener (xdg-open behind QDesktopServices): records every address any
// part of the program, or the browser engine itself, hands to the system.
class SystemOpenerLog : public QObject
{
    Q_OBJECT

public:
    explicit SystemOpenerLog(const QStringList& schemes)
        : m_schemes(schemes)
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::setUrlHandler(scheme, this, "open");
        }
    }
    ~SystemOpenerLog() override
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    QStringList m_schemes;
};

const QStringList kLaunchingSchemes
    = { "smb", "sftp", "steam", "mailto", "tel", "ftp", "file", "vnc", "ssh", "irc", "magnet" };

// Watches for modal dialogs: each one is recorded and closed, so a test that fails does not hang.
class ModalWatch : public QObject
{
public:
    ModalWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++seen;
                modal->close();
            }
        });
        m_timer.start(20);
    }
    int seen = 0;

private:
    QTimer m_timer;
};

class HostilePageTest : public ::testing::Test
{
protected:
    webtest::ScopedDefaults settings;
    FakeHttpServer server;
};

TEST_F(HostilePageTest, OnlyTheNamedCommandsHandWebAddressesToTheBrowser)
{
    SystemOpenerLog system(kLaunchingSchemes + QStringList { "http", "https" });
    server.setAnswer("/page.html", { 200, "<!doctype html><title>page</title><body>page</body>" });
    std::shared_ptr<SiteWebView> view = webtest::showAndLoad(server.url("/page.html"));
    ASSERT_TRUE(waitUntil([&] { return webtest::pageOf(*view)->title() == QLatin1String("page"); }));

    // "Open In Browser" through the real opener reaches the system, with the page's web address.
    Platform::DesktopUrlOpener real;
    Platform::UrlOpener::setSharedForTesting(&real);
    EXPECT_TRUE(PageCommands::openInBrowser(WebView { view->url(), view }));
    Platform::UrlOpener::setSharedForTesting(nullptr);
    ASSERT_EQ(system.opened.size(), 1);
    EXPECT_EQ(system.opened.first(), server.url("/page.html"));

    // The real opener refuses every other scheme, whoever asks.
    for (const QString& scheme : kLaunchingSchemes) {
        EXPECT_FALSE(real.open(QUrl(scheme + QStringLiteral("://host/x")))) << scheme.toStdString();
    }
    EXPECT_EQ(system.opened.size(), 1);
}

TEST_F(HostilePageTest, JavaScriptDialogsOfASiteAreAnsweredWithoutAModalDialog)
{
    ModalWatch modals;
    // A page that puts up hundreds of alerts, then asks a question and a prompt, and tells what it got.
    server.setAnswer("/dialogs.html",
        { 200,
            "<!doctype html><title>start</title><body style='margin:0'>"
            "<div id='go' style='width:700px;height:400px'>go</div><script>"
            "window.addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = 'stay'; });"
            "document.getElementById('go').onclick = () => {"
            "  for (let i = 0; i < 300; i++) alert('alert ' + i);"
            "  document.title = 'answers ' + confirm('sure?') + ' ' + prompt('name?', 'x');"
            "};</script></body>" });
    server.setAnswer("/next.html", { 200, "<!doctype html><title>next</title><body>next</body>" });
    auto view = webtest::showAndLoad(server.url("/dialogs.html"));
    QWebEnginePage* page = webtest::pageOf(*view);
    ASSERT_TRUE(waitUntil([&] { return page->title() == QLatin1String("start"); }));

    // The click also gives the page the user activation a leave-page question needs.
    clickPage(webtest::engineViewOf(*view));
    ASSERT_TRUE(waitUntil([&] { return page->title().startsWith(QLatin1String("answers")); }, 60000));
    EXPECT_EQ(page->title(), QStringLiteral("answers false null")) << "declined and cancelled";

    // The page's leave-page question does not keep the program from taking the view elsewhere.
    view->load(server.url("/next.html"));
    EXPECT_TRUE(waitUntil([&] { return page->title() == QLatin1String("next"); }));
    EXPECT_EQ(modals.seen, 0);
}

} // namespace

#include "HostilePageTest.moc"
