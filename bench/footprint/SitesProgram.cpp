// Program (c)/(d): the tray icon plus the six site wrappers, the shared state and the popover's root
// view, built the way the application builds them at launch (the chat page is even asked to load, as
// the first start does), with the same process set-up as main(). Idle unless "--show": then the popover
// window is shown with the chat page.
#include "TrayIcon.h"

#include "WebView/FindableWebView.h"
#include "WebView/SharedState.h"
#include "WebView/WebEngineStartup.h"
#include "WebView/WebViewHelper.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    WebEngineStartup::prepareBeforeApplication();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QApplication::arguments();
    const bool show = args.contains(QStringLiteral("--show"));
    const QString fixture
        = args.size() > 1 && !args.last().startsWith(QLatin1String("--")) ? args.last() : QString();

    QSystemTrayIcon tray(footprintTrayIcon());
    tray.show();

    WebViewHelper helper;
    const WebView bard = helper.getWebUIView(WebViewSwitchType::bard);
    const WebView bitbucket = helper.getWebUIView(WebViewSwitchType::bitbucket);
    const WebView chat = helper.getWebUIView(WebViewSwitchType::chatgpt);
    const WebView gitlab = helper.getWebUIView(WebViewSwitchType::gitlab);
    const WebView hemingway = helper.getWebUIView(WebViewSwitchType::hemingway);
    const WebView jira = helper.getWebUIView(WebViewSwitchType::jira);
    SharedState state(bard, bitbucket, chat, gitlab, hemingway, jira, chat);
    if (!fixture.isEmpty()) {
        chat.webView->load(QUrl::fromLocalFile(fixture));
    }

    QWidget popover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new FindableWebView(nullptr, chat, bard, bitbucket, chat, gitlab, hemingway, jira, nullptr, &state));
    popover.resize(600, 600);
    if (show) {
        popover.show();
    }
    return QApplication::exec();
}
