/*
 * Checks AppearancePicker against a real defaults store: the arithmetic of its option grid, what a
 * row shows once built, and when a choice reaches the store. The fixture installs its own
 * JSON-backed store as the standard one before a picker is built, because pickers are given a key
 * but no store. The tests then compare a row's selection, the combo box entries that carry an
 * icon, and the stored value. A row takes its value at construction, so the stored value has to be
 * set first.
 */
#include "Extensions/AppearancePicker.h"

#include "Platform/UserDefaults.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Owns the store; the standard slot only borrows the pointer, so TearDown clears it before the
// members are destroyed.
struct PickerFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<Platform::UserDefaults> defaults;

    void SetUp() override
    {
        defaults = std::make_unique<Platform::UserDefaults>(dir.filePath(QStringLiteral("defaults.json")));
        Platform::UserDefaults::setStandardForTesting(defaults.get());
    }
    void TearDown() override { Platform::UserDefaults::setStandardForTesting(nullptr); }

    QVariant stored(UserDefault key) const { return defaults->object(rawValue(key)); }

    // An entry counts as marked when its icon is not null, and its value comes from the item data,
    // not the text. A list lets a test tell no mark from one or several.
    static QList<qint64> marked(const AppearancePicker& picker)
    {
        QList<qint64> result;
        for (int i = 0; i < picker.picker()->count(); ++i) {
            if (!picker.picker()->itemIcon(i).isNull()) {
                result << picker.picker()->itemData(i).toLongLong();
            }
        }
        return result;
    }
};

TEST(PickerOptions, StepGridUpToTheMaximum)
{
    struct Case {
        qint64 min, max, step;
        // Left empty where the count and the two ends are enough, so empty here does not mean that
        // no options are expected.
        QList<qint64> expected;
        int count;
    };
    // With a positive step and min <= max the count is (max - min) / step + 1: 7 to 45 by 7 gives
    // 38 / 7 + 1 = 6, ending at 42. The last row holds max - 3 and max - 1; adding 2 once more
    // would overflow.
    const Case cases[] = {
        { 7, 45, 7, { 7, 14, 21, 28, 35, 42 }, 6 },
        { 15, 180, 15, {}, 12 },
        { 3, 36, 1, {}, 34 },
        { 5, 5, 1, { 5 }, 1 },
        { 10, 3, 1, {}, 0 },
        { 1, 10, 0, {}, 0 },
        { 1, 10, -2, {}, 0 },
        { std::numeric_limits<qint64>::max() - 3, std::numeric_limits<qint64>::max(), 2, {}, 2 },
    };
    for (const Case& c : cases) {
        const QList<qint64> options = AppearancePicker::pickerOptions(c.min, c.max, c.step);
        EXPECT_EQ(options.size(), c.count) << c.min << ".." << c.max << " by " << c.step;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(options, c.expected);
        }
        // first() and last() need a non-empty list.
        if (!options.isEmpty()) {
            EXPECT_EQ(options.first(), c.min);
            EXPECT_LE(options.last(), c.max);
        }
    }
}

TEST_F(PickerFixture, NothingStoredShowsMinimumAndWritesNothing)
{
    AppearancePicker history(QStringLiteral("History"), QStringLiteral("Recent searches kept"), 3, 36,
        UserDefault::searchBarHistoryCount, 144);
    EXPECT_EQ(history.selection(), 3);
    EXPECT_EQ(history.picker()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(marked(history), QList<qint64> { 3 });
    EXPECT_EQ(history.width(), 144);
    EXPECT_EQ(history.toolTip(), QStringLiteral("Recent searches kept"));
    EXPECT_FALSE(stored(UserDefault::searchBarHistoryCount).isValid());

    // Choosing the option already shown writes nothing.
    QSignalSpy changes(&history, &AppearancePicker::selectionChanged);
    history.choose(3);
    EXPECT_FALSE(stored(UserDefault::searchBarHistoryCount).isValid());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PickerFixture, StoredValueIsShownAndEachNewChoiceIsStoredAtOnce)
{
    defaults->set(rawValue(UserDefault::markdownAutoSaveInterval), qint64(90));
    AppearancePicker interval(QString(), QStringLiteral("Seconds between saves"), 15, 180, 15,
        UserDefault::markdownAutoSaveInterval, 64);
    EXPECT_EQ(interval.selection(), 90);
    EXPECT_EQ(marked(interval), QList<qint64> { 90 });
    EXPECT_TRUE(interval.titleLabel()->isHidden());

    // Through the picker, as the user chooses.
    const int index120 = interval.picker()->findData(QVariant::fromValue(qint64(120)));
    // findData gives -1 when nothing matches. Here 120 is the eighth multiple of 15, so index 7.
    ASSERT_GE(index120, 0);
    interval.picker()->setCurrentIndex(index120);
    // QComboBox keeps activated for a user's choice and does not emit it from setCurrentIndex, so
    // it is emitted by hand, after the index is in place.
    emit interval.picker()->activated(index120);
    EXPECT_EQ(stored(UserDefault::markdownAutoSaveInterval).toLongLong(), 120);
    EXPECT_EQ(interval.selection(), 120);
    EXPECT_EQ(marked(interval), QList<qint64> { 120 });
}

TEST_F(PickerFixture, StoredZeroReadsAsUnset)
{
    defaults->set(rawValue(UserDefault::sideBarMinWidth), qint64(0));
    AppearancePicker minWidth(
        QStringLiteral("Min Width "), QString(), 7, 45, 7, UserDefault::sideBarMinWidth, 128);
    EXPECT_EQ(minWidth.selection(), 7);
}

TEST_F(PickerFixture, ValueOffTheGridStaysSelectedWithNoMark)
{
    // 45 is within the range but off the grid, which stops at 42; 50 is past the maximum. Neither
    // is rounded or clamped.
    for (qint64 value : { qint64(45), qint64(50) }) {
        defaults->set(rawValue(UserDefault::sideBarMaxWidthPercent), value);
        AppearancePicker fs(
            QStringLiteral("FS Width "), QString(), 7, 45, 7, UserDefault::sideBarMaxWidthPercent, 128);
        EXPECT_EQ(fs.selection(), value);
        EXPECT_TRUE(marked(fs).isEmpty());
        // No entry holds the value, so the number is shown as placeholder text, which QComboBox
        // draws while the index is -1.
        EXPECT_EQ(fs.picker()->currentIndex(), -1);
        EXPECT_EQ(fs.picker()->placeholderText(), QString::number(value));
        EXPECT_EQ(stored(UserDefault::sideBarMaxWidthPercent).toLongLong(), value);

        fs.choose(42);
        EXPECT_EQ(stored(UserDefault::sideBarMaxWidthPercent).toLongLong(), 42);
        EXPECT_EQ(marked(fs), QList<qint64> { 42 });
    }
}

TEST_F(PickerFixture, LaterChangeInTheStoreDoesNotReachAShownRow)
{
    defaults->set(rawValue(UserDefault::sideBarMinHeight), qint64(14));
    AppearancePicker shown(
        QStringLiteral("Min Height"), QString(), 7, 45, 7, UserDefault::sideBarMinHeight, 128);
    defaults->set(rawValue(UserDefault::sideBarMinHeight), qint64(35));
    EXPECT_EQ(shown.selection(), 14);
    AppearancePicker again(
        QStringLiteral("Min Height"), QString(), 7, 45, 7, UserDefault::sideBarMinHeight, 128);
    EXPECT_EQ(again.selection(), 35);
}

} // namespace
