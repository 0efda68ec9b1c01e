// The window miniature's place and size on the desktop preview, and the side-bar group editor's rule.
#include "Appearance/DesktopUIView.h"
#include "Appearance/EditSidebarGroupButtonView.h"
#include "Appearance/PreviewUIView.h"
#include "Appearance/SidebarGroupUIView.h"
#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIMenuButton.h"
#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"

#include "support/ScopedDefaults.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

TEST(DesktopPreview, MiniatureSizeAndPlaceFollowTheSelections)
{
    struct Case {
        AppearanceWidth width;
        AppearanceHeight height;
        QRect geometry; // in the 388 x 220 picture box
        qreal icon;
        qreal field;
    };
    const Case cases[] = {
        { AppearanceWidth::medium, AppearanceHeight::medium, QRect(164, 2, 60, 60), 6, 12 },
        { AppearanceWidth::slim, AppearanceHeight::short_, QRect(177, 2, 34, 48), 3, 8 },
        { AppearanceWidth::slim, AppearanceHeight::tall, QRect(177, 2, 34, 98), 3, 12 },
        { AppearanceWidth::wide, AppearanceHeight::short_, QRect(145, 2, 98, 48), 3, 8 },
        { AppearanceWidth::broad, AppearanceHeight::giant, QRect(123, 2, 142, 124), 6, 12 },
        { AppearanceWidth::full, AppearanceHeight::full, QRect(2, 2, 384, 216), 6, 12 },
    };
    DesktopUIView desktop(AppearanceWidth::medium, AppearanceHeight::medium);
    EXPECT_EQ(desktop.pictureBox()->size(), QSize(388, 220));
    EXPECT_EQ(desktop.caption()->text(), QStringLiteral("\"Full\" preview sizes may not be accurate"));
    for (const Case& c : cases) {
        // Both through a change of an existing preview and in a new one.
        desktop.setSelection(c.width, c.height);
        DesktopUIView fresh(c.width, c.height);
        for (DesktopUIView* view : { &desktop, &fresh }) {
            EXPECT_EQ(view->miniature()->geometry(), c.geometry)
                << stringValue(c.width).toStdString() << " x " << stringValue(c.height).toStdString();
            EXPECT_EQ(view->miniature()->getIconSize(), c.icon);
            EXPECT_EQ(view->miniature()->getTextFieldHeight(), c.field);
        }
    }
}

TEST(DesktopPreview, PictureFillsTheBoxAroundTheMiniature)
{
    DesktopUIView desktop(AppearanceWidth::slim, AppearanceHeight::short_);
    desktop.resize(desktop.sizeHint());
    const QImage shot = desktop.pictureBox()->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(388, 220));
    // The corners show the picture (never the white under it, which the bundled pictures do not have
    // at their corners), the miniature's middle shows its own background.
    const QRgb corner = shot.pixel(1, 218);
    EXPECT_NE(corner, qRgb(255, 255, 255));
    const QRgb middle = shot.pixel(194, 30);
    EXPECT_NE(middle, shot.pixel(100, 150));
}

TEST(SidebarGroupEditor, GroupRuleDecidesDoneAndWhatIsStored)
{
    struct Case {
        int main;
        int side1;
        int side2;
        bool enabled;
        const char* stored; // the code stored after Done, or null when nothing may be stored
    };
    const Case cases[] = {
        { 1, 2, 0, true, "01-0" },
        { 1, 0, 6, true, "0-50" },
        { 0, 2, 6, false, nullptr },
        { 1, 0, 0, false, nullptr },
        { 1, 1, 6, false, nullptr },
        { 1, 6, 6, false, nullptr },
        { 7, 1, 0, true, "60-0" }, // notes as the main view
        { 6, 7, 1, true, "5600" },
    };
    for (const Case& c : cases) {
        ScopedDefaults scoped;
        SidebarGroupUIView section;
        EditSidebarGroupButtonView* row = section.row(3);
        row->chooseMainView(c.main);
        row->chooseSidebar1(c.side1);
        row->chooseSideBar2(c.side2);
        EXPECT_EQ(EditSidebarGroupButtonView::isValidGroup(c.main, c.side1, c.side2), c.enabled);
        EXPECT_EQ(row->doneButton()->isEnabled(), c.enabled) << c.main << c.side1 << c.side2;
        row->done();
        const auto stored = scoped.defaults().string(QStringLiteral("sideBarGroup3"));
        if (c.stored) {
            EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.main << c.side1 << c.side2;
            EXPECT_FALSE(section.isGroupNil(3));
        } else {
            EXPECT_EQ(stored, std::nullopt) << c.main << c.side1 << c.side2;
            EXPECT_TRUE(section.isGroupNil(3));
        }
        for (int other : { 1, 2, 4 }) {
            EXPECT_TRUE(section.isGroupNil(other));
            EXPECT_FALSE(scoped.defaults().keys().contains(QStringLiteral("sideBarGroup%1").arg(other)));
        }
    }
}

TEST(SidebarGroupEditor, RowsLoadStoredGroupsWithoutInventingSideBars)
{
    struct Case {
        const char* code;
        int main;
        int side1;
        int side2;
        bool fullScreen;
        const char* title;
        const char* subTitle;
    };
    const Case cases[] = {
        // A group not made yet offers one that can be made at once: ChatGPT with Bard.
        { nullptr, 1, 2, 0, false, "---", "--- ---" },
        { "50-1", 6, 1, 0, true, "\xF0\x9F\x85\xB5Jira", "ChatGPT ---" },
        { "0-10", 1, 0, 2, false, "ChatGPT", "--- Bard" }, // no first side bar loads as none
        { "0810", 1, 0, 2, false, "ChatGPT", "--- Bard" }, // a kind a group cannot hold loads as none
    };
    for (const Case& c : cases) {
        ScopedDefaults scoped;
        if (c.code) {
            scoped.defaults().set(QStringLiteral("sideBarGroup2"), QString::fromLatin1(c.code));
        }
        SidebarGroupUIView section;
        EditSidebarGroupButtonView* row = section.row(2);
        EXPECT_EQ(row->mainView(), c.main) << (c.code ? c.code : "none");
        EXPECT_EQ(row->sidebar1(), c.side1) << (c.code ? c.code : "none");
        EXPECT_EQ(row->sideBar2(), c.side2) << (c.code ? c.code : "none");
        EXPECT_EQ(row->isChecked(), c.fullScreen);
        // What the pickers show, and Done enabled exactly for a group that can be stored.
        const QComboBox* pickers[] = { row->mainPicker(), row->sidebar1Picker(), row->sideBar2Picker() };
        const int indexes[] = { c.main, c.side1, c.side2 };
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pickers[i]->currentText(), EditSidebarGroupButtonView::getPickerText(indexes[i]));
        }
        EXPECT_EQ(row->doneButton()->isEnabled(),
            EditSidebarGroupButtonView::isValidGroup(c.main, c.side1, c.side2));
        EXPECT_EQ(row->row()->titleLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(row->row()->subTitleLabel()->text(), QString::fromUtf8(c.subTitle));
        // Being shown writes nothing.
        EXPECT_EQ(scoped.defaults().keys().size(), c.code ? 1 : 0);
    }
}

// An empty group opens on a group that Done can store as it stands: ChatGPT beside Bard.
TEST(SidebarGroupEditor, AnEmptyGroupOffersChatGptWithBardAndDoneStoresIt)
{
    ScopedDefaults scoped;
    SidebarGroupUIView section;
    EditSidebarGroupButtonView* row = section.row(4);
    EXPECT_EQ(row->mainPicker()->currentText(), QStringLiteral("ChatGPT"));
    EXPECT_EQ(row->sidebar1Picker()->currentText(), QStringLiteral("Bard"));
    EXPECT_EQ(row->sideBar2Picker()->currentText(), QStringLiteral("- - -"));
    EXPECT_TRUE(row->doneButton()->isEnabled());
    row->done();
    EXPECT_EQ(scoped.defaults().string(QStringLiteral("sideBarGroup4")), QStringLiteral("01-0"));
    EXPECT_EQ(row->row()->titleLabel()->text(), QStringLiteral("ChatGPT"));
    EXPECT_EQ(row->row()->subTitleLabel()->text(), QStringLiteral("Bard ---"));
}

TEST(SidebarGroupEditor, DoneStoresTheGroupAndTheTitleFollows)
{
    ScopedDefaults scoped;
    SidebarGroupUIView section;
    EditSidebarGroupButtonView* row = section.row(1);
    EXPECT_EQ(row->row()->titleLabel()->text(), QStringLiteral("---"));
    row->chooseMainView(6);
    row->chooseSidebar1(1);
    row->chooseSideBar2(0);
    row->toggleFullScreen();
    row->done();
    EXPECT_EQ(scoped.defaults().string(QStringLiteral("sideBarGroup1")), QStringLiteral("50-1"));
    EXPECT_EQ(row->row()->titleLabel()->text(), QString::fromUtf8("\xF0\x9F\x85\xB5Jira"));
    EXPECT_EQ(row->row()->subTitleLabel()->text(), QStringLiteral("ChatGPT ---"));
    const auto stored = UserDefaultsHelper().sideBarGroup1();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, section.group(1));
}

// The program no longer adds its font of marks at start (that loads the desktop's whole font list in
// an idle program): the group rows that show the full-screen mark bring it themselves.
TEST(SidebarGroupEditor, TheRowsBringTheFontOfTheFullScreenMark)
{
    ScopedDefaults scoped;
    scoped.defaults().set(QStringLiteral("sideBarGroup2"), QStringLiteral("50-1"));
    SidebarGroupUIView section;
    ASSERT_TRUE(
        section.row(2)->row()->titleLabel()->text().startsWith(QString::fromUtf8("\xF0\x9F\x85\xB5")));
    EXPECT_TRUE(QFontDatabase::families().contains(QLatin1String(Platform::Style::bundledFontFamily)));
}

// One Esc closes one layer: with a picker's list open in the group editor, Esc closes the list and the
// editor stays open; the next Esc closes the editor. The desktop may send the key to the list's own
// window, or (X, where the first pop-up holds the keyboard for those opened over it) to the editor's.
TEST(SidebarGroupEditor, EscClosesAnOpenPickersListAloneThenTheEditor)
{
    ScopedDefaults scoped;
    SidebarGroupUIView section;
    section.resize(section.sizeHint());
    section.show();
    section.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&section));
    EditSidebarGroupButtonView* row = section.row(1);
    PopOverBubble* editor = row->row()->popOverBubble();
    const struct {
        const char* name;
        std::function<QWindow*(QWidget* list)> target;
    } targets[] = {
        { "to the list's window", [](QWidget* list) { return list->windowHandle(); } },
        { "to the editor's window", [editor](QWidget*) { return editor->windowHandle(); } },
    };
    for (const auto& to : targets) {
        for (QComboBox* picker : { row->mainPicker(), row->sidebar1Picker(), row->sideBar2Picker() }) {
            SCOPED_TRACE(std::string(to.name) + ", " + picker->accessibleName().toStdString());
            row->row()->runClickSequence();
            ASSERT_TRUE(QTest::qWaitFor([editor] { return editor->isVisible(); }, 20000));
            picker->setFocus(Qt::TabFocusReason);
            picker->showPopup();
            QWidget* list = picker->view()->window();
            ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 20000));
            ASSERT_EQ(QApplication::activePopupWidget(), list);
            QTest::keyClick(to.target(list), Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 20000))
                << "the list stays open";
            QCoreApplication::processEvents();
            EXPECT_TRUE(editor->isVisible()) << "Esc in the list closed the editor too";
            EXPECT_TRUE(row->row()->showPopOver());
            // The next Esc is the editor's.
            ASSERT_EQ(QApplication::activePopupWidget(), editor);
            QTest::keyClick(editor->windowHandle(), Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([editor] { return !editor->isVisible(); }, 20000))
                << "the second Esc left the editor open";
        }
    }
}
