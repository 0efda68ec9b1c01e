/*
 * Drives the program's web views with a real browser engine, fixture pages and a local HTTP
 * server, from their creation to their recovery after a killed renderer. A page pairs a launch
 * address with a view; the engine starts when the view is first shown, and hosts move the view in
 * and out of windows without reloading it. The tests act through clicks, scripts and timers, then
 * turn the event loop until the expected state appears, because page and engine answer
 * asynchronously. Where nothing should happen, they let a fixed time pass instead.
 */
#include "UserData/SiteAddresses.h"
#include "WebView/FileUploadChooser.h"
#include "WebView/ScriptingHelper.h"
#include "WebView/SiteWebView.h"
#include "WebView/WebView.h"
#include "WebView/WebViewHelper.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"
#include "WebEngine/WebEngineModule.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <QScreen>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

using httptest::FakeHttpServer;
using webtest::evaluate;
using webtest::fixtureUrl;
using webtest::showAndLoad;
using webtest::waitUntil;

// GoogleTest builds a new fixture for each test, so each one starts with its own settings object.
class SiteWebViewTest : public ::testing::Test
{
protected:
    webtest::ScopedDefaults settings;
};

TEST_F(SiteWebViewTest, FactoryBuildsViewsWithoutStartingTheEngine)
{
    settings.defaults().set(QStringLiteral("viewWidth"), 1600.0);
    WebViewHelper helper;
    const WebView bard = helper.getWebUIView(WebViewSwitchType::bard);
    // A later change of the stored width does not change the next views' start size.
    settings.defaults().set(QStringLiteral("viewWidth"), 340.0);
    const WebView gitlab = helper.getWebUIView(WebViewSwitchType::gitlab);

    // Both views must have the start size that follows from the stored width of 1600, although 340
    // was stored by the time the second was made. Neither view has an engine or an address yet,
    // since building a view must not start anything.
    for (const WebView* page : { &bard, &gitlab }) {
        ASSERT_TRUE(page->webView);
        EXPECT_FALSE(page->webView->hasEngine());
        EXPECT_TRUE(page->webView->url().isEmpty());
        EXPECT_EQ(page->webView->size(), QSize(1420, 600));
    }
    EXPECT_EQ(bard.webView->customUserAgent(), WebViewHelper::kDesktopUserAgent);
    EXPECT_TRUE(gitlab.webView->customUserAgent().isEmpty());
    EXPECT_EQ(bard.url, ::getUrl(WebViewSwitchType::bard));
}

TEST_F(SiteWebViewTest, EmptyStoredAddressGivesTheBuiltInOne)
{
    // The key is present but holds an empty text, so a fallback that looked just for a missing key
    // would give an empty address here.
    settings.defaults().set(QStringLiteral("jiraUrl"), QString());
    settings.defaults().set(QStringLiteral("gitUrl"), QStringLiteral("https://git.example.net/team"));
    WebViewHelper helper;
    EXPECT_EQ(
        helper.getWebUIView(WebViewSwitchType::jira).url, QUrl(::defaultUrlString(WebViewSwitchType::jira)));
    EXPECT_EQ(helper.getWebUIView(WebViewSwitchType::gitlab).url,
        QUrl(QStringLiteral("https://git.example.net/team")));
}

TEST_F(SiteWebViewTest, OnlyTheChatAndBardViewsSendTheDesktopAgent)
{
    FakeHttpServer server;
    // The page is served over HTTP because a file address sends no request headers, and the header
    // is one of the two things compared here.
    server.setAnswer("/agent",
        { 200,
            [] {
                QFile file(webtest::fixturePath("agent.html"));
                file.open(QIODevice::ReadOnly);
                return file.readAll();
            }(),
            "text/html", false });
    WebViewHelper helper;
    struct Case {
        WebViewSwitchType kind;
        bool desktopAgent;
    };
    for (const Case& c : { Case { WebViewSwitchType::bard, true }, Case { WebViewSwitchType::chatgpt, true },
             Case { WebViewSwitchType::gitlab, false } }) {
        SCOPED_TRACE(::viewName(c.kind).toStdString());
        // The rows use the same path, so the server's list grows from row to row. In the second
        // row one agent is already recorded, and skipping it leaves exactly the request of this
        // row.
        const qsizetype before = server.userAgentsFor("/agent").size();
        const WebView page = helper.getWebUIView(c.kind);
        page.webView->show();
        ASSERT_TRUE(webtest::loadAndWait(*page.webView, [&] { page.webView->load(server.url("/agent")); }));
        const QList<QByteArray> agents = server.userAgentsFor("/agent").mid(before);
        ASSERT_EQ(agents.size(), 1);
        // The header and the value noted in the page are checked separately: a view could send one
        // agent and show another to scripts.
        const auto seenByPage
            = evaluate(*page.webView, QStringLiteral("document.documentElement.dataset.agent"));
        ASSERT_TRUE(seenByPage);
        if (c.desktopAgent) {
            EXPECT_EQ(agents.first(), WebViewHelper::kDesktopUserAgent.toUtf8());
            EXPECT_EQ(seenByPage->toString(), WebViewHelper::kDesktopUserAgent);
        } else {
            EXPECT_NE(agents.first(), WebViewHelper::kDesktopUserAgent.toUtf8());
            EXPECT_NE(seenByPage->toString(), WebViewHelper::kDesktopUserAgent);
        }
    }
}

TEST_F(SiteWebViewTest, FirstShowLoadsTheLaunchAddressOnceAndNeverAgain)
{
    // The shared pointer in the page owns the view, so the view outlives the hosts it is placed
    // in.
    const WebView page { fixtureUrl("site.html"),
        std::make_shared<SiteWebView>(
            WebViewSwitchType::gitlab, SiteWebView::Configuration {}, QSize(400, 300)) };
    QWidget window;
    window.resize(400, 300);
    window.show();
    auto* host = page.makeHost(&window);
    host->show();
    ASSERT_TRUE(waitUntil([&] { return page.webView->hasEngine() && !page.webView->url().isEmpty(); }));
    EXPECT_EQ(page.webView->url(), fixtureUrl("site.html"));
    ASSERT_TRUE(waitUntil(
        [&] { return webtest::engineViewOf(*page.webView)->title() == QStringLiteral("site fixture"); }));
    // Count only from here: the first load has finished, so any further start is a reload.
    int loads = 0;
    // Declared after the counter and so destroyed before it, which cuts the connection while the
    // counter still exists.
    QObject guard;
    QObject::connect(webtest::pageOf(*page.webView), &QWebEnginePage::loadStarted, &guard, [&] { ++loads; });

    // Leaving the screen and coming back (here: into a side bar) does not reload.
    delete host;
    // Deleting a host must release the view, not destroy it: it ends up hidden and without a
    // parent, ready for the next host.
    EXPECT_FALSE(page.webView->isVisible());
    EXPECT_EQ(page.webView->parentWidget(), nullptr);
    auto* again = page.makeHost(&window);
    again->show();
    // A wrong reload would start from the event loop, so it gets some turns in which to show up in
    // the count.
    webtest::spin(300);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(page.webView->url(), fixtureUrl("site.html"));
}

TEST_F(SiteWebViewTest, ALoadByTheShellBeforeFirstShowWins)
{
    const WebView page { fixtureUrl("site.html"),
        std::make_shared<SiteWebView>(
            WebViewSwitchType::chatgpt, SiteWebView::Configuration {}, QSize(400, 300)) };
    // The address is loaded before there is an engine, so the view has to keep it and prefer it to
    // the launch address when it is first shown.
    page.webView->load(fixtureUrl("find.html"));
    EXPECT_FALSE(page.webView->hasEngine()); // remembered, not started
    EXPECT_EQ(page.webView->url(), fixtureUrl("find.html"));

    QWidget window;
    window.show();
    page.makeHost(&window)->show();
    ASSERT_TRUE(waitUntil([&] { return page.webView->hasEngine(); }));
    ASSERT_TRUE(waitUntil(
        [&] { return webtest::engineViewOf(*page.webView)->title() == QStringLiteral("find fixture"); }));
    // The right title has already appeared; these turns would reveal a launch address loaded on
    // top of it.
    webtest::spin(200);
    EXPECT_EQ(page.webView->url(), fixtureUrl("find.html"));
}

TEST_F(SiteWebViewTest, PuttingOnScreenAppliesTheSavedZoom)
{
    const WebView page { fixtureUrl("site.html"),
        std::make_shared<SiteWebView>(
            WebViewSwitchType::jira, SiteWebView::Configuration {}, QSize(400, 300)) };
    QWidget window;
    window.show();
    settings.defaults().set(QStringLiteral("zoomLevel"), 0.85);
    auto* host = page.makeHost(&window);
    // The host has not been shown and there is no engine yet, so the view itself must hold the
    // factor until the engine can take it.
    EXPECT_DOUBLE_EQ(page.webView->zoomFactor(), 0.85);
    delete host;
    settings.defaults().set(QStringLiteral("zoomLevel"), 1.2);
    page.makeHost(&window)->show();
    ASSERT_TRUE(waitUntil([&] { return page.webView->hasEngine(); }));
    EXPECT_DOUBLE_EQ(page.webView->zoomFactor(), 1.2);
    EXPECT_NEAR(webtest::engineViewOf(*page.webView)->zoomFactor(), 1.2, 1e-6);
    // A stored zoom the presets do not know (an old file, an import) is applied as stored, read
    // rounded to two decimals; one the engine cannot show gives normal size.
    const std::pair<double, double> cases[]
        = { { 0.9, 0.9 }, { 1.337, 1.34 }, { 0.0, 1.0 }, { -2.0, 1.0 }, { 40.0, 1.0 }, { 0.55, 0.55 } };
    for (const auto& [stored, applied] : cases) {
        SCOPED_TRACE(stored);
        settings.defaults().set(QStringLiteral("zoomLevel"), stored);
        // The stored zoom is applied when the view is placed, so each row places it in a new host.
        page.makeHost(&window)->show();
        EXPECT_DOUBLE_EQ(page.webView->zoomFactor(), applied);
        EXPECT_NEAR(webtest::engineViewOf(*page.webView)->zoomFactor(), applied, 1e-6);
    }
}

TEST_F(SiteWebViewTest, PopUpsOpenInTheirOwnWindowsAndCloseWhenTheirPageOrTheUserAsks)
{
    auto view = showAndLoad(fixtureUrl("site.html"));
    // Pages open windows on the user's click.
    ASSERT_TRUE(evaluate(*view,
        QStringLiteral("document.addEventListener('click', () => window.open(%1, '_blank')); true")
            .arg(ScriptingHelper::javaScriptStringLiteral(fixtureUrl("popup.html").toString()))));
    webtest::clickPage(webtest::engineViewOf(*view));
    ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() == 1; }));
    webtest::clickPage(webtest::engineViewOf(*view));
    ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() == 2; }));

    QWidget* first = view->popupWindows().at(0);
    QWidget* second = view->popupWindows().at(1);
    // 800 by 600 where the screen has room for that and a window manager's frame, and all on it.
    const QRect area = first->screen()->availableGeometry();
    // On a free area of 1920 by 1080 the bound is 1904 by 1032 and the window keeps 800 by 600; on
    // one of 800 by 600 it shrinks to 784 by 552.
    EXPECT_EQ(first->size(), QSize(800, 600).boundedTo(area.size() - QSize(16, 48)));
    EXPECT_TRUE(area.contains(first->geometry()));
    // Titled with its page.
    EXPECT_TRUE(waitUntil([&] { return first->windowTitle() == QStringLiteral("popup fixture"); }))
        << first->windowTitle().toStdString();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);

    // The pop-up shares the site's profile, so a login made there reaches the site.
    auto* popupView = first->findChild<QWebEngineView*>();
    ASSERT_NE(popupView, nullptr);
    // Comparing the profile pointers is enough, since cookies and storage belong to the profile
    // and not to the page.
    EXPECT_EQ(popupView->page()->profile(), webtest::pageOf(*view)->profile());
    ASSERT_TRUE(waitUntil([&] { return popupView->title() == QStringLiteral("popup fixture"); }));

    // The first pop-up closes itself: only its window goes.
    QPointer<QWidget> firstGuard(first);
    popupView->page()->runJavaScript(QStringLiteral("window.close()"), QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() == 1; }));
    // The size alone would not show which window went; the one left must be the second.
    EXPECT_EQ(view->popupWindows().at(0), second);
    // Leaving the list and being deleted are separate steps, and the deletion may come in a later
    // turn, so it has its own wait.
    ASSERT_TRUE(waitUntil([&] { return firstGuard.isNull(); }));

    // The site's own page asking to close changes nothing.
    evaluate(*view, QStringLiteral("window.close(); true"));
    webtest::spin(300);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->popupWindows().size(), 1);

    // The user closes the second one with its window's close button (an event, as the desktop sends
    // it): it goes with its page.
    QPointer<QWidget> secondGuard(second);
    // Run from the event loop, so the window is not closed from within the test's own call. With
    // the window as context, the timer is dropped should the window be gone first.
    QTimer::singleShot(0, second, [second] { second->close(); });
    ASSERT_TRUE(waitUntil([&] { return secondGuard.isNull(); }));
    EXPECT_TRUE(view->popupWindows().isEmpty());
}

// Stands in for the file dialog: it returns the prepared answer at once and notes what the page
// asked for.
class ScriptedChooser final : public FileUploadChooser
{
public:
    // Set before each click; an empty list means that the user cancelled.
    QStringList answer;
    // Gets one entry for each request, so its size also tells how many requests have come.
    QList<bool> multipleAsked;
    QStringList chooseFiles(QWidget*, bool multiple, const QStringList&) override
    {
        multipleAsked << multiple;
        return answer;
    }
};

TEST_F(SiteWebViewTest, FileInputsAskTheChooserAndReceiveItsFiles)
{
    ScriptedChooser chooser;
    FileUploadChooser::setSharedForTesting(&chooser);
    auto view = showAndLoad(fixtureUrl("upload.html"));
    view->resize(800, 600);

    struct Case {
        bool multipleAttribute;
        QStringList answer;
        int expectedFiles;
    };
    const std::vector<Case> cases = {
        { false, { webtest::fixturePath("popup.html") }, 1 },
        { true, { webtest::fixturePath("popup.html"), webtest::fixturePath("site.html") }, 2 },
        { false, {}, 0 }, // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedFiles);
        // Emptying the input drops the files of the previous row. Otherwise the two files of the
        // second row could still be counted in the third, which expects 0.
        evaluate(*view,
            QStringLiteral("document.getElementById('files').multiple = %1; "
                           "document.getElementById('files').value = ''; true")
                .arg(c.multipleAttribute ? "true" : "false"));
        chooser.answer = c.answer;
        // Taken before the click, so the wait below ends with a new request and not with one from
        // an earlier row.
        const qsizetype asked = chooser.multipleAsked.size();
        // QWebEngineView hands input to an inner widget, its focus proxy; a click sent to the
        // outer view would not reach the page.
        QWidget* target = webtest::engineViewOf(*view)->focusProxy();
        ASSERT_NE(target, nullptr);
        // A real click is needed because the engine opens a file chooser just for a user's action,
        // not for a script's call.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
        ASSERT_TRUE(waitUntil([&] { return chooser.multipleAsked.size() > asked; }));
        EXPECT_EQ(chooser.multipleAsked.last(), c.multipleAttribute);
        QVariant count;
        // The files reach the page some time after the chooser has returned, so the count is
        // polled. A script without an answer counts as not ready.
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto value
                    = evaluate(*view, QStringLiteral("document.getElementById('files').files.length"));
                count = value.value_or(QVariant());
                return value && count.toInt() == c.expectedFiles;
            },
            5000));
        EXPECT_EQ(count.toInt(), c.expectedFiles);
    }
    FileUploadChooser::setSharedForTesting(nullptr);
}

TEST_F(SiteWebViewTest, ThePagesFileDialogBlocksOnlyItsWindowAndGivesThePageTheChosenFile)
{
    auto view = showAndLoad(fixtureUrl("upload.html"));
    view->resize(800, 600);
    // Another window of the program, as the tray icon is one: it must take clicks while the dialog is
    // open.
    QPushButton tray(QStringLiteral("tray"));
    int trayClicks = 0;
    QObject::connect(&tray, &QPushButton::clicked, [&trayClicks] { ++trayClicks; });
    tray.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tray));

    // Filled in while the dialog is open and checked after it has closed, when the dialog can no
    // longer be asked.
    struct Seen {
        bool dialog = false;
        Qt::WindowModality modality = Qt::NonModal;
        QWidget* blockedWindow = nullptr;
        int trayClicks = 0;
    } seen;
    // The dialog waits in an event loop of its own: what the user does meanwhile is done from a timer.
    QTimer user;
    user.setInterval(50);
    // Fires inside the dialog's own event loop and looks through the top-level windows until a
    // visible file dialog turns up. Until then each tick returns without effect.
    QObject::connect(&user, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QFileDialog*>(window); found && found->isVisible()) {
                dialog = found;
            }
        }
        if (dialog == nullptr) {
            return;
        }
        // Stopped before anything else, because the simulated input below may run the event loop
        // and would let this callback start again.
        user.stop();
        seen.dialog = true;
        seen.modality = dialog->windowModality();
        seen.blockedWindow = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        // Through the window system, where a modal dialog would hold the click back.
        QTest::mouseClick(tray.windowHandle(), Qt::LeftButton, {}, tray.rect().center());
        // Copied while the dialog is still open: a click held back and delivered after it closes
        // must not count.
        seen.trayClicks = trayClicks;
        // The user types the file's path into the dialog and presses Return.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The name is that of the input line in Qt's own file dialog. If it is not found, the
        // dialog is rejected so that its event loop ends and the test fails on the missing file
        // instead of hanging.
        if (name != nullptr) {
            name->setText(webtest::fixturePath("popup.html"));
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            dialog->reject();
        }
    });
    user.start();
    QWidget* target = webtest::engineViewOf(*view)->focusProxy();
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(100, 100));
    ASSERT_TRUE(waitUntil([&] { return seen.dialog; }));
    EXPECT_EQ(seen.modality, Qt::WindowModal);
    EXPECT_EQ(seen.blockedWindow, view->window());
    EXPECT_EQ(seen.trayClicks, 1);
    EXPECT_TRUE(waitUntil([&] {
        const auto count = evaluate(*view, QStringLiteral("document.getElementById('files').files.length"));
        return count && count->toInt() == 1;
    }));
}

TEST_F(SiteWebViewTest, APageWhoseRendererIsKilledSaysSoAndComesBackOnShowAndOnReload)
{
    struct Case {
        const char* name;
        std::function<void(SiteWebView&)> bringBack;
    };
    const Case cases[] = {
        { "shown again",
            [](SiteWebView& view) {
                view.hide();
                view.show();
            } },
        { "reloaded (Ctrl+R)", [](SiteWebView& view) { view.reload(); } },
    };
    // One view serves both rows, so the second kill hits the renderer that the first recovery
    // started.
    auto view = showAndLoad(fixtureUrl("site.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWebEnginePage* page = webtest::pageOf(*view);
        // The id is 0 while no renderer runs, and kill with 0 would signal the test's own process
        // group. The wait therefore has to come before the signal.
        ASSERT_TRUE(waitUntil([&] { return page->renderProcessPid() > 0; }));
        const qint64 renderer = page->renderProcessPid();
        // SIGKILL cannot be caught, so the renderer gets no chance to end in an orderly way, just
        // as in a crash.
        ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
        ASSERT_TRUE(waitUntil([&] { return !view->stoppedText().isEmpty(); }));
        EXPECT_TRUE(view->stoppedText().contains(QStringLiteral("stopped")));
        EXPECT_TRUE(view->stoppedText().contains(QStringLiteral("Ctrl+R")));
        EXPECT_FALSE(webtest::engineViewOf(*view)->isVisible());

        c.bringBack(*view);
        // There is no wait before these two checks: the message must go and the engine view return
        // within the call itself, before the page has loaded again.
        EXPECT_TRUE(view->stoppedText().isEmpty());
        EXPECT_TRUE(webtest::engineViewOf(*view)->isVisible());
        // The page runs again in a new renderer: its scripts answer.
        EXPECT_TRUE(waitUntil([&] {
            const auto title = evaluate(*view, QStringLiteral("document.title"), 5000);
            return title && title->toString() == QStringLiteral("site fixture");
        }));
        // The page object is the same as before the kill, so the changed process id is what proves
        // a new renderer.
        EXPECT_NE(page->renderProcessPid(), renderer);
    }
}

TEST_F(SiteWebViewTest, AnArchiveAskedWhileAnotherStartsIsRefusedAndTheFirstKeepsItsFile)
{
    auto view = showAndLoad(fixtureUrl("site.html"), WebViewSwitchType::jira);
    QTemporaryDir dir;
    // The error stays unset until the completion has run; after that an empty text means success
    // and any other text is the reason for the failure.
    struct Answer {
        QString path;
        std::optional<QString> error;
        bool fileWasThere = false;
    };
    Answer answers[] = { { dir.filePath("first.mhtml"), std::nullopt, false },
        { dir.filePath("second.mhtml"), std::nullopt, false },
        { dir.filePath("third.mhtml"), std::nullopt, false } };
    auto ask = [&view](Answer& answer) {
        view->saveArchive(answer.path, [&answer](const QString& error) {
            answer.error = error;
            // Read inside the completion, so it shows that the file already has content when the
            // caller is told. A missing file has size 0 and gives false.
            answer.fileWasThere = QFileInfo(answer.path).size() > 0;
        });
    };
    ask(answers[0]);
    // Asked without a turn of the event loop in between, so the first archive cannot have started
    // yet.
    ask(answers[1]);
    ASSERT_TRUE(waitUntil([&] { return answers[0].error && answers[1].error; }, 30000));
    EXPECT_EQ(*answers[0].error, QString());
    EXPECT_TRUE(answers[0].fileWasThere);
    // The refused request still gets its completion, with a reason, and must leave no file behind.
    EXPECT_FALSE(answers[1].error->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(answers[1].path));

    // Once the first has started, the next one is taken.
    ask(answers[2]);
    ASSERT_TRUE(waitUntil([&] { return answers[2].error.has_value(); }, 30000));
    EXPECT_EQ(*answers[2].error, QString());
    EXPECT_TRUE(answers[2].fileWasThere);
}

// The engine gives no sign for an archive it never starts: after a while the caller hears so, and the
// page can be archived again.
TEST_F(SiteWebViewTest, AnArchiveThatNeverStartsReportsAnError)
{
    // Shortens the wait for the start from 60000 to 2000; the value holds for the whole process,
    // not for one view.
    tolvane_web_engine_set_archive_start_timeout_for_testing(2000);
    // A scope guard restores the value even when a failed assertion leaves the test early.
    const auto restore = qScopeGuard([] { tolvane_web_engine_set_archive_start_timeout_for_testing(60000); });
    // Shown directly and without a host or a load, so the engine runs but has no address, and an
    // archive asked of it does not start.
    auto view = std::make_unique<SiteWebView>(
        WebViewSwitchType::jira, SiteWebView::Configuration {}, QSize(400, 300));
    view->show();
    ASSERT_TRUE(waitUntil([&] { return view->hasEngine(); }));
    QTemporaryDir dir;
    std::optional<QString> error;
    view->saveArchive(dir.filePath("never.mhtml"), [&error](const QString& e) { error = e; });
    ASSERT_TRUE(waitUntil([&] { return error.has_value(); }));
    EXPECT_EQ(*error, QStringLiteral("the archive did not start"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("never.mhtml")));
}

// Works on the script text alone and needs neither an engine nor stored settings, hence no
// fixture.
TEST(SiteWebViewScripts, UserAgentEntersItsScriptOnlyAsALiteral)
{
    // Pasted in raw, the quote would end the string and the assignment after it would run as code.
    const QString hostile = QStringLiteral("x\"; document.title='owned'; \"\u2028");
    const QString script = SiteWebView::userAgentOverrideScript(hostile);
    // The first check finds the escaped literal in the script; the second makes sure the separator
    // does not also appear raw somewhere else in it.
    EXPECT_TRUE(script.contains(ScriptingHelper::javaScriptStringLiteral(hostile)));
    EXPECT_FALSE(script.contains(QChar(0x2028)));
}

} // namespace
