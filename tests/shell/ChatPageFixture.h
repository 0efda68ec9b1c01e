#pragma once

// For the shell tests with the real web engine: a page of the test's own shown as the chat page.

#include "ShellFixture.h"

#include "support/linked/LinkedWebEngine.h"

#include <QFile>

#include <functional>

class ChatPageFixture : public ShellFixture
{
protected:
    // Writes `html` to a file in the test folder, starts the shell with the popover open and shows
    // that file as the chat page; returns once it has loaded.
    void showChatPage(const QByteArray& html)
    {
        QFile page(dir.filePath("chat.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(html);
        page.close();
        make();
        controller->togglePopover();
        ASSERT_TRUE(site(WebViewSwitchType::chatgpt)->hasEngine());
        ASSERT_TRUE(chatPageLoads(
            [&] { site(WebViewSwitchType::chatgpt)->load(QUrl::fromLocalFile(page.fileName())); }));
    }

    // Runs `start` and waits until the chat page has loaded successfully.
    bool chatPageLoads(const std::function<void()>& start)
    {
        bool loaded = false;
        QObject guard;
        QObject::connect(webtest::pageOf(*site(WebViewSwitchType::chatgpt)), &QWebEnginePage::loadFinished,
            &guard, [&](bool ok) { loaded = ok; });
        start();
        return waitFor([&] { return loaded; });
    }
};
