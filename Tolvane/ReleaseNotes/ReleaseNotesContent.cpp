/*
 * Turns the builds' change history and the running build's version into the HTML of the
 * release-notes page. history() supplies the data, getReleaseNotes() makes one build's section out
 * of a heading and two bulleted lists, and page() wraps the finished fragment in a dark or light
 * document. Two callers feed getReleaseNotes(): debugNotesText() for a whole list of builds and
 * releaseNotesText() for a heading alone. Titles and lines go into the HTML as they are, so text
 * that is not the program's own has to be escaped before it reaches the section builders;
 * history() and releaseNotesText() do this for their arguments. Nothing is kept between calls.
 */
#include "ReleaseNotes/ReleaseNotesContent.h"

namespace
{

// Text from outside the program's own lines (the stored shortcuts' descriptions) as HTML text: no
// element of its opens in the page.
QString htmlText(QString text)
{
    // The ampersand has to go first. The later replacements bring in ampersands of their own, and
    // with the order reversed "<" would become "&lt;" and then "&amp;lt;", so the page would show
    // the entity instead of the sign. As written, "Ctrl+<" gives "Ctrl+&lt;". Quotes are left
    // alone, which is enough for text between tags but not for an attribute value. The parameter
    // is a copy because replace() changes the string in place.
    return text.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

// Builds the complete list anew on each call, since one line depends on the two descriptions
// passed in. Pass them raw: they are escaped here, and escaping them beforehand would show
// entities on the page. The returned lines are meant for getListHtmlRow(), which adds them
// unescaped; one of them may therefore hold entities and is not fit for a plain-text display.
QList<ReleaseNotesContent::Build> ReleaseNotesContent::history(
    const QString& popUpShortcut, const QString& searchBarShortcut)
{
    // The only line with text from outside, so its two inserts are escaped here; no later step
    // does it. The parentheses belong to the fixed wording, so an empty description leaves "()" in
    // the sentence and not a gap.
    const QString shortcutLine
        = QStringLiteral("Shortcuts: User can now customize Global hotkeys for both main popUp window (")
        + htmlText(popUpShortcut) + QStringLiteral(") and the new SearchBar (") + htmlText(searchBarShortcut)
        + QStringLiteral(").");
    // Each entry is filled by position: title, features, fixes. A build without features needs the
    // empty braces in the middle, as 019 has, or its fixes would be taken for features. An empty
    // list on either side makes that heading vanish from the page. debugNotesText() keeps the
    // order given here, so a new build goes on top. The titles are put into the heading as they
    // stand and get a colon after them, so they should carry neither markup characters nor a colon
    // at the end.
    return {
        { QStringLiteral("1.0 (024) Initial Release :-)"),
            { QStringLiteral("App: Lowered minimum macOS requirement to macOS 11.0 (Big Sur)."),
                QStringLiteral("Markdown: Notes preview follows the page zoom."),
                QStringLiteral("Markdown: Added syntax highlighting to markdown <code> blocks."),
                QStringLiteral("Markdown: Copy button added to every code block of the preview."),
                QStringLiteral("SearchBar: Recent searches can be opened again from the history list.") },
            { QStringLiteral("Markdown: Preview no longer jumps to the top while typing."),
                QStringLiteral("Markdown: Auto save keeps the last edit when the menu closes."),
                QStringLiteral("WebView: Find bar keeps its text when switching pages."),
                QStringLiteral("WebView: Side bars keep their size after a window resize."),
                QStringLiteral("SearchBar: Long answers scroll instead of being cut off."),
                QStringLiteral("Shortcuts: Zoom shortcuts work again on the side bars."),
                QStringLiteral("Appearance: Window size preview matches the real window."),
                QStringLiteral("App: Menu icon no longer blurs on high resolution screens.") } },
        { QStringLiteral("1.0 (023) Initial Release :-)"),
            { QStringLiteral("Markdown: Notes editor with live preview."),
                QStringLiteral("Advanced - User Data: New section for handling Import/Export of Tolvane "
                               "configuration and settings"),
                QStringLiteral("Advanced - Notes: Auto save interval can be chosen."),
                QStringLiteral("Advanced - Notes: Character count can be shown under the editor."),
                QStringLiteral("Advanced - SearchBar: History length and model can be chosen."),
                QStringLiteral("Advanced - Full Screen: Esc can leave full screen mode."),
                QStringLiteral("Advanced - Side Bars: Minimum and maximum side bar sizes."),
                QStringLiteral("Appearance: Side bar groups can be edited."),
                QStringLiteral("Appearance: Desktop preview shows the window size."),
                QStringLiteral("WebView: Page settings button to change the URL of a page."),
                QStringLiteral("Shortcuts: Sheet lists every key command."),
                QStringLiteral("App: Start at Login option in the menu.") },
            { QStringLiteral("WebView: Pages no longer reload when the menu opens."),
                QStringLiteral("WebView: Downloads go to the Downloads folder."),
                QStringLiteral("SearchBar: Missing API key is reported instead of failing silently."),
                QStringLiteral("SearchBar: Copy button copies the whole answer."),
                QStringLiteral("Appearance: Font size picker shows the current size."),
                QStringLiteral("Shortcuts: Esc closes the find bar before the window."),
                QStringLiteral("Markdown: Tables render with borders."),
                QStringLiteral("App: Settings are saved at once after every change.") } },
        { QStringLiteral("1.0 (022) Initial Release :-)"),
            { QStringLiteral("WebView: Toolbar above the page with the most used commands."),
                QStringLiteral("Shortcuts: Show Toolbar toggle in the menu.") },
            { QStringLiteral("WebView: Back and forward buttons follow the page history."),
                QStringLiteral("Appearance: Panel opens on the screen with the tray."),
                QStringLiteral("App: Version shown in the menu.") } },
        { QStringLiteral("1.0 (021) Initial Release :-)"),
            { QStringLiteral("WebView: Save page as PDF or web archive.") },
            { QStringLiteral("WebView: PDF export waits for the page to finish loading."),
                QStringLiteral("Shortcuts: Print shortcut no longer opens the system print dialog.") } },
        { QStringLiteral("1.0 (020)_Pre-Release"),
            { QStringLiteral("Appearance: Full screen toggle with its own window size.") },
            { QStringLiteral("Appearance: Leaving full screen restores the previous size.") } },
        { QStringLiteral("1.0 (019)_Pre-Release"), {},
            { QStringLiteral("WebView: Chat page reloads after a long absence."),
                QStringLiteral("SearchBar: Panel closes with the same shortcut that opened it.") } },
        { QStringLiteral("1.0 (018)_Pre-Release"),
            { QStringLiteral("SearchBar: Floating search bar for quick one line prompts."),
                QStringLiteral("SearchBar: Answers rendered as markdown.") },
            { QStringLiteral("SearchBar: Enter sends the prompt only once."),
                QStringLiteral("SearchBar: Empty prompts are not sent."),
                QStringLiteral("SearchBar: Errors from the server are shown in the answer area."),
                QStringLiteral("WebView: Find bar opens on the page that is shown."),
                QStringLiteral("WebView: Zoom keeps its value after switching pages."),
                QStringLiteral("Shortcuts: Ctrl key combinations no longer type into the page."),
                QStringLiteral("Appearance: Height presets apply at once."),
                QStringLiteral("App: Menu closes when another app is chosen.") } },
        { QStringLiteral("1.0 (017)_Pre-Release"),
            { QStringLiteral("WebView: Side bars show a second and third page beside the main one."),
                QStringLiteral("Shortcuts: Ctrl+1 to Ctrl+4 open the side bar groups."),
                QStringLiteral("Appearance: Side bar sizes follow the window size."),
                QStringLiteral("WebView: Clear side bars with one shortcut.") },
            { QStringLiteral("WebView: Side bar pages keep their place when reopened."),
                QStringLiteral("WebView: Main page no longer shows twice."),
                QStringLiteral("Shortcuts: Side bar shortcuts ignored while typing in the find bar."),
                QStringLiteral("Appearance: Narrow windows hide the side bars.") } },
        { QStringLiteral("1.0 (016)_Pre-Release"),
            { QStringLiteral("WebView: Jira page added."), QStringLiteral("WebView: Hemingway page added."),
                QStringLiteral("WebView: GitLab page added."),
                QStringLiteral("WebView: BitBucket page added."),
                QStringLiteral("WebView: Bard page added.") },
            { QStringLiteral("WebView: Each page keeps its own login.") } },
        { QStringLiteral("1.0 (015_Pre-Release)"), {},
            { QStringLiteral("Appearance: Window width presets apply to the popover at once."),
                QStringLiteral("App: Menu no longer opens twice on a double click.") } },
        { QStringLiteral("1.0 (014_Pre-Release)"),
            { QStringLiteral("Appearance: Appearance panel with font size and window size."),
                QStringLiteral("Appearance: Font size presets from small to huge."),
                QStringLiteral("Appearance: Window size presets from small to full."),
                QStringLiteral("Shortcuts: Zoom in, zoom out and actual size."),
                QStringLiteral("Shortcuts: Window taller, shorter, wider and slimmer.") },
            { QStringLiteral("Appearance: Panel stays above other windows."),
                QStringLiteral("Appearance: Chosen size survives a restart."),
                QStringLiteral("Shortcuts: Zoom never goes below the smallest preset."),
                QStringLiteral("WebView: Page keeps its scroll position after a zoom."),
                QStringLiteral("App: Menu opens under the tray icon.") } },
        { QStringLiteral("1.0 (013_Pre-Release)"),
            { QStringLiteral("WebView: Find in page with previous and next."),
                QStringLiteral("WebView: Not found label in the find bar."),
                QStringLiteral("Shortcuts: Ctrl+F opens the find bar."),
                QStringLiteral("Shortcuts: Esc closes the find bar.") },
            { QStringLiteral("WebView: Find starts from the top of the page."),
                QStringLiteral("WebView: Find bar field takes the keyboard when opened.") } },
        { QStringLiteral("1.0 (012_Pre-Release)"),
            { QStringLiteral("Shortcuts: Reload page."),
                QStringLiteral("Shortcuts: Open page in the default browser."),
                QStringLiteral("Shortcuts: Back and forward."),
                QStringLiteral("Shortcuts: Page up and page down."),
                QStringLiteral("Shortcuts: Shortcuts sheet in the menu.") },
            { QStringLiteral("Shortcuts: Reload no longer clears the chat."),
                QStringLiteral("WebView: Links that open a new window open in the page."),
                QStringLiteral("App: Quit asks nothing and quits.") } },
        { QStringLiteral("1.0 (011_Pre-Release)"),
            { QStringLiteral("WebView: Enter sends the chat prompt."),
                QStringLiteral("WebView: Chat page user agent matches a desktop browser."),
                QStringLiteral("Shortcuts: Make Menu Sticky keeps the window open."),
                QStringLiteral("Scripting: New \"Use Experimental Scripting\" menu item.\nSends the chat "
                               "prompt with the page's own button."),
                QStringLiteral("WebView: File uploads open the file chooser."),
                QStringLiteral("WebView: Pop up windows for logins.") },
            { QStringLiteral("WebView: Enter with Shift adds a new line."),
                QStringLiteral("WebView: Login pop ups close after the login."),
                QStringLiteral("WebView: Chat page no longer asks to update the browser."),
                QStringLiteral("Shortcuts: Sticky menu survives a restart."),
                QStringLiteral("Shortcuts: Menu key equivalents shown in the menu."),
                QStringLiteral("App: Icon tinted to match the tray."),
                QStringLiteral("App: Launcher quits once the app runs."),
                QStringLiteral("App: Start at login works after an update.") } },
        { QStringLiteral("1.0 (010_Pre-Release)"),
            { QStringLiteral("Global hotkey opens and closes the main window from any app."), shortcutLine },
            { QStringLiteral("Hotkey recorder refuses keys used by the menu."),
                QStringLiteral("Hotkeys pause while a new one is recorded."),
                QStringLiteral("Window opens on the screen with the mouse.") } },
        { QStringLiteral("1.0 (009_Pre-Release)"),
            { QStringLiteral("URLs of the pages can be changed."),
                QStringLiteral("Reachability check for a new URL.") },
            { QStringLiteral("Invalid URLs are not saved."),
                QStringLiteral("URL field keeps the text while the check runs."),
                QStringLiteral("Chat URL from onboarding used at once.") } },
        { QStringLiteral("1.0 (008_Pre-Release)"),
            { QStringLiteral("Release Notes: View added and displayed after update."),
                QStringLiteral("Release Notes: Dark and light style follow the system."),
                QStringLiteral("Release Notes: Find in the release notes."),
                QStringLiteral("About: Release Notes button.") },
            { QStringLiteral("Release Notes shown once per build."),
                QStringLiteral("Done on the release notes returns to the chat."),
                QStringLiteral("About window opens only once."),
                QStringLiteral("Version text no longer cut off.") } },
        { QStringLiteral("1.0 (007_Pre-Release)"),
            { QStringLiteral("Onboarding: Font size and window size pages.") },
            { QStringLiteral("Onboarding dots move to the right page."),
                QStringLiteral("Next stays disabled until the URL answers."),
                QStringLiteral("Previous button hidden on the first page.") } },
        { QStringLiteral("1.0(6_Pre-Release)"),
            { QStringLiteral("Onboarding: Keyboard shortcuts and menu pages.") },
            { QStringLiteral("Onboarding opens at the medium window size.") } },
        { QStringLiteral("1.0 (005_Pre-Release)"),
            { QStringLiteral("Onboarding: Welcome page with the chat URL.") }, {} },
        { QStringLiteral("1.0 (004_Pre-Release)"),
            { QStringLiteral("Tray icon with right click menu."), QStringLiteral("Toggle Menu shortcut."),
                QStringLiteral("Quit from the menu.") },
            { QStringLiteral("Window closes when clicking outside of it."),
                QStringLiteral("Menu icon shown on every screen.") } },
        { QStringLiteral("1.0 (003_Pre-Release)"),
            { QStringLiteral("Chat page remembers the login."),
                QStringLiteral("Window size can be changed.") },
            { QStringLiteral("Page no longer blank after waking from sleep."),
                QStringLiteral("Cookies kept between restarts.") } },
        { QStringLiteral("1.0 (002_Pre-Release)"), { QStringLiteral("Chat page in a tray window.") }, {} },
        { QStringLiteral("1.0 (001_Initial-Build)"),
            { QStringLiteral("About: About Tolvane details."),
                QStringLiteral("Tray app without a taskbar entry."),
                QStringLiteral("Web page in a popover window."), QStringLiteral("App icon.") },
            {} },
    };
}

// Makes one list item out of a line without escaping it, so a caller that passes foreign text must
// have escaped it first. Of the markup a line may carry, only plain code elements are balanced
// here; another element left open would run on past the row.
QString ReleaseNotesContent::getListHtmlRow(const QString& line)
{
    // The lines are the program's own and go in as written, markup, line feeds and quotes alike: the
    // build-24 line sets "blocks." in a code element. That element is left open by the line; the page
    // would carry it on into every later line and heading, so it closes with its row.
    QString row = QStringLiteral("<li>") + line;
    // The difference between opening and closing code tags is the number still open. The build-24
    // line has one opening and no closing tag, so the loop runs once; a balanced line gives 0 and
    // a surplus of closing tags a negative number, and neither adds anything. The search is for
    // the exact lower-case tag, so a code tag with attributes would not be counted.
    for (qsizetype open = line.count(QStringLiteral("<code>")) - line.count(QStringLiteral("</code>"));
         open > 0; --open) {
        row += QStringLiteral("</code>");
    }
    // The item's end tag comes after the added code tags, so that the code element lies wholly
    // inside its row.
    return row + QStringLiteral("</li>");
}

// Shared by the features and the fixes, which differ only in the title. The title goes in
// unescaped and gets its colon here, so callers pass it without one.
QString ReleaseNotesContent::getBulletedHtmlSection(const QString& title, const QStringList& lines)
{
    // Without this check a build with no entries of a kind would show a heading over an empty
    // list. The empty result simply adds nothing when getReleaseNotes() joins the parts.
    if (lines.isEmpty()) {
        return QString();
    }
    QString rows;
    // Rows follow one another without a separator and in the order of the list, as each one brings
    // its own opening and closing tag.
    for (const QString& line : lines) {
        rows += getListHtmlRow(line);
    }
    return QStringLiteral("<h3>") + title + QStringLiteral(":</h3>\n<ul>\n  ") + rows
        + QStringLiteral("\n</ul>");
}

QString ReleaseNotesContent::getReleaseFeatures(const QStringList& lines)
{
    // The title holds a character outside ASCII, so the source has to stay in the encoding the
    // compiler expects, or the heading comes out garbled.
    return getBulletedHtmlSection(QStringLiteral("✨Features"), lines);
}

QString ReleaseNotesContent::getReleaseFixes(const QStringList& lines)
{
    return getBulletedHtmlSection(QStringLiteral("🛠Fixes"), lines);
}

// One build's section: heading, then features, then fixes. The title is inserted as HTML, so the
// caller escapes whatever does not come from the program itself.
QString ReleaseNotesContent::getReleaseNotes(
    const QString& title, const QStringList& features, const QStringList& fixes)
{
    // The first heading holds only a line break and serves as space above the build's title, which
    // keeps joined sections apart. The line feeds are written even if a list is empty; in HTML
    // they are mere white space, so a build without features shows no gap for them.
    return QStringLiteral("<h1><br></h1>\n<h2>") + title + QStringLiteral(":</h2>\n")
        + getReleaseFeatures(features) + QStringLiteral("\n") + getReleaseFixes(fixes);
}

// Keeps the order of the given list and does not sort. An empty list gives an empty string, which
// page() still turns into a complete document with its "Release Notes" heading.
QString ReleaseNotesContent::debugNotesText(const QList<Build>& builds)
{
    QStringList sections;
    for (const Build& build : builds) {
        sections << getReleaseNotes(build.title, build.features, build.fixes);
    }
    return sections.join(u' ');
}

// Uses the same section builder as the history, so the heading looks alike on both pages.
QString ReleaseNotesContent::releaseNotesText(const QString& shortVersion, const QString& buildNumber)
{
    // Version and build number are arguments and not literals, so they are escaped before they
    // enter the heading. With "1.0" and "24" the title is "1.0 (24) :-)", and getReleaseNotes()
    // adds its colon to make "1.0 (24) :-):". The two empty lists leave out both bulleted
    // sections.
    return getReleaseNotes(shortVersion.toHtmlEscaped() + QStringLiteral(" (") + buildNumber.toHtmlEscaped()
            + QStringLiteral(") :-)"),
        {}, {});
}

// Only the start of a document: html and body are opened here and left open, so that the fragment
// lands in the body. page() adds the end tags, and a change to what is opened here has to be
// matched there.
QString ReleaseNotesContent::darkHead()
{
    return QStringLiteral("    <html><head><body><h1>Release Notes</h1>\n    <style>\n      body {\n"
                          "        background-color: #333344;\n        color: lightgray;\n      }\n"
                          "    </style>\n  </head>");
}

// Same structure as darkHead() with other colours; the text colour here is the dark page's
// background. Because page() closes both variants with the same tags, a change of structure has to
// be made in both.
QString ReleaseNotesContent::lightHead()
{
    return QStringLiteral("    <html><head><body><h1>Release Notes</h1>\n    <style>\n      body {\n"
                          "        background-color: #DDDDEE;\n        color: #333344;\n      }\n"
                          "    </style>\n  </head>");
}

// The fragment must be finished HTML, such as debugNotesText() or releaseNotesText() returns, as
// it is inserted unchanged. The colours are fixed when the string is built, so a switch between
// dark and light needs a new call.
QString ReleaseNotesContent::page(const QString& fragment, bool isDarkMode)
{
    return (isDarkMode ? darkHead() : lightHead()) + fragment + QStringLiteral("</body></html>");
}
