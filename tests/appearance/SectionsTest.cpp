// Each section of the Appearance and Advanced pages starts from the stored value (or the value the
// program really uses when none is stored), writes nothing by being shown, and stores a change at once.
#include "Advanced/AdvancedFullScreenUIView.h"
#include "Advanced/AdvancedMarkdownUIView.h"
#include "Advanced/AdvancedSearchBarUIView.h"
#include "Advanced/AdvancedSideBarUIView.h"
#include "Appearance/AppearanceUIView.h"
#include "Appearance/SizePickerUIView.h"
#include "Appearance/ToolbarCheckboxUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/AppearancePicker.h"
#include "Extensions/CheckboxUIView.h"
#include "Markdown/MarkdownUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "UserData/SettingsImportNotice.h"
#include "WebView/SharedState.h"

#include "AdvancedPickers.h"
#include "support/NoAboutShell.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace
{

// Builds settings sections over a temporary settings store, drives them by click, key or direct
// choice, and compares what they show with what the store then holds. The sections are given no
// store: they read whichever one a ScopedDefaults has installed, so that object has to exist
// before a section is built and outlive it. Values to start from are likewise stored before
// construction, or picked up later through reloadFromSettings(). The helpers that follow read a
// picker's closed text, its entries and its check marks separately, because a value that is in use
// need not be one of the entries.
class SectionsTest : public ::testing::Test
{
protected:
    ScopedDefaults scoped;
    Platform::UserDefaults& store() { return scoped.defaults(); }
    QStringList keys() const { return scoped.defaults().keys(); }
};

// What the closed picker reads: the chosen entry, or the selection the entries miss.
QString shownValue(const AppearancePicker& picker)
{
    // An index of -1 means the combo box has no current entry, and a closed box then draws its
    // placeholder. With 45 in use and no entry for it, currentText() would be empty while the
    // placeholder reads "45".
    const QComboBox* box = picker.picker();
    return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
}

// The entries' values, and those that carry the check mark.
QList<qint64> entries(const AppearancePicker& picker)
{
    // Read from the combo box itself rather than from the picker's option list, so that an entry
    // added for an off-step value shows up as a difference between the two.
    QList<qint64> values;
    for (int i = 0; i < picker.picker()->count(); ++i) {
        values << picker.picker()->itemData(i).toLongLong();
    }
    return values;
}
QList<qint64> marked(const AppearancePicker& picker)
{
    QList<qint64> values;
    for (int i = 0; i < picker.picker()->count(); ++i) {
        // The check mark is the entry's icon. Looking at the icons instead of the current index
        // also finds a mark left behind on an entry that is no longer chosen.
        if (!picker.picker()->itemIcon(i).isNull()) {
            values << picker.picker()->itemData(i).toLongLong();
        }
    }
    return values;
}

} // namespace

TEST_F(SectionsTest, ZoomPickerSeedsFromTheStoredZoomAndStoresAClick)
{
    // An empty optional leaves zoomLevel unset, which has to show the same size as a stored 0.9.
    // The -1 used for it further down appears in the failure message and is not stored.
    struct Case {
        std::optional<double> stored;
        AppearanceFontSize shown;
    };
    const Case cases[] = {
        { std::nullopt, AppearanceFontSize::normal },
        { 1.3, AppearanceFontSize::largest },
        { 0.85, AppearanceFontSize::medium },
        { 0.9, AppearanceFontSize::normal },
        { 0.55, AppearanceFontSize::smallest },
    };
    for (const Case& c : cases) {
        // A new store for each case, so no zoom carries over to the next one. The picker is
        // declared after it and is therefore destroyed first, while the store is still there.
        ScopedDefaults fresh;
        if (c.stored) {
            fresh.defaults().set(QStringLiteral("zoomLevel"), *c.stored);
        }
        // Taken after the seeding: a seeded zoomLevel is on both sides of the comparison, and a
        // key added by building the picker is on one side alone.
        const QStringList before = fresh.defaults().keys();
        ZoomPickerUIView picker(nullptr);
        EXPECT_EQ(picker.selectedFontSize(), c.shown) << c.stored.value_or(-1);
        EXPECT_EQ(fresh.defaults().keys(), before) << "showing wrote a setting";
        int selectedTiles = 0;
        // Counts over all the tiles, so that two selected tiles fail as well as none.
        for (ZoomTextSelectionUIView* tile : picker.tiles()) {
            selectedTiles += tile->isSelected() ? 1 : 0;
        }
        EXPECT_EQ(selectedTiles, 1);
    }

    // The cases above each installed their own store and removed it again.
    ScopedDefaults clicked;
    ZoomPickerUIView picker(nullptr);
    // An assertion that stops the test, since the lines below index six labels by tile number and
    // read tile 2 and the last tile.
    ASSERT_EQ(picker.tiles().size(), 6u);
    const QStringList labels { "Larger", " -- ", "Default", " -- ", " -- ", "Smaller" };
    for (size_t i = 0; i < picker.tiles().size(); ++i) {
        EXPECT_EQ(picker.tiles()[i]->label()->text(), labels[static_cast<int>(i)]);
    }
    picker.show();
    // With no position given, QTest clicks the centre of the tile. The last tile is "Smaller",
    // which stands for 0.55; tile 2, "Default", was the selected one until now because nothing was
    // stored, and has to give up its selection.
    QTest::mouseClick(picker.tiles().back(), Qt::LeftButton);
    EXPECT_EQ(picker.selectedFontSize(), AppearanceFontSize::smallest);
    EXPECT_DOUBLE_EQ(clicked.defaults().object(QStringLiteral("zoomLevel")).toDouble(), 0.55);
    EXPECT_TRUE(picker.tiles().back()->isSelected());
    EXPECT_FALSE(picker.tiles()[2]->isSelected());
}

TEST_F(SectionsTest, SizePickerSeedsFromTheStoredSizesAndStoresOnlyChanges)
{
    // 460 falls to the slim preset and 740 to the tall one. The two numbers are checked again
    // below to see that they stay as stored until a different preset is chosen.
    store().set(QStringLiteral("viewWidth"), 460.0);
    store().set(QStringLiteral("viewHeight"), 740.0);
    SizePickerUIView picker;
    EXPECT_EQ(picker.radios()->selectedWidth(), AppearanceWidth::slim);
    EXPECT_EQ(picker.radios()->selectedHeight(), AppearanceHeight::tall);
    EXPECT_TRUE(picker.radios()->widthButton(AppearanceWidth::slim)->isChecked());
    // Showing and choosing the shown preset keep the legacy value.
    picker.show();
    // Clicking a radio button that is already checked still emits clicked, although its state does
    // not change. The store must stay at 460 all the same.
    picker.radios()->widthButton(AppearanceWidth::slim)->click();
    EXPECT_DOUBLE_EQ(store().object(QStringLiteral("viewWidth")).toDouble(), 460.0);
    picker.radios()->widthButton(AppearanceWidth::full)->click();
    EXPECT_DOUBLE_EQ(store().object(QStringLiteral("viewWidth")).toDouble(), 3840.0);
    // Width and height are stored apart: choosing the full width leaves the 740 alone, and the
    // height changes once its own button is clicked.
    EXPECT_DOUBLE_EQ(store().object(QStringLiteral("viewHeight")).toDouble(), 740.0);
    picker.radios()->heightButton(AppearanceHeight::full)->click();
    EXPECT_DOUBLE_EQ(store().object(QStringLiteral("viewHeight")).toDouble(), 2160.0);
}

TEST_F(SectionsTest, PickersShowTheValuesTheProgramUsesAndWriteNothingUntilChosen)
{
    // All four sections are built before the first look at the store, so the one check on the keys
    // covers every constructor here.
    AdvancedSearchBarUIView search;
    AdvancedSideBarUIView sideBar;
    AdvancedFullScreenUIView fullScreen;
    AdvancedMarkdownUIView markdown;
    EXPECT_TRUE(keys().isEmpty()) << keys().join(QLatin1Char(',')).toStdString();

    EXPECT_EQ(search.historyPicker()->selection(), 7);
    // 7 is one of the entries, so the box has it as current text. The side-bar values below go
    // through shownValue() because 45 is not an entry and is found in the placeholder.
    EXPECT_EQ(search.historyPicker()->picker()->currentText(), QStringLiteral("7"));
    EXPECT_EQ(search.modelSelection(), 0);
    const std::array<qint64, 4> sideBars { 45, 21, 45, 21 };
    for (size_t i = 0; i < sideBars.size(); ++i) {
        EXPECT_EQ(sideBar.pickers()[i]->selection(), sideBars[i]) << i;
        EXPECT_EQ(shownValue(*sideBar.pickers()[i]), QString::number(sideBars[i])) << i;
    }
    EXPECT_FALSE(fullScreen.hotEscCheckbox()->isChecked());
    EXPECT_FALSE(fullScreen.commandEscCheckbox()->isChecked());
    EXPECT_TRUE(markdown.autoSaveCheckbox()->isChecked());
    EXPECT_EQ(markdown.intervalPicker()->selection(), 15);
    EXPECT_FALSE(markdown.charCountCheckbox()->isChecked());
    // Compared with the text the helper supplies instead of a copy of it, so the test follows a
    // change of the default.
    EXPECT_EQ(markdown.defaultTextEditor()->toPlainText(), UserDefaultsHelper().markdownNotesDefaultText());

    // Choosing the shown value writes nothing; another one is stored at once.
    search.historyPicker()->choose(7);
    // 45 is in use by default and has no entry, yet choosing it counts as choosing the shown
    // value. Were it written, the key would exist from then on and the section would no longer be
    // following the default.
    sideBar.pickers()[0]->choose(45);
    EXPECT_TRUE(keys().isEmpty());
    search.historyPicker()->choose(12);
    EXPECT_EQ(store().integer(QStringLiteral("searchBarHistoryCount")), 12);
    sideBar.pickers()[1]->choose(35);
    EXPECT_EQ(store().integer(QStringLiteral("sideBarMaxWidthPercent")), 35);
    // The model is chosen by position and stored as text: position 4 is written as "04-mini". The
    // tests below rely on the same order, with "4o" at 2 and "o3" at 3.
    search.chooseModel(4);
    EXPECT_EQ(store().string(QStringLiteral("searchBarModel")), QStringLiteral("04-mini"));
}

// A value the steps miss (stored, or in use while nothing is stored) is read in the closed picker;
// the list offers the steps alone and marks none of them, until the user picks one.
TEST_F(SectionsTest, AValueOffThePickersStepsGetsNoEntryAndNoMark)
{
    struct Case {
        const char* name;
        const char* key;
        qint64 stored; // 0: nothing stored
        AdvancedPickers::Maker make;
        qint64 shown;
    };
    using AdvancedPickers::history;
    using AdvancedPickers::interval;
    using AdvancedPickers::sideBar;
    // The first two rows both show 45, once because nothing is stored and once because 45 is.
    // Neither may add an entry or mark one.
    const Case cases[] = {
        { "min width, nothing stored", "sideBarMinWidth", 0, sideBar(0), 45 },
        { "min width 45", "sideBarMinWidth", 45, sideBar(0), 45 },
        { "FS width 50", "sideBarMaxWidthPercent", 50, sideBar(1), 50 },
        { "min height 44", "sideBarMinHeight", 44, sideBar(2), 44 },
        { "FS height 45", "sideBarMaxHeightPercent", 45, sideBar(3), 45 },
        { "history 40", "searchBarHistoryCount", 40, history, 40 },
        { "history 1", "searchBarHistoryCount", 1, history, 1 },
        { "auto-save 20 s", "markdownAutoSaveInterval", 20, interval, 20 },
        { "auto-save 600 s", "markdownAutoSaveInterval", 600, interval, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        // The fixture's store lasts through the whole loop, and each pass ends with a chosen entry
        // stored under its key. Without the removal, a row that stands for "nothing stored" would
        // read what an earlier row with the same key left.
        store().remove(key);
        if (c.stored != 0) {
            store().set(key, c.stored);
        }
        // Passed to the maker by reference and declared inside the loop, so each pass has a page
        // of its own that goes away before the next case is stored. The picker is a plain pointer,
        // to be used within this pass.
        std::unique_ptr<QWidget> page;
        AppearancePicker* picker = c.make(page);
        EXPECT_EQ(picker->selection(), c.shown);
        EXPECT_EQ(shownValue(*picker), QString::number(c.shown));
        EXPECT_EQ(entries(*picker), picker->getPickerOptionsArray());
        EXPECT_TRUE(marked(*picker).isEmpty());

        // Picking an entry stores it and marks it alone.
        const qint64 first = picker->getPickerOptionsArray().first();
        picker->choose(first);
        EXPECT_EQ(store().integer(key), first);
        // The whole list is compared, not just whether the entry is in it: a second mark would
        // fail too.
        EXPECT_EQ(marked(*picker), QList<qint64> { first });
    }
}

// A stored number beyond what a picker offers (a hand-edited or imported file) shows the value the
// program really uses for it, and the tooltip names the number stored; never the largest whole number
// there is, which the program uses for nothing.
TEST_F(SectionsTest, ANumberBeyondThePickersShowsTheValueInUseAndTheTooltipTheStoredOne)
{
    // The stored value is a QVariant so that the rows can store a real number, a whole number or
    // text. The expected note depends on that type: the number 1e308 is named as "1e+308", while
    // the text "1e308" is named just as it was stored.
    struct Case {
        const char* name;
        const char* key;
        QVariant stored;
        AdvancedPickers::Maker make;
        qint64 shown;
        QString note; // in the tooltip; empty: the tooltip adds nothing
    };
    using AdvancedPickers::interval;
    using AdvancedPickers::sideBar;
    // A timer waits a whole number of milliseconds held in an int, so the longest wait in whole
    // seconds is 2147483647 / 1000 = 2147483. One second more would be 2147484000 ms, which no
    // longer fits.
    const qint64 longestTimer = std::numeric_limits<int>::max() / 1000;
    // A note is expected where the number in use differs from the stored one. 500 is used as 100,
    // so the tooltip names 500; 600 s is used as it stands, so nothing is added even though the
    // list has no such entry. Text that gives no number falls back to the default of 15, and is
    // named as well.
    const Case cases[] = {
        // A side bar takes at most the whole window and at least nothing of it.
        { "min height 1e308", "sideBarMinHeight", 1e308, sideBar(2), 100, "1e+308" },
        { "min height -1e308", "sideBarMinHeight", -1e308, sideBar(2), 0, "-1e+308" },
        { "min height 1e308 as text", "sideBarMinHeight", QStringLiteral("1e308"), sideBar(2), 100, "1e308" },
        { "min height 2^63-1", "sideBarMinHeight", std::numeric_limits<qint64>::max(), sideBar(2), 100,
            "9223372036854775807" },
        { "min height 500", "sideBarMinHeight", qint64(500), sideBar(2), 100, "500" },
        { "FS width 1e308", "sideBarMaxWidthPercent", 1e308, sideBar(1), 100, "1e+308" },
        { "min height 28", "sideBarMinHeight", qint64(28), sideBar(2), 28, "" },
        // The notes save at least every second and at most as rarely as a timer can wait.
        { "auto-save 1e308", "markdownAutoSaveInterval", 1e308, interval, longestTimer, "1e+308" },
        { "auto-save -1e308", "markdownAutoSaveInterval", -1e308, interval, 1, "-1e+308" },
        { "auto-save 2^63-1", "markdownAutoSaveInterval", std::numeric_limits<qint64>::max(), interval,
            longestTimer, "9223372036854775807" },
        { "auto-save no number", "markdownAutoSaveInterval", QStringLiteral("nan"), interval, 15, "nan" },
        { "auto-save 600 s", "markdownAutoSaveInterval", qint64(600), interval, 600, "" },
    };
    // What a huge stored number would turn into if it were cut to the largest qint64. It must not
    // appear in the tooltip, except in the rows that store exactly this number, which the
    // condition below leaves out.
    const QString largest = QString::number(std::numeric_limits<qint64>::max());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QString::fromLatin1(c.key);
        store().set(key, c.stored);
        std::unique_ptr<QWidget> page;
        AppearancePicker* picker = c.make(page);
        EXPECT_EQ(picker->selection(), c.shown);
        EXPECT_EQ(shownValue(*picker), QString::number(c.shown));
        // This is the combo box's tooltip, not the row's. A child with its own tooltip hides its
        // parent's, so when a note is added the box has to carry the row's text too; with an empty
        // one, Qt passes the request on to the row.
        const QString tip = picker->picker()->toolTip();
        if (c.note.isEmpty()) {
            EXPECT_TRUE(tip.isEmpty()) << tip.toStdString();
        } else {
            EXPECT_TRUE(tip.contains(QStringLiteral("Stored value: ") + c.note)) << tip.toStdString();
            EXPECT_TRUE(tip.contains(picker->toolTip())) << "the row's own tooltip is lost";
        }
        if (c.stored != QVariant(std::numeric_limits<qint64>::max())) {
            EXPECT_FALSE(tip.contains(largest)) << tip.toStdString();
        }
        if (key == QLatin1String("markdownAutoSaveInterval")) {
            // What the notes' timer waits.
            EXPECT_EQ(MarkdownUIView::autoSaveIntervalSeconds(UserDefaultsHelper()), c.shown);
        }
        // Nothing is written by being shown.
        EXPECT_EQ(store().keys(), QStringList { key });
        // Once an entry is picked, it is what is stored and shown: the tooltip names nothing more.
        const qint64 picked = picker->getPickerOptionsArray().last();
        picker->choose(picked);
        EXPECT_EQ(store().integer(key), picked);
        EXPECT_TRUE(picker->picker()->toolTip().isEmpty()) << picker->picker()->toolTip().toStdString();
        // Leaves the store empty for the next pass, which expects its own key to be the one key
        // there. Otherwise sideBarMinHeight would still be present when the auto-save rows begin.
        store().remove(key);
    }
}

TEST_F(SectionsTest, StoredValuesSeedTheAdvancedSections)
{
    // Each value differs from what the section shows with an empty store, so a section that
    // ignored its key would be noticed. allowEscapeToExitFS stays unset while allowCmdEscToEnterFS
    // is on, which tells the two full-screen boxes apart.
    store().set(QStringLiteral("searchBarModel"), QStringLiteral("4o"));
    store().set(QStringLiteral("searchBarHistoryCount"), 20);
    store().set(QStringLiteral("sideBarMinHeight"), 28.0);
    store().set(QStringLiteral("allowCmdEscToEnterFS"), true);
    store().set(QStringLiteral("markdownAutoSaveEnabled"), false);
    store().set(QStringLiteral("markdownCharCountState"), 1);
    store().set(QStringLiteral("markdownNotesDefaultText"), QString());
    AdvancedSearchBarUIView search;
    AdvancedSideBarUIView sideBar;
    AdvancedFullScreenUIView fullScreen;
    AdvancedMarkdownUIView markdown;
    EXPECT_EQ(search.modelSelection(), 2);
    EXPECT_EQ(search.historyPicker()->selection(), 20);
    EXPECT_EQ(sideBar.pickers()[2]->selection(), 28);
    EXPECT_FALSE(fullScreen.hotEscCheckbox()->isChecked());
    EXPECT_TRUE(fullScreen.commandEscCheckbox()->isChecked());
    EXPECT_FALSE(markdown.autoSaveCheckbox()->isChecked());
    // The interval is disabled as soon as the section is built with auto-save off, not just when
    // the box is clicked; the next test covers the click.
    EXPECT_FALSE(markdown.intervalPicker()->isEnabled());
    EXPECT_TRUE(markdown.charCountCheckbox()->isChecked());
    EXPECT_TRUE(markdown.defaultTextEditor()->toPlainText().isEmpty());

    // A stored model text that names no model shows the first one and stays as it is.
    store().set(QStringLiteral("searchBarModel"), QStringLiteral("gpt-9"));
    // A new section is needed to read the changed key: the one built above took its model at
    // construction and is not reloaded here. Position 0 is merely shown, and must not replace the
    // stored text.
    AdvancedSearchBarUIView unknown;
    EXPECT_EQ(unknown.modelSelection(), 0);
    EXPECT_EQ(store().string(QStringLiteral("searchBarModel")), QStringLiteral("gpt-9"));
}

TEST_F(SectionsTest, CheckboxesAndTheEditorStoreEachChange)
{
    AdvancedFullScreenUIView fullScreen;
    AdvancedMarkdownUIView markdown;
    fullScreen.hotEscCheckbox()->click();
    EXPECT_TRUE(store().boolValue(QStringLiteral("allowEscapeToExitFS")));
    EXPECT_FALSE(keys().contains(QStringLiteral("allowCmdEscToEnterFS")));
    // Switching off again stores false and keeps the key, so a choice made by the user stays
    // distinct from one never made.
    fullScreen.hotEscCheckbox()->click();
    EXPECT_TRUE(keys().contains(QStringLiteral("allowEscapeToExitFS")));
    EXPECT_FALSE(store().boolValue(QStringLiteral("allowEscapeToExitFS")));

    markdown.autoSaveCheckbox()->click();
    EXPECT_FALSE(store().boolValue(QStringLiteral("markdownAutoSaveEnabled")));
    EXPECT_FALSE(markdown.intervalPicker()->isEnabled());
    markdown.charCountCheckbox()->click();
    // The character count is stored as a number, not as true or false, so it is read back through
    // the helper and compared with 1.
    EXPECT_EQ(UserDefaultsHelper().markdownCharCountState(), 1);
    // Auto-save was switched off above and the picker is disabled, but that stops just the user's
    // input. A direct choose() still stores the interval.
    markdown.intervalPicker()->choose(180);
    EXPECT_EQ(store().integer(QStringLiteral("markdownAutoSaveInterval")), 180);

    // QPlainTextEdit emits textChanged for text set by code as well as for typed text, so this
    // takes the same way to the store as typing would.
    markdown.defaultTextEditor()->setPlainText(QStringLiteral("# Notes"));
    EXPECT_EQ(store().string(QStringLiteral("markdownNotesDefaultText")), QStringLiteral("# Notes"));
    markdown.defaultTextEditor()->clear();
    EXPECT_EQ(store().string(QStringLiteral("markdownNotesDefaultText")), QString());
}

TEST_F(SectionsTest, OpenSectionsFollowAnImportWithoutWritingTheirOldValues)
{
    AdvancedMarkdownUIView markdown;
    AdvancedSearchBarUIView search;
    AdvancedFullScreenUIView fullScreen;
    // Goes through the editor, so that both the open section and the store hold the old text
    // before the import replaces the stored one.
    markdown.defaultTextEditor()->setPlainText(QStringLiteral("old text"));
    // What an import stores, behind the open sections' backs.
    store().set(QStringLiteral("markdownNotesDefaultText"), QStringLiteral("imported text"));
    store().set(QStringLiteral("searchBarModel"), QStringLiteral("o3"));
    store().set(QStringLiteral("searchBarHistoryCount"), 30);
    store().set(QStringLiteral("allowEscapeToExitFS"), true);
    // Until this call the editor still shows "old text". Filling it anew emits textChanged, so the
    // stored text is checked afterwards as well: it has to be the imported one, not what the
    // section held before.
    markdown.reloadFromSettings();
    search.reloadFromSettings();
    fullScreen.reloadFromSettings();
    EXPECT_EQ(markdown.defaultTextEditor()->toPlainText(), QStringLiteral("imported text"));
    EXPECT_EQ(store().string(QStringLiteral("markdownNotesDefaultText")), QStringLiteral("imported text"));
    EXPECT_EQ(search.modelSelection(), 3);
    EXPECT_EQ(search.historyPicker()->selection(), 30);
    EXPECT_TRUE(fullScreen.hotEscCheckbox()->isChecked());
}

TEST_F(SectionsTest, ToolbarCheckboxFollowsTheRealToolbarState)
{
    // Seven default web views are enough here, since the test uses nothing of the state but its
    // toolbar flag. The state is declared before the sections that follow it and so outlives them.
    SharedState state({}, {}, {}, {}, {}, {}, {});
    state.setShowToolbar(false);
    int runs = 0;
    ToolbarCheckboxUIView section(&state, [&] {
        ++runs;
        state.setShowToolbar(!state.showToolbar()); // what the shell's switch does
    });
    EXPECT_FALSE(section.checkbox()->isChecked());
    section.checkbox()->click();
    // The callback changes the state, which in turn moves the box. If that movement ran the
    // callback again, the count would be 2 and the toolbar would be switched straight back.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(section.checkbox()->isChecked());
    // A switch from the menu or a key command while the panel is open.
    state.setShowToolbar(false);
    // The same rule from the other side: a box moved by the state must not run the callback, or
    // the toolbar would return to true and the box with it.
    EXPECT_FALSE(section.checkbox()->isChecked());
    section.checkbox()->click();
    EXPECT_TRUE(state.showToolbar());
    EXPECT_TRUE(section.checkbox()->isChecked());

    // Without a shell nothing changes the toolbar, and the box keeps showing the real state.
    ToolbarCheckboxUIView alone(&state, {});
    alone.checkbox()->click();
    EXPECT_TRUE(alone.checkbox()->isChecked());
    EXPECT_TRUE(state.showToolbar());
}

// A group of choices between two fields: Tab from before it and Shift+Tab from after it land on the
// chosen member; an arrow chooses the neighbour, stores it and takes the keyboard there; Tab then
// leaves the group.
TEST_F(SectionsTest, TabEntersAGroupOfChoicesAtTheChosenOne)
{
    using Members = std::vector<QWidget*>;
    // The cast holds because each row below pairs these functions with the widget type its own
    // make creates. The members come in the order of allCases, which is what the row's indices
    // count in.
    const auto widths = [](QWidget* group) {
        Members members;
        for (AppearanceWidth width : allCases<AppearanceWidth>()) {
            members.push_back(static_cast<SizeRadioUIView*>(group)->widthButton(width));
        }
        return members;
    };
    const auto heights = [](QWidget* group) {
        Members members;
        for (AppearanceHeight height : allCases<AppearanceHeight>()) {
            members.push_back(static_cast<SizeRadioUIView*>(group)->heightButton(height));
        }
        return members;
    };
    const auto tiles = [](QWidget* group) {
        const auto& all = static_cast<ZoomPickerUIView*>(group)->tiles();
        return Members(all.begin(), all.end());
    };
    // The size widget holds two groups, widths and then heights, so Tab from before it enters the
    // widths and Shift+Tab from after it the heights; the tiles are one group for both directions.
    // In the first row normal is member 2 and Right goes to member 3, medium. In the second wide
    // is member 2 and Down goes to member 3, broad.
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        // The members Tab and Shift+Tab enter at, the member an arrow goes to from there.
        std::function<Members(QWidget*)> forwardGroup;
        int forward;
        std::function<Members(QWidget*)> backwardGroup;
        int backward;
        Qt::Key arrow;
        int arrowed;
        const char* key;
        double stored;
    } cases[] = {
        { "font-size tiles", [] { return new ZoomPickerUIView(nullptr, AppearanceFontSize::normal); }, tiles,
            2, tiles, 2, Qt::Key_Right, 3, "zoomLevel", rawValue(AppearanceFontSize::medium) },
        { "window-size radio buttons",
            [] { return new SizeRadioUIView(AppearanceWidth::wide, AppearanceHeight::tall); }, widths, 2,
            heights, 2, Qt::Key_Down, 3, "viewWidth", rawValue(AppearanceWidth::broad) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        column->addWidget(before);
        // Created without a parent; adding it to the layout makes it a child of the window, which
        // then deletes it. The order of these steps matters, as Qt's default Tab order follows the
        // order in which the widgets join the window: before, group, after.
        QWidget* group = c.make();
        column->addWidget(group);
        auto* after = new QLineEdit(&window);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        // Without an active window there is no focus widget, and the key clicks below would have
        // nothing to go to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const Members forward = c.forwardGroup(group);
        const Members backward = c.backwardGroup(group);

        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), forward[static_cast<size_t>(c.forward)]) << "Tab from before";
        after->setFocus(Qt::TabFocusReason);
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so both are sent.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), backward[static_cast<size_t>(c.backward)])
            << "Shift+Tab from after";

        // Coming back from after the widget may have ended in the other group (the heights, for
        // the size buttons), so the keyboard is put back on the first group's chosen member before
        // the arrow is pressed.
        forward[static_cast<size_t>(c.forward)]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), c.arrow);
        EXPECT_EQ(QApplication::focusWidget(), forward[static_cast<size_t>(c.arrowed)]) << "the arrow";
        EXPECT_EQ(store().object(QString::fromLatin1(c.key)).toDouble(), c.stored);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Looks for the focus among this group's members alone. From the widths, Tab may well go
        // on to the heights of the same widget, and that counts as leaving.
        EXPECT_EQ(std::count(forward.begin(), forward.end(), QApplication::focusWidget()), 0)
            << "Tab stays in the group";
        // Back in from before it: at the newly chosen member.
        before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), forward[static_cast<size_t>(c.arrowed)]) << "Tab again";
    }
}

// In the whole Appearance panel, whose Tab order follows its rows as they read: a choice moved by an
// arrow keeps its group's place in that order. Tab (or Shift+Tab) from the newly chosen member goes
// where it went from the member chosen before.
TEST_F(SectionsTest, AMovedChoiceKeepsItsGroupsPlaceInTheTabOrder)
{
    // `chosen` is a function rather than a button because it is asked twice, before and after the
    // arrow, and has to give the member selected at that moment.
    const struct {
        const char* name;
        bool hiddenFeatures;
        std::function<QWidget*(SizeRadioUIView*)> chosen;
        Qt::Key leave;
        const char* key;
    } cases[] = {
        { "width, Tab", false,
            [](SizeRadioUIView* radios) { return radios->widthButton(radios->selectedWidth()); }, Qt::Key_Tab,
            "viewWidth" },
        { "height, Tab", false,
            [](SizeRadioUIView* radios) { return radios->heightButton(radios->selectedHeight()); },
            Qt::Key_Tab, "viewHeight" },
        { "width, Shift+Tab", false,
            [](SizeRadioUIView* radios) { return radios->widthButton(radios->selectedWidth()); },
            Qt::Key_Backtab, "viewWidth" },
        { "height, Tab, with the side-bar groups", true,
            [](SizeRadioUIView* radios) { return radios->heightButton(radios->selectedHeight()); },
            Qt::Key_Tab, "viewHeight" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel is built, so the panel starts with the side-bar groups or without
        // them. The store is shared by all rows, so a size stored by an arrow in one row is still
        // there in the next.
        store().set(QStringLiteral("hemingwayEnabled"), c.hiddenFeatures);
        NoAboutShell shell;
        SharedState state(WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {}, WebView {});
        AppearanceUIView panel(&shell, nullptr, &state);
        panel.show();
        panel.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        SizeRadioUIView* radios = panel.findChild<SizeRadioUIView*>();
        ASSERT_NE(radios, nullptr);
        const auto press = [](Qt::Key key) {
            QTest::keyClick(QApplication::focusWidget(), key,
                key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        };
        // Into the group by Tab, as a keyboard user gets there.
        QWidget* start = c.chosen(radios);
        // The limit of 60 presses ends the loop if Tab goes round without meeting the chosen
        // member; the assertion after it then reports that instead of the test hanging.
        for (int i = 0; i < 60 && QApplication::focusWidget() != start; ++i) {
            press(Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(QApplication::focusWidget(), start) << "Tab never reaches the group";
        press(c.leave);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, start);
        // The neighbour is found by leaving the group once instead of being written into the row,
        // which makes the test independent of what the panel places there. The opposite key must
        // lead back to the start, so that the arrow is pressed from the member the neighbour was
        // measured from.
        press(c.leave == Qt::Key_Tab ? Qt::Key_Backtab : Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), start);

        press(Qt::Key_Down);
        // Asked again after the arrow: the selection must have changed and the keyboard gone with
        // it. Were the focus still on the old member, the last step would just repeat the first
        // measurement.
        QWidget* moved = c.chosen(radios);
        ASSERT_NE(moved, start);
        ASSERT_EQ(QApplication::focusWidget(), moved);
        EXPECT_TRUE(keys().contains(QString::fromLatin1(c.key)));
        press(c.leave);
        // Compares with the very widget reached from the old member. If the newly chosen button
        // had another place in the Tab order than its group, this key would lead somewhere else,
        // and the message names the class and accessible name of where it went.
        EXPECT_EQ(QApplication::focusWidget(), next)
            << "went to "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing")
            << " \""
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString()
                                            : "")
            << "\"";
    }
}
