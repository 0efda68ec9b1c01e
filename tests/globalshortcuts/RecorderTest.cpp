#include "GlobalShortcuts/Recorder.h"
#include "GlobalShortcuts/RecorderCocoa.h"
#include "ShortcutsFixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

using namespace GlobalShortcuts;
using namespace ShortcutsForTests;

namespace
{

// A window with a recorder above a plain text field, shown and active.
class RecorderWindow : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        buildWindow();
    }

    void buildWindow()
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        recorder = new RecorderCocoa(name, [this](const std::optional<Shortcut>& s) { reported.append(s); });
        other = new QLineEdit;
        layout->addWidget(recorder);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        ShortcutsFixture::TearDown();
    }

    void startRecording()
    {
        // The window's activation may have handed the field a focus it gives back without recording.
        if (recorder->hasFocus() && !recorder->isRecording()) {
            recorder->clearFocus();
        }
        recorder->setFocus();
        ASSERT_TRUE(recorder->isRecording());
    }
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    QPoint inWindow(QWidget* widget, QPoint point) const { return widget->mapTo(window.get(), point); }

    Name name { QStringLiteral("recorded") };
    std::unique_ptr<QWidget> window;
    RecorderCocoa* recorder = nullptr;
    QLineEdit* other = nullptr;
    QList<std::optional<Shortcut>> reported;
};

} // namespace

TEST_F(RecorderWindow, ShowsTheDefaultPopUpShortcut)
{
    reset({ Name::popUpShortcut() });
    Recorder view(QStringLiteral("PopUp:"), Name::popUpShortcut());
    EXPECT_EQ(view.control()->text(), QStringLiteral("Ctrl+Shift+T"));
    EXPECT_TRUE(view.control()->showsCancelButton());
    EXPECT_EQ(view.control()->placeholderText(), QStringLiteral("Record Shortcut"));
}

TEST_F(RecorderWindow, RecordingPausesHotKeysAndShowsThePrompt)
{
    EXPECT_TRUE(recorder->text().isEmpty());
    EXPECT_FALSE(recorder->showsCancelButton());
    startRecording();
    EXPECT_TRUE(isPaused());
    EXPECT_EQ(recorder->placeholderText(), QStringLiteral("Press Shortcut"));
    // The prompt is on screen, not only set: a centred line edit hides its placeholder while it has
    // the focus. Without the prompt the field looks the same as with no placeholder at all.
    const QImage withPrompt = recorder->grab().toImage();
    recorder->setPlaceholderText(QString());
    EXPECT_NE(recorder->grab().toImage(), withPrompt);
}

TEST_F(RecorderWindow, AcceptsOnlyCombinationsWithAModifierOtherThanShiftOrAFunctionKey)
{
    const struct {
        const char* label;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Shortcut> stored;
    } cases[] = {
        { "shift letter", Qt::Key_A, Qt::ShiftModifier, std::nullopt },
        { "plain letter", Qt::Key_A, Qt::NoModifier, std::nullopt },
        { "shift tab", Qt::Key_Backtab, Qt::ShiftModifier, std::nullopt },
        { "plain F5", Qt::Key_F5, Qt::NoModifier, Shortcut::fromKey(Key::f5) },
        { "shift F5", Qt::Key_F5, Qt::ShiftModifier, Shortcut::fromKey(Key::f5, Qt::ShiftModifier) },
        { "option letter", Qt::Key_K, Qt::AltModifier, optionK },
        { "command delete", Qt::Key_Backspace, Qt::ControlModifier,
            Shortcut::fromKey(Key::deleteKey, Qt::ControlModifier) },
        { "option escape", Qt::Key_Escape, Qt::AltModifier, Shortcut::fromKey(Key::escape, Qt::AltModifier) },
        { "shift command T", Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier, shiftCommandT },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        store.values.clear();
        reported.clear();
        other->setFocus();
        startRecording();

        type(c.key, c.modifiers);

        EXPECT_EQ(getShortcut(name), c.stored);
        if (c.stored) {
            EXPECT_FALSE(recorder->isRecording());
            EXPECT_FALSE(isPaused());
            EXPECT_EQ(recorder->text(), c.stored->description());
            EXPECT_TRUE(recorder->showsCancelButton());
            EXPECT_EQ(recorder->placeholderText(), QStringLiteral("Record Shortcut"));
            EXPECT_EQ(reported, QList<std::optional<Shortcut>> { c.stored });
        } else {
            EXPECT_TRUE(recorder->isRecording());
            EXPECT_TRUE(isPaused());
            EXPECT_TRUE(reported.isEmpty());
        }
    }
}

TEST_F(RecorderWindow, EscapeAndTabEndRecordingWithoutStoring)
{
    startRecording();
    type(Qt::Key_Escape);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(isPaused());

    startRecording();
    type(Qt::Key_Tab);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_TRUE(other->hasFocus()); // the Tab went on to move the focus
    EXPECT_FALSE(getShortcut(name));
    EXPECT_TRUE(changes.isEmpty());
}

// However the field is cleared, it stores none and stops listening: a field still recording would
// take the next combination pressed (another hot key, say) as its new shortcut without a word.
TEST_F(RecorderWindow, ClearingAShownShortcutStoresNoneAndStopsRecording)
{
    struct Case {
        const char* way;
        bool recording;
        std::function<void()> clear;
    };
    const auto clearButton = [this] {
        for (QToolButton* button : recorder->findChildren<QToolButton*>()) {
            if (button->isVisible()) {
                return button;
            }
        }
        return static_cast<QToolButton*>(nullptr);
    };
    const std::vector<Case> cases = {
        { "Backspace", true, [this] { type(Qt::Key_Backspace); } },
        { "Delete", true, [this] { type(Qt::Key_Delete); } },
        { "the clear button while recording", true,
            [&] {
                QToolButton* button = clearButton();
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            } },
        { "the clear button while idle", false,
            [&] {
                QToolButton* button = clearButton();
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            } },
    };
    const Name withDefault(QStringLiteral("withDefault"), commandA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        setShortcut(commandA, withDefault);
        recorder->setShortcutName(withDefault);
        ASSERT_EQ(recorder->text(), QStringLiteral("Ctrl+A"));
        if (c.recording) {
            startRecording();
        } else {
            other->setFocus();
            ASSERT_FALSE(recorder->isRecording());
        }
        reported.clear();

        c.clear();
        EXPECT_TRUE(recorder->text().isEmpty());
        EXPECT_FALSE(recorder->showsCancelButton());
        EXPECT_EQ(store.values.value(key(QStringLiteral("withDefault"))), QVariant(false));
        EXPECT_EQ(reported, QList<std::optional<Shortcut>> { std::nullopt });
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_FALSE(isPaused());

        // The next combination is not the field's.
        type(Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier);
        EXPECT_FALSE(getShortcut(withDefault));
        EXPECT_EQ(reported.size(), 1);
    }
}

// The program's other global shortcuts, as the field is told of them: their combinations are
// refused with an alert naming the holder, as a menu item's are, and the field records again.
TEST_F(RecorderWindow, ACombinationOfAnotherGlobalShortcutIsRefusedNamingIt)
{
    const Name rival(QStringLiteral("rival"));
    const Shortcut held = Shortcut::fromKey(Key::y, Qt::ShiftModifier | Qt::ControlModifier);
    setShortcut(held, rival);
    recorder->setOtherShortcuts({ { rival, QStringLiteral("Rival") }, { name, QStringLiteral("Itself") } });
    startRecording();

    type(Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], localized(QStringLiteral("keyboard_shortcut_used_by_shortcut")).arg("Rival"));
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("“Rival”")));
    EXPECT_FALSE(getShortcut(name));
    EXPECT_EQ(getShortcut(rival), held);
    EXPECT_TRUE(recorder->isRecording());

    // Once the rival lets it go, the combination is free.
    setShortcut(std::nullopt, rival);
    type(Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(getShortcut(name), held);
}

TEST_F(RecorderWindow, ACombinationTakenByAnotherProgramIsRefusedWithAnAlert)
{
    const Shortcut taken = Shortcut::fromKey(Key::y, Qt::ShiftModifier | Qt::ControlModifier);
    takeByOtherProgram(taken);
    startRecording();
    type(Qt::Key_Y, Qt::ShiftModifier | Qt::ControlModifier);

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0],
        localized(QStringLiteral("keyboard_shortcut_used_by_system")) + "|"
            + localized(QStringLiteral("keyboard_shortcuts_can_be_changed")));
    EXPECT_FALSE(getShortcut(name));
    EXPECT_TRUE(recorder->isRecording()); // recording again once the alert is gone
}

TEST_F(RecorderWindow, ACombinationOfAMenuItemIsRefusedWithItsTitle)
{
    QMenu mainMenu;
    QMenu* file = mainMenu.addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("&Quit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    mainMenu.addAction(QStringLiteral("Plain"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    Shortcut::setMainMenu(&mainMenu);
    startRecording();

    type(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0],
        localized(QStringLiteral("keyboard_shortcut_used_by_menu_item")).arg(QStringLiteral("Quit")));
    EXPECT_FALSE(getShortcut(name));
    EXPECT_TRUE(recorder->isRecording());

    // Same key, other modifiers: no item uses it.
    type(Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(getShortcut(name), Shortcut::fromKey(Key::q, Qt::ControlModifier | Qt::ShiftModifier));
}

TEST_F(RecorderWindow, RecordingTheStoredShortcutStoresItAgain)
{
    setShortcut(shiftCommandT, name);
    changes.clear();
    startRecording();
    type(Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(changes, QStringList { QStringLiteral("recorded") });
    EXPECT_EQ(reported, QList<std::optional<Shortcut>> { shiftCommandT });
}

TEST_F(RecorderWindow, HotKeysResumeHoweverRecordingEnds)
{
    const struct {
        const char* label;
        std::function<void()> end;
    } cases[] = {
        { "focus moved", [this] { other->setFocus(); } },
        { "hidden", [this] { recorder->hide(); } },
        { "window hidden", [this] { window->hide(); } },
        { "another window activated",
            [this] {
                QWidget elsewhere;
                elsewhere.show();
                elsewhere.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
            } },
        { "destroyed", [this] { delete recorder; } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        buildWindow();
        startRecording();
        ASSERT_TRUE(isPaused());
        c.end();
        EXPECT_FALSE(isPaused());
    }
}

TEST_F(RecorderWindow, AClickOnOrNearTheFieldEndsRecordingAClickElsewhereIsSwallowed)
{
    const struct {
        const char* label;
        std::function<QPoint()> where;
        Qt::MouseButton button;
        bool ends;
    } cases[] = {
        // The window's margin, far from the field and from anything focusable.
        { "the window's margin", [] { return QPoint(1, 1); }, Qt::LeftButton, false },
        // A field that takes the keyboard on a press.
        { "another field", [this] { return inWindow(other, other->rect().center()); }, Qt::LeftButton,
            false },
        { "another field, right button", [this] { return inWindow(other, other->rect().center()); },
            Qt::RightButton, false },
        { "just outside the field",
            [this] { return inWindow(recorder, QPoint(recorder->width() + 2, recorder->height() / 2)); },
            Qt::LeftButton, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        buildWindow();
        startRecording();
        reported.clear();
        QTest::mouseClick(window->windowHandle(), c.button, {}, c.where());
        EXPECT_EQ(recorder->isRecording(), !c.ends);
        EXPECT_EQ(isPaused(), !c.ends);
        if (!c.ends) {
            // The click went nowhere: the combination typed next is the field's.
            EXPECT_TRUE(recorder->hasFocus());
            type(Qt::Key_K, Qt::AltModifier);
            EXPECT_EQ(recorder->text(), QStringLiteral("Alt+K"));
            EXPECT_EQ(reported.size(), 1);
            EXPECT_TRUE(other->text().isEmpty());
        }
    }
}

TEST_F(RecorderWindow, AClickOnTheFieldStartsRecordingAnotherClickOnItEndsIt)
{
    other->setFocus();
    ASSERT_FALSE(recorder->isRecording());
    const QPoint centre = inWindow(recorder, recorder->rect().center());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(recorder->hasFocus());
    EXPECT_TRUE(recorder->isRecording()) << "the release of the click that started recording ended it";
    type(Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+K"));

    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(recorder->isRecording());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(isPaused());
}

TEST_F(RecorderWindow, FollowsChangesOfItsOwnNameOnly)
{
    setShortcut(commandA, name);
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+A"));
    setShortcut(optionK, Name(QStringLiteral("another")));
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+A"));

    // The same name again does not refresh; another name does.
    store.values.insert(key(QStringLiteral("recorded")), QString::fromUtf8(optionK.encode()));
    recorder->setShortcutName(Name(QStringLiteral("recorded")));
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+A"));
    recorder->setShortcutName(Name(QStringLiteral("another")));
    EXPECT_EQ(recorder->text(), QStringLiteral("Alt+K"));
}

TEST_F(RecorderWindow, KeepsItsWidthWhateverTheText)
{
    const int empty = recorder->sizeHint().width();
    setShortcut(Shortcut::fromKey(
                    Key::f20, Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier),
        name);
    EXPECT_EQ(recorder->sizeHint().width(), empty);
    EXPECT_EQ(empty, RecorderCocoa::minimumWidth);
}

TEST_F(RecorderWindow, RecorderViewLabelsAndNameChanges)
{
    Recorder titled(QStringLiteral("&PopUp:"), name);
    auto* label = qobject_cast<QLabel*>(titled.label());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("&PopUp:"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    Recorder bare(name);
    EXPECT_FALSE(bare.hasLabel());
    EXPECT_EQ(bare.control()->parentWidget(), &bare);

    Recorder built(name, {}, [] { return new QLabel(QStringLiteral("built")); });
    EXPECT_TRUE(built.hasLabel());

    // A later name moves the existing field; the callback stays the first one.
    QList<std::optional<Shortcut>> first;
    Recorder moving(name, [&](const std::optional<Shortcut>& s) { first.append(s); });
    RecorderCocoa* control = moving.control();
    setShortcut(optionK, Name(QStringLiteral("moved")));
    moving.setName(Name(QStringLiteral("moved")));
    EXPECT_EQ(moving.control(), control);
    EXPECT_EQ(control->text(), QStringLiteral("Alt+K"));
    EXPECT_EQ(control->shortcutName().rawValue(), QStringLiteral("moved"));
}

// A window activated with nothing focused gives the keyboard to its first field, here the recorder.
// That must not start recording (every hot key would be paused while the page is merely open); a
// recorder that was recording when its window lost activation records again when it comes back.
TEST_F(RecorderWindow, ActivationRecordsOnlyWhereRecordingWasLeft)
{
    QWidget elsewhere;
    auto activate = [](QWidget* target) {
        target->activateWindow();
        return QTest::qWaitForWindowActive(target);
    };
    struct Case {
        const char* label;
        bool recordingWhenLeft;
    };
    for (const Case& c :
        { Case { "a window opened", false }, Case { "coming back while recording", true } }) {
        SCOPED_TRACE(c.label);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        recorder = new RecorderCocoa(name);
        layout->addWidget(recorder);
        layout->addWidget(new QLineEdit);
        window->show();
        // Tab can reach the field once it has been on screen.
        ASSERT_TRUE(QTest::qWaitFor([this] { return recorder->focusPolicy() == Qt::StrongFocus; }));
        if (c.recordingWhenLeft) {
            ASSERT_TRUE(activate(window.get()));
            startRecording();
        }
        elsewhere.show();
        ASSERT_TRUE(activate(&elsewhere));
        ASSERT_FALSE(isPaused());
        ASSERT_TRUE(activate(window.get()));
        // A focus the field did not ask for is given back on the next turn of the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return recorder->hasFocus() == c.recordingWhenLeft; }));
        EXPECT_EQ(recorder->isRecording(), c.recordingWhenLeft);
        EXPECT_EQ(isPaused(), c.recordingWhenLeft);
        // Tab from there still records.
        if (!c.recordingWhenLeft) {
            type(Qt::Key_Tab);
            EXPECT_TRUE(recorder->isRecording());
        }
    }
}

// A window manager activates a window on the press of a click in it, before the program sees the
// press. A press in another of the program's windows while the field records is swallowed all the
// same: the field's window takes the activation back and the recording goes on. Without such a press
// (the program or the user activated the other window), the recording ends there.
TEST_F(RecorderWindow, APressThatMadeAnotherOfTheProgramsWindowsActiveIsSwallowed)
{
    const struct {
        const char* label;
        bool press;
        bool recordsOn;
    } cases[] = {
        { "a press in the window just activated", true, true },
        { "activated without a press", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        buildWindow();
        QWidget elsewhere;
        auto* field = new QLineEdit(&elsewhere);
        new QVBoxLayout(&elsewhere);
        elsewhere.layout()->addWidget(field);
        elsewhere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        startRecording();
        reported.clear();
        // What the window manager does on the press, before the program sees it.
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        if (c.press) {
            const QPoint onField = field->mapTo(&elsewhere, field->rect().center());
            QTest::mouseClick(elsewhere.windowHandle(), Qt::LeftButton, {}, onField);
            EXPECT_TRUE(QTest::qWaitForWindowActive(window.get())) << "the field's window stays inactive";
            EXPECT_FALSE(field->hasFocus()) << "the press reached the other window";
        }
        EXPECT_EQ(recorder->isRecording(), c.recordsOn);
        EXPECT_EQ(isPaused(), c.recordsOn);
        QTest::keyClick(QApplication::focusWindow(), Qt::Key_K, Qt::AltModifier);
        EXPECT_EQ(reported.size(), c.recordsOn ? 1 : 0) << "the combination typed next";
    }
}
