// The program when its web engine module is missing (nothing beside this test, nothing installed):
// it runs on, and the page area says why there is no page.
#include "ShellFixture.h"

#include "WebView/LocalPageLoader.h"
#include "WebView/WebEngineLoader.h"

#include <QFileInfo>

using Kind = WebViewSwitchType;

namespace
{

TEST_F(ShellFixture, WithoutTheEngineModuleThePageAreaSaysWhy)
{
    for (const QString& path : WebEngineLoader::candidatePaths()) {
        if (QFileInfo::exists(path)) {
            GTEST_SKIP() << "an installed module is present: " << path.toStdString();
        }
    }
    make();
    controller->togglePopover();
    settle();
    SiteWebView* chat = site(Kind::chatgpt);
    EXPECT_FALSE(chat->hasEngine());
    EXPECT_EQ(chat->engineView(), nullptr);
    EXPECT_EQ(WebEngineLoader::loadedModule(), nullptr);
    EXPECT_TRUE(chat->engineFailureText().contains(QStringLiteral("could not be loaded")));
    EXPECT_TRUE(chat->engineFailureText().contains(QString::fromLatin1(WebEngineLoader::kFileName)));
    auto* label = chat->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), chat->engineFailureText());

    // The page commands do nothing; an archive asked for reports the reason instead of hanging.
    controller->handleBack();
    controller->handleForward();
    QString archiveError;
    chat->saveArchive(dir.filePath("page.mhtml"), [&](const QString& error) { archiveError = error; });
    EXPECT_EQ(archiveError, chat->engineFailureText());
    chat->runJavaScript(
        QStringLiteral("1"), nullptr, [](const QVariant&) { ADD_FAILURE() << "a script ran"; });

    // A generated page gets the message in place of its view; a loader over it shows nothing.
    std::unique_ptr<QWidget> view(LocalPageLoader::makeView());
    auto* message = qobject_cast<QLabel*>(view.get());
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().contains(QStringLiteral("could not be loaded")));
    auto* loader = new LocalPageLoader(view.get());
    loader->load({ QStringLiteral("<p>x</p>"), {}, {} });
    EXPECT_TRUE(loader->currentUrl().isEmpty());

    // The rest of the program goes on: the popover closes and opens again.
    controller->togglePopover();
    controller->togglePopover();
    settle();
    EXPECT_TRUE(controller->popover()->isShown());
}

} // namespace
