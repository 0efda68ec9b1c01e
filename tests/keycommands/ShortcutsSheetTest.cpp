#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Name.h"
#include "KeyCommandsFixture.h"
#include "RecordingDelegates.h"
#include "ShortcutsUIView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace
{

using K = QNKeyboardShortcutCategory;
using Rows = QList<QPair<QString, QString>>;

class ShortcutsSheetTest : public KeyCommandsTest
{
protected:
    void SetUp() override
    {
        KeyCommandsTest::SetUp();
        GlobalShortcuts::reset(
            { GlobalShortcuts::Name::popUpShortcut(), GlobalShortcuts::Name::searchBarShortcut() });
    }
    void TearDown() override
    {
        ShortcutsUIView::setHiddenItemListFactory({});
        KeyCommandsTest::TearDown();
    }

    // The headings top to bottom, and under each the rows it shows as (title, keys).
    static QList<QPair<QString, Rows>> content(const ShortcutsUIView& sheet)
    {
        QList<QPair<QString, Rows>> result;
        const auto groups = sheet.findChildren<QWidget*>(QRegularExpression("^(block|section)$"));
        for (QWidget* group : groups) {
            Rows rows;
            for (QWidget* row : group->findChildren<QWidget*>("row")) {
                // A title that does not fit is cut with an ellipsis; its full text stays the label's name.
                rows.append({ row->findChild<QLabel*>("title")->accessibleName(),
                    row->findChild<QLabel*>("key")->text() });
            }
            result.append({ group->findChild<QLabel*>("heading")->text(), rows });
        }
        return result;
    }
    static QStringList headings(const ShortcutsUIView& sheet)
    {
        QStringList names;
        for (const auto& group : content(sheet)) {
            names << group.first;
        }
        return names;
    }

    // What a button shows: "&&" is one ampersand, a single "&" marks the next letter and is not shown.
    static QString shownText(const QPushButton* button)
    {
        const QString text = button->text();
        QString shown;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u'&' && i + 1 < text.size()) {
                ++i;
            }
            shown += text[i];
        }
        return shown;
    }

    RecordingController controller;
};

TEST_F(ShortcutsSheetTest, KeysAreShownWithTheirModifierSigns)
{
    struct Case {
        const char* keys;
        K category;
        const char* shown;
    };
    const Case cases[] = {
        { "[", K::navigation, "⌘[" },
        { "r", K::navigation, "⌘R" },
        { "⌥r", K::navigation, "⌥⌘R" },
        { "⌥t", K::misc, "⌥⌘T" },
        { "A", K::misc, "⇧⌘A" },
        { "S", K::misc, "⇧⌘S" },
        { "o", K::misc, "⌘O" },
        { ",", K::misc, "⌘," },
        { "+", K::view, "⌘+" },
        { "↓", K::window, "⌃⌘↓" },
        { "←", K::window, "⌃⌘←" },
        { "f", K::window, "⌘F" },
        { "`", K::window, "⌘`" },
        { "D", K::sideBar, "⇧⌃⌘D" },
        { "b", K::sideBar, "⌘B" },
        { "pgup", K::scroll, "PGUP" },
        { "A", K::scroll, "⇧⌘A" },
        { "⇧⌘T", K::global, "⇧⌘T" },
        { "⌃⌥⇧⌘X", K::global, "⌃⌥⇧⌘X" },
        { "", K::global, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutsUIView::getDisplayString(QString::fromUtf8(c.keys), c.category),
            QString::fromUtf8(c.shown))
            << c.keys;
    }
}

TEST_F(ShortcutsSheetTest, CapitalizedLettersAreTold)
{
    struct Case {
        const char* text;
        bool capitalized;
        bool alpha;
    };
    const Case cases[] = {
        { "A", true, true },
        { "a", false, true },
        { "↓", true, false },
        { "+", true, false },
        { "", true, true },
        { "Abc", true, true },
        { "ABC", false, true },
        { "Ab Cd", true, false },
        { "É", true, true },
        { "ab", false, true },
        { "A1", true, false },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(isCapitalized(text), c.capitalized) << c.text;
        EXPECT_EQ(isAlpha(text), c.alpha) << c.text;
        EXPECT_EQ(isCapitalizedAlpha(text), c.capitalized && c.alpha) << c.text;
    }
}

TEST_F(ShortcutsSheetTest, ThePanelsSheetListsTheCatalogue)
{
    const ShortcutsUIView sheet(&controller, false, false, true);
    const QList<QPair<QString, Rows>> expected {
        { "Navigation",
            { { "Back", "⌘[" }, { "Forward", "⌘]" }, { "Reload", "⌘R" }, { "Reload From Origin", "⌥⌘R" } } },
        { "View", { { "Find", "⌘F" }, { "Actual Size", "⌘0" }, { "Zoom In", "⌘+" }, { "Zoom Out", "⌘-" } } },
        { "Misc",
            { { "Appearance...", "⇧⌘A" }, { "Open In Browser", "⌘O" }, { "Toggle Menu", "⌘," },
                { "Show Toolbar", "⌥⌘T" }, { "Make Menu Sticky", "⇧⌘S" }, { "Quit", "⌘Q" } } },
        { "Window",
            { { "Taller", "⌃⌘↓" }, { "Shorter", "⌃⌘↑" }, { "Slimmer", "⌃⌘→" }, { "Wider", "⌃⌘←" },
                { "Toggle Full Screen", "⌘F" }, { "Clear SideBars", "⌘`" } } },
        { "Global", { { "PopUp", "⇧⌘T" }, { "SearchBar", "⇧⌘R" } } },
    };
    EXPECT_EQ(content(sheet), expected);
    ASSERT_NE(sheet.editLink(), nullptr);
    EXPECT_EQ(shownText(sheet.editLink()), "-- Edit URL & API Key --");
    EXPECT_EQ(sheet.width(), 460);
}

TEST_F(ShortcutsSheetTest, HiddenFeaturesAddTheSideBarSection)
{
    const ShortcutsUIView sheet(&controller, true, false, true);
    EXPECT_EQ(headings(sheet), (QStringList { "Navigation", "View", "Misc", "Window", "SideBar", "Global" }));
    const Rows sideBar = content(sheet)[4].second;
    EXPECT_EQ(sideBar,
        (Rows { { "Bard", "⇧⌃⌘D" }, { "BitBucket", "⌘B" }, { "ChatGPT", "⌘T" }, { "GitLab", "⌘G" },
            { "Hemingway", "⌘H" }, { "Jira", "⌘J" } }));
    EXPECT_EQ(shownText(sheet.editLink()), "-- Edit URLs & API Key --");
    EXPECT_NE(sheet.editLink()->palette().color(QPalette::ButtonText),
        ShortcutsUIView(&controller, false, false, true).editLink()->palette().color(QPalette::ButtonText));
}

TEST_F(ShortcutsSheetTest, TheOnboardingSheetShowsTheFourBlocksOnly)
{
    setSetting("hemingwayEnabled", true);
    const ShortcutsUIView sheet(nullptr, false, false, false);
    EXPECT_EQ(headings(sheet), (QStringList { "Navigation", "View", "Misc", "Window" }));
    EXPECT_EQ(sheet.editLink(), nullptr);
    // Without a delegate, the hidden-features flag alone does not bring the side bars.
    EXPECT_EQ(headings(ShortcutsUIView(nullptr, true, false, false)), headings(sheet));
}

TEST_F(ShortcutsSheetTest, AClearedGlobalShortcutLeavesItsEntryOut)
{
    GlobalShortcuts::setShortcut(std::nullopt, GlobalShortcuts::Name::popUpShortcut());
    const ShortcutsUIView one(&controller, false, false, true);
    EXPECT_EQ(content(one).last(), (QPair<QString, Rows> { "Global", { { "SearchBar", "⇧⌘R" } } }));

    GlobalShortcuts::setShortcut(std::nullopt, GlobalShortcuts::Name::searchBarShortcut());
    const ShortcutsUIView none(&controller, false, false, true);
    EXPECT_EQ(content(none).last(), (QPair<QString, Rows> { "Global", {} }));
}

TEST_F(ShortcutsSheetTest, TheLinkAsksForTheEditingPageAndTheFooterHoldsTheHiddenItemList)
{
    QList<bool> madeWith;
    ShortcutsUIView::setHiddenItemListFactory([&](bool hidden) {
        madeWith << hidden;
        auto* list = new QLabel("hidden items");
        list->setObjectName("hiddenItems");
        return list;
    });
    const ShortcutsUIView sheet(&controller, true, false, true);
    EXPECT_EQ(madeWith, QList<bool> { true });
    EXPECT_NE(sheet.findChild<QLabel*>("hiddenItems"), nullptr);

    sheet.editLink()->click();
    EXPECT_EQ(controller.calls, QStringList { "didClickEditUrlsButton" });

    const ShortcutsUIView onboarding(nullptr, false, false, false);
    EXPECT_EQ(onboarding.findChild<QLabel*>("hiddenItems"), nullptr);
    EXPECT_EQ(madeWith.size(), 1);
}

TEST_F(ShortcutsSheetTest, SmallerFontsShrinkHeadingsAndRows)
{
    const ShortcutsUIView large(nullptr, false, false, false);
    const ShortcutsUIView small(nullptr, false, true, false);
    EXPECT_GT(large.findChild<QLabel*>("heading")->font().pixelSize(),
        small.findChild<QLabel*>("heading")->font().pixelSize());
    EXPECT_GT(large.findChild<QLabel*>("key")->font().pixelSize(),
        small.findChild<QLabel*>("key")->font().pixelSize());
}

} // namespace

TEST(ShortcutsSheetPalette, KeyTextsFollowALightDarkSwitchWhileShown)
{
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(light);
    ShortcutsUIView sheet(nullptr, false, false, false);
    sheet.show();
    const auto keys = sheet.findChildren<QLabel*>(QStringLiteral("key"));
    ASSERT_FALSE(keys.isEmpty());
    EXPECT_EQ(keys.first()->palette().color(QPalette::WindowText).rgb(), QColor(0x10, 0x10, 0x10).rgb());

    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents(); // the change reaches the widgets as posted events
    for (QLabel* key : keys) {
        EXPECT_EQ(key->palette().color(QPalette::WindowText).rgb(), QColor(0xe8, 0xe8, 0xea).rgb());
        EXPECT_NEAR(key->palette().color(QPalette::WindowText).alphaF(), 0.65, 0.01);
    }
    QApplication::setPalette(original);
}
