/*
 * Tests the fixed global hot keys: their registration with a backend, the delegate call a fired
 * key leads to, and the conversions to modifier bits and four-character codes. HotkeySolution is
 * used through static calls, so the fixture hands it a fake backend before a test and takes
 * backend and delegate away afterwards. A press on the fake goes through HotkeySolution to the
 * recording delegate, whose list shows what ran and in which order. The value tables at the end
 * need neither and run without the fixture.
 */
#include "KeyCommands/HotkeySolution.h"
#include "KeyCommands/HotkeySolutionDelegate.h"
#include "fakes/FakeHotKeyBackend.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// The same bits that the ModifierBits table expects for Control with Shift.
constexpr qint64 kCommandShift = 0x300;
constexpr qint64 kKeyG = 5;
constexpr qint64 kKeyP = 35;

class RecordingGlobalCommands : public HotkeySolutionDelegate
{
public:
    void didUseGlobalHotKeys() override { calls << "didUseGlobalHotKeys"; }
    void handleSearchBarDelegate() override { calls << "handleSearchBarDelegate"; }
    QStringList calls;
};

class HotkeySolutionTest : public ::testing::Test
{
protected:
    void SetUp() override { HotkeySolution::setBackendForTesting(&backend); }
    void TearDown() override
    {
        // HotkeySolution holds both pointers beyond a single test, while the objects die with the
        // fixture. Clearing them here keeps the next test from reaching a destroyed delegate or
        // backend.
        HotkeySolution::setDelegate(nullptr);
        HotkeySolution::setBackendForTesting(nullptr);
    }

    FakeHotKeyBackend backend;
    RecordingGlobalCommands commands;
};

TEST_F(HotkeySolutionTest, EachFixedHotKeyRunsItsOwnCommand)
{
    HotkeySolution::setDelegate(&commands);
    ASSERT_TRUE(HotkeySolution::registerHotKey());
    ASSERT_TRUE(HotkeySolution::registerSearchBarHotKey());
    EXPECT_EQ(backend.idOf(kKeyG, kCommandShift), HotkeySolution::popUpHotKeyId);
    EXPECT_EQ(backend.idOf(kKeyP, kCommandShift), HotkeySolution::searchBarHotKeyId);

    // A press and a release each: only the press runs the command.
    ASSERT_TRUE(backend.press(kKeyG, kCommandShift));
    ASSERT_TRUE(backend.press(kKeyP, kCommandShift));
    ASSERT_TRUE(backend.press(kKeyG, kCommandShift));
    EXPECT_EQ(commands.calls,
        (QStringList { "didUseGlobalHotKeys", "handleSearchBarDelegate", "didUseGlobalHotKeys" }));
}

TEST_F(HotkeySolutionTest, ARefusedHotKeyIsReportedAndNeverFires)
{
    HotkeySolution::setDelegate(&commands);
    // The combination has to be marked as taken before registration, since the refusal happens at
    // that moment.
    backend.takenByOthers.append({ kKeyP, kCommandShift });
    EXPECT_TRUE(HotkeySolution::registerHotKey());
    EXPECT_FALSE(HotkeySolution::registerSearchBarHotKey());
    EXPECT_FALSE(backend.isGrabbed(kKeyP, kCommandShift));
    EXPECT_FALSE(backend.press(kKeyP, kCommandShift));
    EXPECT_TRUE(commands.calls.isEmpty());
}

TEST_F(HotkeySolutionTest, WithoutADelegateAFiredHotKeyDoesNothing)
{
    ASSERT_TRUE(HotkeySolution::registerHotKey());
    // The press still counts as delivered, because the key is grabbed; only the command is
    // missing.
    EXPECT_TRUE(backend.press(kKeyG, kCommandShift));
    // Called with no delegate set, this is dropped and not kept for later: after the second call
    // the list holds one entry, not two.
    HotkeySolution::handleSearchBarDelegate();
    HotkeySolution::setDelegate(&commands);
    HotkeySolution::handleSearchBarDelegate();
    EXPECT_EQ(commands.calls, QStringList { "handleSearchBarDelegate" });
}

TEST(HotkeySolutionValues, ModifierBits)
{
    struct Case {
        Qt::KeyboardModifiers flags;
        quint32 bits;
    };
    // Each modifier adds its own bits, so all four give 0x300 + 0x1000 + 0x800 = 0x1B00. The
    // keypad flag adds nothing.
    const Case cases[] = {
        { Qt::NoModifier, 0 },
        { Qt::ControlModifier | Qt::ShiftModifier, 0x300 },
        { Qt::MetaModifier, 0x1000 },
        { Qt::AltModifier, 0x800 },
        { Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier, 0x1B00 },
        { Qt::KeypadModifier, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotkeySolution::getCarbonFlagsFromCocoaFlags(c.flags), c.bits) << c.flags.toInt();
    }
}

TEST(HotkeySolutionValues, FourCharacterCodes)
{
    struct Case {
        QString text;
        qint64 code;
    };
    // Each character becomes one byte, the first one highest: "swat" is 73 77 61 74. One character
    // that cannot be encoded makes the whole result 0, not just its own byte.
    const Case cases[] = {
        { "swat", 0x73776174 },
        { "", 0 },
        { "QWHK", 0x5157484B },
        { "a", 0x61 },
        // Mac OS Roman bytes for letters outside ASCII.
        { "é€", 0x8EDB },
        // Nine bytes: the first one falls off the top.
        { "abcdefghi", 0x6263646566676869 },
        // A character the encoding lacks.
        { "sw✓t", 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fourCharCodeValue(c.text), c.code) << c.text.toStdString();
    }
    EXPECT_EQ(fourCharCodeValue(HotkeySolution::signature), 0x73776174);
}

} // namespace
