/*
 * Pins the HTML of the release notes to the character, from a single list row up to the whole
 * page, along with the history it is built from. Versions, build numbers and shortcut descriptions
 * must come out escaped, while the program's own lines go in as markup. The builders are called as
 * static functions with all input in their arguments, so the tests need no set-up and no order.
 */
#include "ReleaseNotes/ReleaseNotesContent.h"

#include <gtest/gtest.h>

namespace
{

using RN = ReleaseNotesContent;

TEST(ReleaseNotesContent, FragmentsAreBuiltPieceByPiece)
{
    struct Case {
        const char* name;
        QString actual;
        QString expected;
    };
    // The expected texts spell out every space and line feed. The builder adds the colon after the
    // title, and an empty list gives an empty string, so no heading stands without entries.
    const std::vector<Case> cases = {
        { "row", RN::getListHtmlRow("a"), "<li>a</li>" },
        { "empty section", RN::getBulletedHtmlSection("T", {}), "" },
        { "one line", RN::getBulletedHtmlSection("T", { "a" }), "<h3>T:</h3>\n<ul>\n  <li>a</li>\n</ul>" },
        { "two lines", RN::getBulletedHtmlSection("T", { "a", "b" }),
            "<h3>T:</h3>\n<ul>\n  <li>a</li><li>b</li>\n</ul>" },
        { "no features", RN::getReleaseFeatures({}), "" },
        { "features", RN::getReleaseFeatures({ "a" }),
            QStringLiteral("<h3>✨Features:</h3>\n<ul>\n  <li>a</li>\n</ul>") },
        { "fixes", RN::getReleaseFixes({ "a" }),
            QStringLiteral("<h3>🛠Fixes:</h3>\n<ul>\n  <li>a</li>\n</ul>") },
        { "build with neither", RN::getReleaseNotes("B", {}, {}), "<h1><br></h1>\n<h2>B:</h2>\n\n" },
        // A line goes in as written, markup, line feeds and quotes alike.
        { "line as written", RN::getListHtmlRow("x <b>y</b> a < b\nz &amp; \"q\""),
            "<li>x <b>y</b> a < b\nz &amp; \"q\"</li>" },
        { "closed code element", RN::getListHtmlRow("a <code>b</code> c"), "<li>a <code>b</code> c</li>" },
        // A code element the line leaves open ends with its row instead of running on into the page.
        { "code element left open", RN::getListHtmlRow("markdown <code> blocks."),
            "<li>markdown <code> blocks.</code></li>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(ReleaseNotesContent, TheRunningBuildsHeadingEscapesItsValues)
{
    // The first colon belongs to the smiley and the last one is added by the heading, as for any
    // other build.
    EXPECT_EQ(RN::releaseNotesText("1.2", "34"), "<h1><br></h1>\n<h2>1.2 (34) :-):</h2>\n\n");
    // Both arguments carry markup, so escaping only the version would still fail: the build number
    // brings an ampersand and a quote.
    const QString hostile = RN::releaseNotesText("1<script>x</script>", "5&\"6");
    EXPECT_FALSE(hostile.contains("<script>"));
    EXPECT_TRUE(hostile.contains("1&lt;script&gt;x&lt;/script&gt; (5&amp;&quot;6) :-)"));
    // The running build gets a heading alone, without lists or section titles.
    EXPECT_FALSE(hostile.contains("<ul>"));
    EXPECT_FALSE(hostile.contains("<h3>"));
}

TEST(ReleaseNotesContent, TheHistoryHasEveryBuildNewestFirst)
{
    // The second shortcut contains markup on purpose, to show that it is escaped when the history
    // is built.
    const QList<RN::Build> builds = RN::history("Ctrl+Shift+T", "Ctrl+<b>&");
    ASSERT_EQ(builds.size(), 24);
    EXPECT_EQ(builds.first().title, "1.0 (024) Initial Release :-)");
    EXPECT_EQ(builds.last().title, "1.0 (001_Initial-Build)");
    int features = 0;
    int fixes = 0;
    for (const RN::Build& build : builds) {
        features += build.features.size();
        fixes += build.fixes.size();
    }
    // The totals catch a line that was lost or doubled anywhere, even in builds that are not
    // looked at one by one.
    EXPECT_EQ(features, 73);
    EXPECT_EQ(fixes, 75);
    // Builds 19 and 15 have no features, 5, 2 and 1 no fixes.
    for (int number : { 19, 15 }) {
        // The newest build comes first, so build n stands at index 24 - n: build 19 at 5 and build
        // 15 at 9.
        EXPECT_TRUE(builds[24 - number].features.isEmpty()) << number;
    }
    for (int number : { 5, 2, 1 }) {
        EXPECT_TRUE(builds[24 - number].fixes.isEmpty()) << number;
    }
    // The list keeps the line with its code element open. The closing tag is added only when the
    // row is built, as the page text below shows.
    EXPECT_EQ(builds[0].features[2], "Markdown: Added syntax highlighting to markdown <code> blocks.");
    EXPECT_EQ(builds[16].features[0], "Release Notes: View added and displayed after update.");
    // Index 13 is build 11. Its line feed and quotes must survive as they are.
    EXPECT_TRUE(builds[13].features[3].contains('\n'));
    EXPECT_TRUE(builds[13].features[3].contains('"'));
    EXPECT_EQ(builds[14].features[1],
        "Shortcuts: User can now customize Global hotkeys for both main popUp window (Ctrl+Shift+T) and the "
        "new SearchBar (Ctrl+&lt;b&gt;&amp;).");
    // Empty descriptions leave empty brackets; the sentence around them does not change.
    EXPECT_TRUE(RN::history("", "")[14].features[1].contains("window () and the new SearchBar ()."));

    // In the page the shortcut descriptions (values from the settings) are text: no element of theirs
    // opens. The program's own lines go in as written: the build-24 line opens a code element.
    const QString all = RN::debugNotesText(builds);
    EXPECT_TRUE(all.contains("new SearchBar (Ctrl+&lt;b&gt;&amp;).</li>"));
    EXPECT_TRUE(
        all.contains("<li>Markdown: Added syntax highlighting to markdown <code> blocks.</code></li>"));
    // Exactly one, so no other line opens a code element.
    EXPECT_EQ(all.count("<code>"), 1);
    EXPECT_FALSE(all.contains("<b>"));
    EXPECT_TRUE(all.startsWith("<h1><br></h1>\n<h2>1.0 (024) Initial Release :-):</h2>\n"));
    // One heading per build, so none is skipped or merged when the page text is put together.
    EXPECT_EQ(all.count("<h2>"), 24);
    EXPECT_EQ(all.count("</h2>\n"), 24);
    EXPECT_LT(all.indexOf("(023)"), all.indexOf("(022)"));
}

TEST(ReleaseNotesContent, LinesTheProgramWritesUseTheWordsOfALinuxDesktop)
{
    // Two lines are kept word for word from the first release; every other line speaks of this
    // desktop: Ctrl, the tray, the taskbar.
    const QStringList keptAsTheyWere = {
        "App: Lowered minimum macOS requirement to macOS 11.0 (Big Sur).",
        "Advanced - User Data: New section for handling Import/Export of Tolvane configuration and settings",
    };
    // Matched as parts of words and by case, which is why some words appear in two spellings.
    // "Option" would also reject a line that says "Options".
    const QStringList otherDesktopsWords = { "Command", "⌘", "menu bar", "Menu bar", "dock", "Dock", "macOS",
        "Spotlight", "Finder", "Option" };
    for (const RN::Build& build : RN::history("Ctrl+Shift+T", "Ctrl+Shift+R")) {
        for (const QString& line : build.features + build.fixes) {
            // The whole line must match, so a reworded exception is checked like any other line.
            if (keptAsTheyWere.contains(line)) {
                continue;
            }
            for (const QString& word : otherDesktopsWords) {
                EXPECT_FALSE(line.contains(word)) << build.title.toStdString() << ": " << line.toStdString();
            }
        }
    }
}

TEST(ReleaseNotesContent, DarkAndLightPagesWrapTheFragment)
{
    // Fixed lengths reveal any added or lost character. The two differ by 2, just as "lightgray"
    // (9 characters) and "#333344" (7) do.
    EXPECT_EQ(RN::darkHead().size(), 161);
    EXPECT_EQ(RN::lightHead().size(), 159);
    const QString dark = RN::page("<p>x</p>", true);
    const QString light = RN::page("<p>x</p>", false);
    // #333344 is the background of the dark page and the text colour of the light one, so each
    // colour is checked together with its property.
    EXPECT_TRUE(dark.contains("background-color: #333344;") && dark.contains("color: lightgray;"));
    EXPECT_TRUE(light.contains("background-color: #DDDDEE;") && light.contains("color: #333344;"));
    for (const QString& page : { dark, light }) {
        EXPECT_TRUE(page.startsWith("    <html><head><body><h1>Release Notes</h1>\n    <style>\n"));
        // The fragment goes in unchanged between the end of the head and the closing tags.
        EXPECT_TRUE(page.endsWith("  </head><p>x</p></body></html>"));
    }
}

} // namespace
