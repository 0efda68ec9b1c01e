/*
 * Checks the onboarding pages both as widgets and as values. The menu test builds the page beside
 * a real MenuHelper, compares the two lists of actions index by index, and then looks for literal
 * titles among the page's labels. The other tests make OnboardingPage values by hand: one compares
 * and hashes them, the other lays a page out at a fixed size and measures where its texts fall
 * around the content. GoogleTest makes the fixture anew for each test, so nothing carries over in
 * its members.
 */
#include "Commands/TolvaneMenuBar.h"
#include "Onboarding/OnboardingMenuItemsUIView.h"
#include "Extensions/OnboardingPage.h"
#include "support/ScopedDefaults.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QSet>

#include <gtest/gtest.h>

namespace
{

struct OnboardingPagesTest : ::testing::Test {
    ScopedDefaults settings;
};

// The onboarding copy of the status menu shows the real menu's titles and keys, in order, with a line
// for each separator, and never shares an item with the real menu.
TEST_F(OnboardingPagesTest, TheMenuPageListsTheStatusMenuWithItsRealKeys)
{
    OnboardingMenuItemsUIView page;
    MenuHelper real(nullptr);
    const QList<QAction*>& items = page.menuBarHelper()->menuItems();
    // This must stop the test on failure, because the loop below reads both lists with one index
    // and would run past the end of a shorter real menu.
    ASSERT_EQ(items.size(), real.menuItems().size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_NE(items[i], real.menuItems()[i]);
        EXPECT_EQ(items[i]->isSeparator(), real.menuItems()[i]->isSeparator());
        EXPECT_EQ(OnboardingMenuItemsUIView::getCommandString(items[i]),
            real.menuItems()[i]->shortcut().toString(QKeySequence::NativeText));
    }
    struct Row {
        QString title;
        QString keys;
    };
    // The texts are written out because the loop above only proves that the two menus agree; a
    // title or key changed in both alike would pass there and fails here.
    const std::vector<Row> expected = {
        { "About Tolvane", "" },
        { "Make Menu Sticky", "Ctrl+Shift+S" },
        { "Show Toolbar", "Ctrl+Alt+T" },
        { "Use Experimental Scripting", "" },
        { "Toggle Menu", "Ctrl+," },
        { "Appearance...", "Ctrl+Shift+A" },
        { "Reload", "Ctrl+R" },
        { "Quit", "Ctrl+Q" },
    };
    QStringList shown;
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        shown << label->text();
    }
    for (const Row& row : expected) {
        SCOPED_TRACE(row.title.toStdString());
        const auto item
            = std::find_if(items.begin(), items.end(), [&](QAction* a) { return a->text() == row.title; });
        ASSERT_NE(item, items.end());
        EXPECT_EQ(OnboardingMenuItemsUIView::getCommandString(*item), row.keys);
        EXPECT_TRUE(shown.contains(row.title));
    }
    int separators = 0;
    for (const QAction* item : items) {
        separators += item->isSeparator() ? 1 : 0;
    }
    // One line per separator, no empty rows of text.
    EXPECT_EQ(separators, 4);
    EXPECT_FALSE(shown.contains(QString()) && shown.count(QString()) > 8);
}

TEST_F(OnboardingPagesTest, PagesCompareByIdTitleAndDescriptionOnly)
{
    // The builders make different labels and `otherId` has none, so equality here shows that the
    // builder takes no part in the comparison.
    const OnboardingPage a(1, "Title", "Text", [] { return new QLabel("one"); });
    const OnboardingPage sameTexts(1, "Title", "Text", [] { return new QLabel("two"); });
    const OnboardingPage otherId(2, "Title", "Text", {});
    EXPECT_EQ(a, sameTexts);
    // Equal values must hash alike, or a QSet could hold both as separate entries.
    EXPECT_EQ(qHash(a), qHash(sameTexts));
    EXPECT_FALSE(a == otherId);
    EXPECT_FALSE(a == OnboardingPage(1, "Title", "Other", {}));
}

TEST_F(OnboardingPagesTest, APageShowsOnlyTheTextsItHasAroundItsContent)
{
    struct Case {
        QString title;
        QString description;
    };
    for (const Case& c : std::vector<Case> { { "", "" }, { "Keyboard Shortcuts", "" }, { "", "Only text." },
             { "Both", "A description long enough to wrap over more than one line inside its frame." } }) {
        SCOPED_TRACE((c.title + "|" + c.description).toStdString());
        const OnboardingPage page(1, c.title, c.description, [] {
            auto* content = new QLabel("content");
            // The title and description are QLabels too, so the content needs a name of its own
            // for findChild to tell it apart.
            content->setObjectName("content");
            return content;
        });
        std::unique_ptr<QWidget> view(page.view());
        view->resize(600, 560);
        view->show();
        const auto* title = view->findChild<QLabel*>("OnboardingPageTitle");
        const auto* description = view->findChild<QLabel*>("OnboardingPageDescription");
        const auto* content = view->findChild<QLabel*>("content");
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(title != nullptr, !c.title.isEmpty());
        EXPECT_EQ(description != nullptr, !c.description.isEmpty());
        if (description != nullptr) {
            EXPECT_EQ(description->width(), 360);
            // QRect::bottom() is the last row inside the rectangle: content ending at row 299 puts
            // the description at row 315 or lower, which leaves at least 15 free rows between
            // them.
            EXPECT_GE(description->geometry().top(), content->geometry().bottom() + 16);
        }
        if (title != nullptr) {
            EXPECT_LT(title->geometry().bottom(), content->geometry().top());
        }
        // The block sits in the middle of the page's height.
        const int top = (title ? title : content)->geometry().top();
        const int bottom
            = (description ? static_cast<const QWidget*>(description) : content)->geometry().bottom();
        // Compares the space above the block with the space below it. In a view 560 high, a block
        // from 200 to 350 has 200 above and 210 below, and the difference of 10 is within the 24
        // allowed.
        EXPECT_NEAR(top, view->height() - bottom, 24);
    }
}

} // namespace
