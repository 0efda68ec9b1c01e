/*
 * Pins how stored numbers turn into width, height and font-size presets, and how presets turn back
 * into sizes and labels. Raw numbers go through one shared table helper, and matching is exact: a
 * number that names no preset gives the fallback, not the nearest preset. Usable window sizes
 * follow a looser rule, with a range check first and the preset reading second. The last tests
 * walk the case lists, so a change to a preset's order, size or label has to be made here as well.
 */
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

// NaN compares unequal to everything, itself included, so it matches no preset and passes no range
// check; the tables use it to show that the fallback still applies.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

template <typename Preset> struct RawCase {
    double raw;
    Preset expected;
};

// Each stored number is read as the preset it names, or as the fallback when it names none.
template <typename Preset> void expectReadAs(std::initializer_list<RawCase<Preset>> cases)
{
    for (const RawCase<Preset>& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(fromRawValue<Preset>(c.raw), c.expected);
    }
}

TEST(PresetsTest, WidthFromRawValueNeverFails)
{
    // Several numbers may read as one preset: 460 gives slim, whose own raw value is 340, so
    // reading it and writing it back turns 460 into 340. Near misses are not rounded: 340.0001
    // gives medium, the fallback, although slim is closest.
    expectReadAs<AppearanceWidth>({
        { 340, AppearanceWidth::slim },
        { 460, AppearanceWidth::slim },
        { 600, AppearanceWidth::medium },
        { 980, AppearanceWidth::wide },
        { 1420, AppearanceWidth::broad },
        { 1600, AppearanceWidth::broad },
        { 1860, AppearanceWidth::broad },
        { 2200, AppearanceWidth::broad },
        { 3840, AppearanceWidth::full },
        { 601, AppearanceWidth::medium },
        { 0, AppearanceWidth::medium },
        { -340, AppearanceWidth::medium },
        { 340.0001, AppearanceWidth::medium },
        { kNaN, AppearanceWidth::medium },
    });
}

TEST(PresetsTest, HeightFromRawValueNeverFails)
{
    // 740 reads as tall, just as tall's own 980 does. 2116 lies close to full at 2160 but matches
    // nothing, so it drops to medium.
    expectReadAs<AppearanceHeight>({
        { 480, AppearanceHeight::short_ },
        { 600, AppearanceHeight::medium },
        { 740, AppearanceHeight::tall },
        { 980, AppearanceHeight::tall },
        { 1240, AppearanceHeight::giant },
        { 2160, AppearanceHeight::full },
        { 2116, AppearanceHeight::medium },
        { 0, AppearanceHeight::medium },
        { kNaN, AppearanceHeight::medium },
    });
}

// The popover takes a stored size between the smallest and the full preset as it is; any other
// number, however far out, as the size of the preset it reads as.
TEST(PresetsTest, UsableWindowSizesStayWithinThePresets)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // One stored number is tried as both a width and a height because their limits differ: 340 to
    // 3840 for widths, 480 to 2160 for heights, ends included. So 2160.5 is kept as a width, but
    // as a height it is out of range, names no preset and becomes medium's 600.
    const struct {
        double stored;
        double width, height;
    } cases[] = {
        { 777, 777, 777 },
        { 340, 340, 600 },
        { 480, 480, 480 },
        { 339.9, 600, 600 },
        { 2160, 2160, 2160 },
        { 2160.5, 2160.5, 600 },
        { 3840, 3840, 600 },
        { 3841, 600, 600 },
        { 0, 600, 600 },
        { -980, 600, 600 },
        { 1e308, 600, 600 },
        { -inf, 600, 600 },
        { kNaN, 600, 600 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(usableWindowWidth(c.stored), c.width);
        EXPECT_EQ(usableWindowHeight(c.stored), c.height);
    }
}

TEST(PresetsTest, FontSizeFromRawValueComparesExactly)
{
    // The fallback here is normal, at 1.0. Widening 0.85f to double gives about 0.85000002, which
    // is not equal to 0.85, so a zoom kept in single precision has to be rounded before it can be
    // read as medium.
    expectReadAs<AppearanceFontSize>({
        { 1.45, AppearanceFontSize::largest },
        { 1.3, AppearanceFontSize::largest },
        { 1.2, AppearanceFontSize::larger },
        { 1.15, AppearanceFontSize::larger },
        { 1.0, AppearanceFontSize::normal },
        { 0.85, AppearanceFontSize::medium },
        { double(0.85f), AppearanceFontSize::normal }, // an unrounded single-precision read
        { 0.8, AppearanceFontSize::smaller },
        { 0.7, AppearanceFontSize::smaller },
        { 0.6, AppearanceFontSize::smallest },
        { 0.55, AppearanceFontSize::smallest },
        { 0, AppearanceFontSize::normal },
        { 2.0, AppearanceFontSize::normal },
        { kNaN, AppearanceFontSize::normal },
    });
}

TEST(PresetsTest, EveryPresetReadsBackFromItsOwnRawValue)
{
    for (AppearanceWidth w : allCases<AppearanceWidth>()) {
        EXPECT_EQ(fromRawValue<AppearanceWidth>(rawValue(w)), w);
    }
    for (AppearanceHeight h : allCases<AppearanceHeight>()) {
        EXPECT_EQ(fromRawValue<AppearanceHeight>(rawValue(h)), h);
    }
    for (AppearanceFontSize f : allCases<AppearanceFontSize>()) {
        EXPECT_EQ(fromRawValue<AppearanceFontSize>(rawValue(f)), f);
    }
}

TEST(PresetsTest, CasesRunInDeclarationOrderWithTheirSizesAndLabels)
{
    const std::vector<double> widths = { 340, 600, 980, 1420, 3840 };
    const QStringList widthLabels = { "Slim", "Medium", "Wide", "Broad", "Full" };
    // The sizes must agree before the loop, since it indexes both lists with the same i and a
    // shorter case list would be read past its end.
    ASSERT_EQ(allCases<AppearanceWidth>().size(), widths.size());
    for (size_t i = 0; i < widths.size(); ++i) {
        const AppearanceWidth w = allCases<AppearanceWidth>()[i];
        EXPECT_EQ(rawValue(w), widths[i]);
        EXPECT_EQ(windowSize(w), widths[i]);
        EXPECT_DOUBLE_EQ(previewSize(w), widths[i] / 10);
        EXPECT_EQ(searchBarSize(w), 720);
        EXPECT_EQ(stringValue(w), widthLabels[qsizetype(i)]);
    }
    const std::vector<double> heights = { 480, 600, 980, 1240, 2160 };
    const QStringList heightLabels = { "Short", "Medium", "Tall", "Giant", "Full" };
    ASSERT_EQ(allCases<AppearanceHeight>().size(), heights.size());
    for (size_t i = 0; i < heights.size(); ++i) {
        const AppearanceHeight h = allCases<AppearanceHeight>()[i];
        EXPECT_EQ(windowSize(h), heights[i]);
        EXPECT_DOUBLE_EQ(previewSize(h), heights[i] / 10);
        EXPECT_EQ(stringValue(h), heightLabels[qsizetype(i)]);
    }
    EXPECT_DOUBLE_EQ(previewSize(AppearanceHeight::giant), 124);
    // Font sizes run from largest to smallest, the reverse of the widths and heights. Three
    // presets share the label " -- ", so a label cannot be used to find its preset.
    const std::vector<double> zooms = { 1.45, 1.2, 1.0, 0.85, 0.7, 0.55 };
    const QStringList zoomLabels = { "Larger", " -- ", "Default", " -- ", " -- ", "Smaller" };
    ASSERT_EQ(allCases<AppearanceFontSize>().size(), zooms.size());
    for (size_t i = 0; i < zooms.size(); ++i) {
        const AppearanceFontSize f = allCases<AppearanceFontSize>()[i];
        EXPECT_EQ(rawValue(f), zooms[i]);
        EXPECT_EQ(stringValue(f), zoomLabels[qsizetype(i)]);
    }
    EXPECT_EQ(allCases<AppearanceFontSize>().front(), AppearanceFontSize::largest);
    EXPECT_EQ(allCases<AppearanceFontSize>().back(), AppearanceFontSize::smallest);
}

} // namespace
