#include "Extensions/OnboardingButton.h"
#include "FindBar/FindTextBarUIView.h"
#include "Platform/Appearance.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebTestSupport.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/SharedState.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

struct RecordingDelegate : ReleaseNotesUIViewDelegate {
    int done = 0;
    void didClickReleaseNotesDone() override { ++done; }
};

class ReleaseNotesPageTest : public ::testing::Test
{
protected:
    // Shows a page and waits until its notes are loaded.
    std::unique_ptr<ReleaseNotesUIView> shownPage()
    {
        auto page = std::make_unique<ReleaseNotesUIView>(&delegate, &state);
        page->resize(600, 600);
        loads = 0;
        QObject::connect(
            page->notesView(), &ReleaseNotesWebView::loadFinished, [this](bool ok) { loads += ok; });
        page->show();
        EXPECT_TRUE(webtest::waitUntil([&] { return loads > 0; }, 30000));
        return page;
    }
    QString script(ReleaseNotesUIView& page, const QString& code)
    {
        std::optional<QString> text;
        page.notesView()->getWebView()->runJavaScript(
            code, &page, [&](const QVariant& v) { text = v.toString(); });
        EXPECT_TRUE(webtest::waitUntil([&] { return text.has_value(); }));
        return text.value_or(QString());
    }
    QString bodyText(ReleaseNotesUIView& page) { return script(page, "document.body.innerText"); }

    webtest::ScopedDefaults settings;
    SharedState state { {}, {}, {}, {}, {}, {}, {} };
    RecordingDelegate delegate;
    int loads = 0;
};

TEST_F(ReleaseNotesPageTest, ShowsTheRunningBuildOrTheWholeHistory)
{
    {
        auto page = shownPage();
        EXPECT_FALSE(page->notesView()->shownHtml().contains("<ul>"));
        EXPECT_TRUE(bodyText(*page).contains("Release Notes"));
    }
    settings.defaults().set("hemingwayEnabled", true);
    auto page = shownPage();
    const QString text = bodyText(*page);
    EXPECT_TRUE(text.contains("1.0 (024) Initial Release :-):"));
    EXPECT_TRUE(text.contains("About: About Tolvane details."));
}

// The build-24 line's markup reaches the page: "blocks." stands in a code element, and the only one:
// the lines and headings after it are not carried into code elements of their own.
TEST_F(ReleaseNotesPageTest, TheBuild24LineOpensACodeElementThatEndsWithIt)
{
    settings.defaults().set("hemingwayEnabled", true);
    auto page = shownPage();
    const QString line = QStringLiteral("[...document.querySelectorAll('li')]"
                                        ".find(li => li.textContent.includes('syntax highlighting'))");
    EXPECT_EQ(script(*page, line + ".querySelector('code').textContent"), QStringLiteral(" blocks."));
    EXPECT_EQ(script(*page, line + ".textContent"),
        QStringLiteral("Markdown: Added syntax highlighting to markdown  blocks."));
    EXPECT_EQ(script(*page, "String(document.querySelectorAll('code').length)"), QStringLiteral("1"));
    EXPECT_FALSE(bodyText(*page).contains(QStringLiteral("<code>")));
}

// The section marks ("✨", "🛠") come with the page in the program's own font, so a desktop without
// an emoji or symbol font still shows them; the page's policy lets that font in.
TEST_F(ReleaseNotesPageTest, TheSectionMarksComeFromTheProgramsOwnFont)
{
    settings.defaults().set("hemingwayEnabled", true);
    auto page = shownPage();
    script(*page,
        QStringLiteral("window.marksFaces = 'pending'; document.fonts.load('16px \"Tolvane Marks\"', "
                       "'\\u2728\\u{1F6E0}')"
                       ".then(faces => { window.marksFaces = String(faces.length); },"
                       " () => { window.marksFaces = 'failed'; }); 'started'"));
    QString faces;
    EXPECT_TRUE(webtest::waitUntil(
        [&] {
            faces = script(*page, QStringLiteral("window.marksFaces"));
            return faces != QStringLiteral("pending");
        },
        30000));
    EXPECT_EQ(faces, QStringLiteral("1"));
    EXPECT_TRUE(bodyText(*page).contains(QString::fromUtf8("\xE2\x9C\xA8") + QStringLiteral("Features")));
}

TEST_F(ReleaseNotesPageTest, TheStyleFollowsTheDesktopTheme)
{
    settings.defaults().set("hemingwayEnabled", true); // the whole history: the page scrolls
    auto page = shownPage();
    for (bool dark : { true, false, false, true }) {
        SCOPED_TRACE(dark);
        const int before = loads;
        emit Platform::Appearance::shared().changed(dark);
        ASSERT_TRUE(webtest::waitUntil([&] { return loads > before; }, 30000));
        EXPECT_EQ(page->notesView()->isDarkMode(), dark);
        EXPECT_TRUE(
            page->notesView()->shownHtml().contains(dark ? "#333344;\n        color: lightgray" : "#DDDDEE"));
        // The engine's own parts follow too: the scroll bar beside the long history was a white strip
        // on the dark page.
        EXPECT_EQ(
            script(*page, "getComputedStyle(document.documentElement).colorScheme"), dark ? "dark" : "light");
        // The right edge, where the scroll bar is, has the page's lightness (sampled beside the thumb).
        QWidget* view = page->notesView()->getWebView()->view();
        EXPECT_TRUE(webtest::waitUntil(
            [&] {
                const QImage picture = view->grab().toImage();
                return !picture.isNull() && picture.width() > 10
                    && (QColor(picture.pixel(picture.width() - 3, picture.height() - 40)).lightness() < 128)
                    == dark;
            },
            10000));
    }
}

TEST_F(ReleaseNotesPageTest, FindInTheNotesAndDone)
{
    settings.defaults().set("hemingwayEnabled", true);
    auto page = shownPage();
    EXPECT_EQ(page->findBar(), nullptr);
    state.setIsSearching(true);
    ASSERT_NE(page->findBar(), nullptr);

    struct Case {
        QString text;
        bool found;
    };
    for (const Case& c :
        std::vector<Case> { { "Hemingway page added", true }, { "nowhere-in-the-notes", false } }) {
        SCOPED_TRACE(c.text.toStdString());
        page->textChanged(c.text);
        page->searchFieldDidStartSearching();
        ASSERT_TRUE(webtest::waitUntil([&] {
            return page->isNotFoundTextHidden() == c.found && page->isPrevNextButtonDisabled() == !c.found;
        }));
        EXPECT_EQ(page->findBar()->isNotFoundTextHidden(), c.found);
    }
    // Editing to empty clears the state before any search.
    page->textChanged(QString());
    EXPECT_TRUE(page->isPrevNextButtonDisabled());
    EXPECT_TRUE(page->isNotFoundTextHidden());

    page->doneClicked();
    EXPECT_FALSE(state.isSearching());
    EXPECT_TRUE(webtest::waitUntil([&] { return page->findBar() == nullptr; }));

    page->findChild<OnboardingDoneButton*>()->button()->click();
    EXPECT_EQ(delegate.done, 1);
}

} // namespace
