#include "Extensions/MarkdownUIButton.h"
#include "fakes/RecordingMenuDelegate.h"
#include "Commands/MenuHelperDelegate.h"
#include "Platform/UserDefaults.h"
#include "WebView/ToolbarUIView.h"
#include "support/ScopedDefaults.h"

#include <QTest>

#include <gtest/gtest.h>

namespace
{

class ToolbarTest : public ::testing::Test
{
protected:
    ScopedDefaults settings;
    Platform::UserDefaults& defaults = settings.defaults();
    RecordingMenuDelegate delegate;
};

struct Expected {
    QString symbol;
    QString tip;
    QString command;
};

TEST_F(ToolbarTest, ButtonsFollowTheHiddenFeaturesSettingAtBuildTime)
{
    const std::vector<Expected> always = {
        { "gearshape", "Appearance Setting (Ctrl+Shift+A)", "appearance" },
        { "x.circle", "Quit (Ctrl+Q)", "quit" },
    };
    std::vector<Expected> all = {
        { "safari", "Open In Browser (Ctrl+O)", "open" },
        { "house.circle", "Return to Home (Ctrl+Alt+R)", "home" },
        { "arrow.triangle.2.circlepath.circle", "Reload Page (Ctrl+R)", "reload" },
    };
    all.insert(all.end(), always.begin(), always.end());

    for (bool hidden : { false, true }) {
        SCOPED_TRACE(hidden);
        defaults.set("hemingwayEnabled", hidden);
        ToolbarUIView toolbar(&delegate);
        toolbar.resize(600, 60);
        toolbar.show();
        QCoreApplication::processEvents();
        const auto& expected = hidden ? all : always;
        ASSERT_EQ(toolbar.buttons().size(), static_cast<qsizetype>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            MarkdownUIButton* button = toolbar.buttons().at(static_cast<qsizetype>(i));
            EXPECT_EQ(button->imageName(), expected[i].symbol);
            EXPECT_EQ(button->toolTip(), expected[i].tip);
            EXPECT_EQ(button->size(), QSize(42, 34));
        }
        EXPECT_EQ(toolbar.height(), 42);
        // Gear and cross sit flush right; the hidden-feature buttons at the left end.
        EXPECT_EQ(
            toolbar.buttons().last()->geometry().right(), toolbar.width() - 1 - ToolbarUIView::kPadding);
        if (hidden) {
            EXPECT_EQ(toolbar.buttons().first()->x(), ToolbarUIView::kPadding);
            EXPECT_GT(toolbar.buttons().at(3)->x() - toolbar.buttons().at(2)->geometry().right(), 100);
        }
        // Turning the setting over changes nothing until the strip is built again.
        defaults.set("hemingwayEnabled", !hidden);
        EXPECT_EQ(toolbar.buttons().size(), static_cast<qsizetype>(expected.size()));
    }
}

TEST_F(ToolbarTest, EachClickCallsOneCommandOnce)
{
    defaults.set("hemingwayEnabled", true);
    ToolbarUIView toolbar(&delegate);
    toolbar.resize(600, 42);
    toolbar.show();
    QCoreApplication::processEvents();
    const QStringList order = { "open", "home", "reload", "appearance", "quit" };
    for (qsizetype i = 0; i < order.size(); ++i) {
        delegate.calls.clear();
        MarkdownUIButton* button = toolbar.buttons().at(i);
        QTest::mouseMove(button, QPoint(5, 5));
        EXPECT_TRUE(delegate.calls.isEmpty()); // hovering calls nothing
        // A click far from the symbol, still inside the cell.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(3, button->height() - 3));
        EXPECT_EQ(delegate.calls, QStringList { order[i] });
    }
}

} // namespace
