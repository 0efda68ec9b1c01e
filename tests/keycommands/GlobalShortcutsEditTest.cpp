/*
 * Checks what the shortcut editing view puts on screen: the texts in its two recorders, their
 * titles, and when the search-bar recorder is visible. The cases run on the shared key-command
 * fixture, and set-up puts both stored shortcuts back to their defaults, so the expected key texts
 * start from a known state. Each case builds its own editor and shows it before reading from it.
 */
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Name.h"
#include "GlobalShortcuts/Recorder.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "KeyCommandsFixture.h"

#include <QLabel>

namespace
{

using GlobalShortcuts::Name;

class GlobalShortcutsEditTest : public KeyCommandsTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it brings in the private settings and the fake
        // hot-key backend that the reset below then works on.
        KeyCommandsTest::SetUp();
        GlobalShortcuts::reset({ Name::popUpShortcut(), Name::searchBarShortcut() });
    }
};

TEST_F(GlobalShortcutsEditTest, RecordersShowTheStoredShortcuts)
{
    GlobalShortcutsEditUIView editor;
    editor.show();
    EXPECT_EQ(editor.popUpRecorder()->control()->text(), "Ctrl+Shift+T");
    EXPECT_EQ(editor.searchBarRecorder()->control()->text(), "Ctrl+Shift+R");
    EXPECT_EQ(editor.popUpRecorder()->name(), Name::popUpShortcut());
    EXPECT_EQ(editor.searchBarRecorder()->name(), Name::searchBarShortcut());
    const auto titles = editor.findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* label : titles) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("PopUp:"));
    EXPECT_TRUE(texts.contains("SearchBar:"));
}

TEST_F(GlobalShortcutsEditTest, TheSearchBarRecorderShowsOnlyWithHiddenFeaturesAndKeepsItsPlace)
{
    GlobalShortcutsEditUIView editor;
    editor.show();
    EXPECT_TRUE(editor.popUpRecorder()->isVisible());
    EXPECT_FALSE(editor.searchBarRecorder()->isVisible());
    // Measured while the second recorder is hidden and compared once it shows: its appearance must
    // neither move the first recorder nor widen the view.
    const QRect popUpWhileHidden = editor.popUpRecorder()->geometry();
    const int widthWhileHidden = editor.sizeHint().width();

    setSetting("hemingwayEnabled", true);
    EXPECT_FALSE(editor.searchBarRecorder()->isVisible()); // until the editor builds again
    // The hide is needed because show() on a widget that is already visible does nothing, so the
    // view would get no second show event.
    editor.hide();
    editor.show();
    EXPECT_TRUE(editor.searchBarRecorder()->isVisible());
    EXPECT_EQ(editor.popUpRecorder()->geometry(), popUpWhileHidden);
    EXPECT_EQ(editor.sizeHint().width(), widthWhileHidden);
    EXPECT_LT(editor.popUpRecorder()->geometry().x(), editor.searchBarRecorder()->geometry().x());
}

TEST_F(GlobalShortcutsEditTest, AChangedShortcutShowsInANewEditor)
{
    GlobalShortcuts::setShortcut(
        GlobalShortcuts::Shortcut::fromKey(GlobalShortcuts::Key::k, Qt::ControlModifier | Qt::AltModifier),
        Name::popUpShortcut());
    GlobalShortcutsEditUIView editor;
    editor.show();
    EXPECT_EQ(editor.popUpRecorder()->control()->text(), "Ctrl+Alt+K");
}

} // namespace
