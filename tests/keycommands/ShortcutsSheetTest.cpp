/*
 * Checks the sheet that lists the key commands: how keys are written, which sections and rows each
 * kind of sheet has, the link to the editing page, and how the body scrolls on a short screen. A
 * sheet is built from a few constructor arguments and read back through its child widgets by
 * object name, so the tests depend on names such as "row", "title" and "key". The Global section
 * follows the stored shortcuts, which set-up resets to their defaults. The palette test at the end
 * runs without the fixture and restores the application's palette itself.
 */
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Utilities.h"
#include "KeyCommandsFixture.h"
#include "RecordingDelegates.h"
#include "About/ShortcutsUIView.h"

#include "About/EasterEggEnabledUIView.h"
#include "About/EasterEggFeatureLabelUIView.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "GlobalShortcuts/Recorder.h"
#include "GlobalShortcuts/RecorderCocoa.h"
#include "Extensions/FittingScrollArea.h"
#include "Platform/CredentialStore.h"
#include "Platform/Style.h"
#include "fakes/FakeCredentialStore.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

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
        // The hidden-feature list's key row asks the keyring: an in-memory one answers at once and
        // the same way on every machine.
        Platform::CredentialStore::setSharedForTesting(&m_keyring);
        // The Global rows come from the store, so both shortcuts need their default values for the
        // expected tables below to hold.
        GlobalShortcuts::reset(
            { GlobalShortcuts::Name::popUpShortcut(), GlobalShortcuts::Name::searchBarShortcut() });
    }
    void TearDown() override
    {
        // The factory may capture a test's local variables by reference, so it must not outlive
        // the test. The keyring is a member and is likewise unhooked before it is destroyed.
        ShortcutsUIView::setHiddenItemListFactory({});
        Platform::CredentialStore::setSharedForTesting(nullptr);
        KeyCommandsTest::TearDown();
    }

    FakeCredentialStore m_keyring;

    // The headings top to bottom, and under each the rows it shows as (title, keys).
    static QList<QPair<QString, Rows>> content(const ShortcutsUIView& sheet)
    {
        QList<QPair<QString, Rows>> result;
        // The pattern is anchored, so a name that merely contains "block" or "section" does not
        // match. The groups come in the order of the object tree, not by their position on screen.
        const auto groups = sheet.findChildren<QWidget*>(QRegularExpression("^(block|section)$"));
        for (QWidget* group : groups) {
            Rows rows;
            // A row must hold both a "title" and a "key" label, and a group a "heading": the
            // results of findChild are used without a null check.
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
        // Reads the text as Qt draws it: at an ampersand the loop steps over it and takes the next
        // character as it is. "A && B" becomes "A & B" and "&Edit" becomes "Edit"; an ampersand at
        // the very end has nothing after it and is kept.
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

TEST_F(ShortcutsSheetTest, KeysAreShownWithTheirLinuxNames)
{
    struct Case {
        const char* keys;
        K category;
        const char* shown;
    };
    // The category decides which modifiers are added to the bare key. "f" in the window category
    // gains Super and Ctrl, a capital letter such as "D" also gains Shift, and "pgup" gains
    // nothing. Exceptions have a row too: "`" is a window key without Super, and "+" is shown as
    // the "=" key without Shift. Global texts are already complete and pass through unchanged,
    // even when empty.
    const Case cases[] = {
        { "[", K::navigation, "Ctrl+[" },
        { "r", K::navigation, "Ctrl+R" },
        { "⌥r", K::navigation, "Ctrl+Alt+R" },
        { "⌥t", K::misc, "Ctrl+Alt+T" },
        { "A", K::misc, "Ctrl+Shift+A" },
        { "S", K::misc, "Ctrl+Shift+S" },
        { "o", K::misc, "Ctrl+O" },
        { ",", K::misc, "Ctrl+," },
        { "+", K::view, "Ctrl+=" },
        { "↓", K::window, "Super+Ctrl+Down" },
        { "←", K::window, "Super+Ctrl+Left" },
        { "f", K::window, "Super+Ctrl+F" },
        { "`", K::window, "Ctrl+`" },
        { "D", K::sideBar, "Super+Ctrl+Shift+D" },
        { "b", K::sideBar, "Super+Ctrl+B" },
        { "pgup", K::scroll, "PgUp" },
        { "A", K::scroll, "Ctrl+Shift+A" },
        { "Ctrl+Shift+T", K::global, "Ctrl+Shift+T" },
        { "Super+Ctrl+Alt+Shift+X", K::global, "Super+Ctrl+Alt+Shift+X" },
        { "", K::global, "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortcutsUIView::getDisplayString(QString::fromUtf8(c.keys), c.category),
            QString::fromUtf8(c.shown))
            << c.keys;
    }
}

// The one description of keys that every text uses: Qt's Linux names, "Super" for the Meta key.
TEST_F(ShortcutsSheetTest, KeyCombinationsAreDescribedWithLinuxNames)
{
    struct Case {
        QKeyCombination keys;
        const char* shown;
    };
    // The modifiers come out as Super, Ctrl, Alt, Shift whatever order they are combined in: Alt |
    // Control with R gives "Ctrl+Alt+R".
    const Case cases[] = {
        { Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_T, "Ctrl+Shift+T" },
        { Qt::MetaModifier | Qt::ControlModifier | Qt::Key_F, "Super+Ctrl+F" },
        { Qt::AltModifier | Qt::ControlModifier | Qt::Key_R, "Ctrl+Alt+R" },
        { Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_X,
            "Super+Ctrl+Alt+Shift+X" },
        { Qt::MetaModifier | Qt::Key_Space, "Super+Space" },
        { Qt::MetaModifier | Qt::ControlModifier | Qt::Key_Down, "Super+Ctrl+Down" },
        { Qt::ControlModifier | Qt::Key_QuoteLeft, "Ctrl+`" },
        { Qt::ControlModifier | Qt::Key_Equal, "Ctrl+=" },
        { Qt::ControlModifier | Qt::Key_Return, "Ctrl+Return" },
        { QKeyCombination(Qt::Key_PageUp), "PgUp" },
        { QKeyCombination(Qt::Key_F5), "F5" },
    };
    for (const Case& c : cases) {
        // Both overloads must agree, the one for a single combination and the one for a key
        // sequence.
        EXPECT_EQ(GlobalShortcuts::describeKeys(c.keys), QString::fromUtf8(c.shown)) << c.shown;
        EXPECT_EQ(GlobalShortcuts::describeKeys(QKeySequence(c.keys)), QString::fromUtf8(c.shown)) << c.shown;
    }
    EXPECT_EQ(GlobalShortcuts::describeKeys(QKeySequence()), QString());
    // Without the Super key the description is exactly what Qt itself shows, as in the status menu.
    const QKeySequence menuKeys(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_A);
    EXPECT_EQ(GlobalShortcuts::describeKeys(menuKeys), menuKeys.toString(QKeySequence::NativeText));
}

// A tooltip that names a command names the keys the catalogue gives that command.
TEST_F(ShortcutsSheetTest, TextsNamingACommandNameItsKeys)
{
    // The keys follow the name in brackets. A command without keys, such as about, gets the bare
    // name with no empty brackets.
    EXPECT_EQ(
        withKeys("Appearance Setting", QNKeyboardShortcuts::appearance), "Appearance Setting (Ctrl+Shift+A)");
    EXPECT_EQ(withKeys("Sticky", QNKeyboardShortcuts::stickyMenu), "Sticky (Ctrl+Shift+S)");
    EXPECT_EQ(withKeys("Full", QNKeyboardShortcuts::windowFullScreen), "Full (Super+Ctrl+F)");
    EXPECT_EQ(withKeys("PopUp", QNKeyboardShortcuts::keyboardShortcut), "PopUp (Ctrl+Shift+T)");
    EXPECT_EQ(withKeys("About", QNKeyboardShortcuts::about), "About");
    // The PopUp keys are looked up in the store at the time of the call, so clearing the shortcut
    // drops the brackets from the next text.
    GlobalShortcuts::setShortcut(std::nullopt, GlobalShortcuts::Name::popUpShortcut());
    EXPECT_EQ(withKeys("PopUp", QNKeyboardShortcuts::keyboardShortcut), "PopUp");
}

TEST_F(ShortcutsSheetTest, CapitalizedLettersAreTold)
{
    struct Case {
        const char* text;
        bool capitalized;
        bool alpha;
    };
    // Capitalized means a capital first letter with small ones after it, so "Abc" passes and "ABC"
    // does not. Characters without case, such as "↓" and "+", count as capitalized, which is why
    // the separate letter test is needed. Spaces and digits fail that one, and the empty text
    // passes both.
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
        // The combined helper is exactly the two answers joined: "+" is capitalized but no letter,
        // so it must give false.
        EXPECT_EQ(isCapitalizedAlpha(text), c.capitalized && c.alpha) << c.text;
    }
}

TEST_F(ShortcutsSheetTest, ThePanelsSheetListsTheCatalogue)
{
    // After the delegate come the switch for hidden features and the one for smaller fonts. The
    // last argument is true for the panel's sheet and false for the onboarding one.
    const ShortcutsUIView sheet(&controller, false, false, true);
    const QList<QPair<QString, Rows>> expected {
        { "Navigation",
            { { "Back", "Ctrl+[" }, { "Forward", "Ctrl+]" }, { "Reload", "Ctrl+R" },
                { "Reload From Origin", "Ctrl+Alt+R" } } },
        { "View",
            { { "Find", "Ctrl+F" }, { "Actual Size", "Ctrl+0" }, { "Zoom In", "Ctrl+=" },
                { "Zoom Out", "Ctrl+-" } } },
        { "Misc",
            { { "Appearance...", "Ctrl+Shift+A" }, { "Open In Browser", "Ctrl+O" },
                { "Toggle Menu", "Ctrl+," }, { "Show Toolbar", "Ctrl+Alt+T" },
                { "Make Menu Sticky", "Ctrl+Shift+S" }, { "Quit", "Ctrl+Q" } } },
        { "Window",
            { { "Taller", "Super+Ctrl+Down" }, { "Shorter", "Super+Ctrl+Up" },
                { "Slimmer", "Super+Ctrl+Right" }, { "Wider", "Super+Ctrl+Left" },
                { "Toggle Full Screen", "Super+Ctrl+F" }, { "Clear SideBars", "Ctrl+`" } } },
        { "Global", { { "PopUp", "Ctrl+Shift+T" }, { "SearchBar", "Ctrl+Shift+R" } } },
    };
    // Comparing the whole structure also catches a section or row that is missing, added or out of
    // order.
    EXPECT_EQ(content(sheet), expected);
    ASSERT_NE(sheet.editLink(), nullptr);
    EXPECT_EQ(shownText(sheet.editLink()), "-- Edit URL & API Key --");
    EXPECT_EQ(sheet.width(), 600);
    // Every title fits beside its keys.
    for (const QLabel* title : sheet.findChildren<QLabel*>(QStringLiteral("title"))) {
        // The label's text differs from its accessible name once it has been cut, so equal texts
        // mean that nothing was shortened.
        EXPECT_EQ(title->text(), title->accessibleName());
    }
}

TEST_F(ShortcutsSheetTest, HiddenFeaturesAddTheSideBarSection)
{
    const ShortcutsUIView sheet(&controller, true, false, true);
    EXPECT_EQ(headings(sheet), (QStringList { "Navigation", "View", "Misc", "Window", "SideBar", "Global" }));
    // Index 4 is the SideBar section, between Window and Global; the headings checked above fix
    // that position.
    const Rows sideBar = content(sheet)[4].second;
    EXPECT_EQ(sideBar,
        (Rows { { "Bard", "Super+Ctrl+Shift+D" }, { "BitBucket", "Super+Ctrl+B" },
            { "ChatGPT", "Super+Ctrl+T" }, { "GitLab", "Super+Ctrl+G" }, { "Hemingway", "Super+Ctrl+H" },
            { "Jira", "Super+Ctrl+J" } }));
    EXPECT_EQ(shownText(sheet.editLink()), "-- Edit URLs & API Key --");
    // The second sheet is a temporary that lives until the end of this statement, long enough for
    // its link's colour to be read.
    EXPECT_NE(sheet.editLink()->palette().color(QPalette::ButtonText),
        ShortcutsUIView(&controller, false, false, true).editLink()->palette().color(QPalette::ButtonText));
    // The small orange link still reads on the sheet's light grey.
    EXPECT_GE(Platform::Style::contrastRatio(sheet.editLink()->palette().color(QPalette::ButtonText),
                  sheet.palette().color(QPalette::Window)),
        4.5);
}

TEST_F(ShortcutsSheetTest, TheOnboardingSheetShowsTheFourBlocksOnly)
{
    // The stored setting is switched on to show that it does not by itself add a SideBar section
    // to this sheet.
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
    EXPECT_EQ(content(one).last(), (QPair<QString, Rows> { "Global", { { "SearchBar", "Ctrl+Shift+R" } } }));

    GlobalShortcuts::setShortcut(std::nullopt, GlobalShortcuts::Name::searchBarShortcut());
    const ShortcutsUIView none(&controller, false, false, true);
    // With both shortcuts cleared the heading stays and only its rows are gone.
    EXPECT_EQ(content(none).last(), (QPair<QString, Rows> { "Global", {} }));
}

// The panel stays open while the editing page records beside it: every change of a global shortcut
// shows in the open sheet at once, written as the recorder writes it.
TEST_F(ShortcutsSheetTest, TheOpenSheetsGlobalSectionFollowsEveryChange)
{
    using GlobalShortcuts::Name;
    using GlobalShortcuts::Shortcut;
    // This one sheet stays open through all the steps below, so any change it shows has reached a
    // sheet that was already built.
    ShortcutsUIView sheet(&controller, false, false, true);
    sheet.show();
    GlobalShortcutsEditUIView editor;
    editor.show();
    editor.activateWindow();
    // Keyboard focus takes effect only in the active window, so recording cannot start until the
    // editor has been activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    GlobalShortcuts::RecorderCocoa* popUpField = editor.popUpRecorder()->control();
    const auto startRecording = [&] {
        // The window's activation may have handed the field a focus it gives back without recording.
        if (popUpField->hasFocus() && !popUpField->isRecording()) {
            popUpField->clearFocus();
        }
        // Gaining focus is what starts a recording. A field that already has the focus would get
        // no new focus event, hence the clearing above.
        popUpField->setFocus();
        // A failed assertion leaves only this lambda, not the test: the step that called it
        // carries on with its key click.
        ASSERT_TRUE(popUpField->isRecording());
    };

    struct Step {
        const char* change;
        std::function<void()> make;
        Rows global;
    };
    // The steps build on each other and must stay in this order. The second one, for example,
    // expects Ctrl+Alt+K for PopUp only because the first one recorded it.
    const std::vector<Step> steps = {
        { "Ctrl+Alt+K recorded in the PopUp field",
            [&] {
                startRecording();
                // The key is sent to the window and not straight to the field, so it takes the
                // same route through Qt as a real key press.
                QTest::keyClick(editor.windowHandle(), Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
                ASSERT_FALSE(popUpField->isRecording());
            },
            { { "PopUp", "Ctrl+Alt+K" }, { "SearchBar", "Ctrl+Shift+R" } } },
        { "a search-bar shortcut with every modifier stored",
            [] {
                GlobalShortcuts::setShortcut(
                    Shortcut::fromKey(GlobalShortcuts::Key::x,
                        Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
                    Name::searchBarShortcut());
            },
            { { "PopUp", "Ctrl+Alt+K" }, { "SearchBar", "Super+Ctrl+Alt+Shift+X" } } },
        { "the PopUp field cleared",
            [&] {
                startRecording();
                // Backspace pressed while recording is not taken as a new shortcut but clears the
                // stored one, so the PopUp row disappears.
                QTest::keyClick(editor.windowHandle(), Qt::Key_Backspace);
            },
            { { "SearchBar", "Super+Ctrl+Alt+Shift+X" } } },
        { "the search-bar shortcut cleared",
            [] { GlobalShortcuts::setShortcut(std::nullopt, Name::searchBarShortcut()); }, {} },
        { "both reset to their defaults",
            [] {
                GlobalShortcuts::reset({ Name::popUpShortcut(), Name::searchBarShortcut() });
            },
            { { "PopUp", "Ctrl+Shift+T" }, { "SearchBar", "Ctrl+Shift+R" } } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.make();
        // A sheet built at this moment reads the current store, so the open one must match it in
        // every section, not just in the one that changed.
        EXPECT_EQ(content(sheet), content(ShortcutsUIView(&controller, false, false, true)));
        EXPECT_EQ(content(sheet).last(), (QPair<QString, Rows> { "Global", step.global }));
        // The same words as the field the shortcut was recorded in.
        const bool popUpShown = !step.global.isEmpty() && step.global.first().first == "PopUp";
        // Without a PopUp row the field has to be empty. The isEmpty() test above comes first
        // because first() must not be called on an empty list.
        EXPECT_EQ(popUpField->text(), popUpShown ? step.global.first().second : QString());
    }
}

TEST_F(ShortcutsSheetTest, TheLinkAsksForTheEditingPageAndTheFooterHoldsTheHiddenItemList)
{
    // Collects the argument of each factory call, which shows both how often the factory ran and
    // which flag it was given.
    QList<bool> madeWith;
    ShortcutsUIView::setHiddenItemListFactory([&](bool hidden) {
        madeWith << hidden;
        // The label is made without a parent. It can be found under the sheet below only if the
        // sheet has put it into its own widget tree, which then also deletes it.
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
    // The count is still one from the first sheet: the onboarding sheet did not call the factory
    // at all.
    EXPECT_EQ(madeWith.size(), 1);
}

TEST_F(ShortcutsSheetTest, WithTheHiddenFeaturesOnThePanelsSheetFitsItsScreenAndTheLinkStaysInView)
{
    // Heights a screen leaves for the sheet once its title bar is off: a 1920x1200 desktop with a
    // top bar, a 1366x768 laptop, and a screen too short for anything but a stub of the body.
    struct Case {
        const char* screen;
        int room;
    };
    // The rooms work out to 1120, 688 and 150 pixels: enough for the whole body, enough for part
    // of it, and less than the sheet needs even with its smallest body.
    for (const Case& c :
        std::vector<Case> { { "1200", 1200 - 32 - 48 }, { "768", 768 - 32 - 48 }, { "tiny", 150 } }) {
        SCOPED_TRACE(c.screen);
        ShortcutsUIView sheet(&controller, true, false, true);
        sheet.show();
        // The limit has to be set before the resize, because the preferred height used there
        // depends on it.
        sheet.fitInto(c.room);
        // As the panel window does: it takes the sheet's preferred height.
        sheet.resize(sheet.width(), sheet.sizeHint().height());
        // Lets pending layout work finish, so that the heights and positions read below are the
        // final ones.
        QApplication::processEvents();
        const FittingScrollArea* area = sheet.bodyArea();
        ASSERT_NE(area, nullptr);
        // The full height of the body without any scrolling. The area being as tall as this, or
        // shorter, tells whether something is cut off.
        const int whole = area->widget()->sizeHint().height();
        if (std::string(c.screen) == "1200") {
            EXPECT_LE(sheet.sizeHint().height(), c.room);
            EXPECT_EQ(area->height(), whole);
            EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
        } else if (std::string(c.screen) == "768") {
            EXPECT_LE(sheet.sizeHint().height(), c.room);
            EXPECT_LT(area->height(), whole);
            EXPECT_GE(area->height(), ShortcutsUIView::minimumBodyHeight);
            EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        } else {
            // The body never shrinks below its minimum, even when the room is smaller. That is why
            // this case does not ask for the sheet to fit the room.
            EXPECT_EQ(area->height(), ShortcutsUIView::minimumBodyHeight);
        }
        // The link is never pushed out of the sheet, and the commands keep their width beside a
        // scroll bar.
        const QPushButton* link = sheet.editLink();
        // The link's rectangle is translated into the sheet's coordinates first, since its own
        // position is relative to its parent.
        EXPECT_TRUE(sheet.rect().contains(QRect(link->mapTo(&sheet, QPoint(0, 0)), link->size())));
        for (const QWidget* row : sheet.findChildren<QWidget*>(QStringLiteral("row"))) {
            EXPECT_EQ(row->width(), ShortcutsUIView::gridWidth);
        }
        // Scrolled to the end, the last site shows above the link.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QApplication::processEvents();
        const auto* list = sheet.findChild<EasterEggEnabledUIView*>();
        ASSERT_NE(list, nullptr);
        // The fixed count also guarantees that last() below has a row to return.
        ASSERT_EQ(list->rows().size(), 7);
        const QWidget* last = list->rows().last();
        // The row is measured against the viewport, the part of the area that is really visible,
        // and must lie in it completely.
        EXPECT_TRUE(area->viewport()->rect().contains(
            QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
    }
    // The onboarding's copy of the sheet is no panel: nothing in it scrolls.
    EXPECT_EQ(ShortcutsUIView(nullptr, true, false, false).bodyArea(), nullptr);
}

TEST_F(ShortcutsSheetTest, SmallerFontsShrinkHeadingsAndRows)
{
    // The two sheets differ only in the third argument, so a difference in pixel size can come
    // only from the smaller-fonts switch.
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
    // The palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests would run with the dark colours.
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xec, 0xec, 0xec));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(light);
    ShortcutsUIView sheet(nullptr, false, false, false);
    sheet.show();
    // The labels are collected once, before the switch. Checking the same ones afterwards shows
    // that they are recoloured in place and not only right in a newly built sheet.
    const auto keys = sheet.findChildren<QLabel*>(QStringLiteral("key"));
    ASSERT_FALSE(keys.isEmpty());
    // rgb() leaves the transparency out. The key texts are partly transparent, so comparing whole
    // colours would fail although the base colour is right.
    EXPECT_EQ(keys.first()->palette().color(QPalette::WindowText).rgb(), QColor(0x10, 0x10, 0x10).rgb());

    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2d, 0x31));
    dark.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xea));
    QApplication::setPalette(dark);
    QCoreApplication::processEvents(); // the change reaches the widgets as posted events
    for (QLabel* key : keys) {
        EXPECT_EQ(key->palette().color(QPalette::WindowText).rgb(), QColor(0xe8, 0xe8, 0xea).rgb());
        // The transparency has to survive the switch as well. The tolerance allows for rounding
        // when the value is stored as an integer: in 8 bits 0.65 becomes 166/255, about 0.651.
        EXPECT_NEAR(key->palette().color(QPalette::WindowText).alphaF(), 0.65, 0.01);
    }
    QApplication::setPalette(original);
}
