// The program with its web engine as a module found on disk (beside this test, as beside the program),
// never linked: nothing of the engine is in the process until the first page is shown.
#include "ShellFixture.h"

#include "Platform/Tray.h"
#include "WebEngine/SiteProfile.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/WebEngineLoader.h"

#include <QFile>
#include <QSignalSpy>

using Kind = WebViewSwitchType;

namespace
{

bool engineIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read /proc/self/maps";
        return false;
    }
    return maps.readAll().contains("libQt6WebEngineCore");
}

// One try: a script sent while the page is still navigating may never answer, so a try gives up
// after a few seconds and the caller's condition asks again until its own, generous, deadline.
QString evaluate(SiteWebView& site, const QString& script)
{
    QObject context;
    std::optional<QVariant> result;
    site.runJavaScript(script, &context, [&](const QVariant& value) { result = value; });
    ShellFixture::waitFor([&] { return result.has_value(); }, 5000);
    return result.value_or(QVariant()).toString();
}

TEST_F(ShellFixture, TheEngineModuleLoadsOnTheFirstShownPageOnly)
{
    make();
    settle();
    // Started: the tray icon is up, and no part of the engine is loaded.
    EXPECT_TRUE(controller->menuBarItem()->isVisible());
    EXPECT_EQ(WebEngineLoader::loadedModule(), nullptr);
    EXPECT_FALSE(SiteProfile::exists());
    EXPECT_FALSE(engineIsMapped());

    // The first shown page loads the module from beside the executable, and the page works.
    controller->togglePopover();
    ASSERT_TRUE(waitFor([&] { return site(Kind::chatgpt)->hasEngine(); }))
        << WebEngineLoader::errorString().toStdString();
    EXPECT_TRUE(engineIsMapped());
    EXPECT_TRUE(SiteProfile::exists());
    EXPECT_TRUE(site(Kind::chatgpt)->engineFailureText().isEmpty());

    QFile page(dir.filePath("chat.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Module fixture</title></head><body>chat</body></html>");
    page.close();
    site(Kind::chatgpt)->load(QUrl::fromLocalFile(page.fileName()));
    EXPECT_TRUE(waitFor(
        [&] {
            return evaluate(*site(Kind::chatgpt), QStringLiteral("document.title"))
                == QStringLiteral("Module fixture");
        },
        120000));

    // Generated pages, whose private scheme the module registered only now, are served and count as
    // a secure context (only a registered secure scheme is one).
    QWidget* view = LocalPageLoader::makeView();
    ASSERT_NE(qstrcmp(view->metaObject()->className(), "QLabel"), 0);
    auto* loader = new LocalPageLoader(view);
    view->resize(300, 200);
    view->show();
    const QString script = QStringLiteral("document.title = window.isSecureContext ? 'secure' : 'plain';");
    QSignalSpy finished(loader, &LocalPageLoader::loadFinished);
    loader->load({ QStringLiteral("<p>generated</p><script>") + script + QStringLiteral("</script>"),
        { script }, {} });
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_TRUE(finished.takeFirst().at(0).toBool());
    EXPECT_TRUE(waitFor([&] { return view->property("title").toString() == QStringLiteral("secure"); }))
        << view->property("title").toString().toStdString();
    delete view;
}

} // namespace
