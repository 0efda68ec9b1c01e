// The Appearance panel and its Advanced page, light and dark, with the real sample pages: written as
// screenshots under the build tree and checked against the layout they must have.
#include "Advanced/AdvancedFullScreenUIView.h"
#include "Advanced/AdvancedSearchBarUIView.h"
#include "Advanced/AdvancedUIView.h"
#include "Advanced/UserDataSectionUIView.h"
#include "Appearance/AppearanceButtonRow.h"
#include "Appearance/AppearanceUIView.h"
#include "Appearance/DesktopUIView.h"
#include "Appearance/PreviewUIView.h"
#include "Appearance/SizePickerUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Appearance/ZoomedTextWebView.h"
#include "Extensions/OnboardingButton.h"
#include "WebView/SharedState.h"

#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "support/NoAboutShell.h"
#include "support/ScopedDefaults.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace
{

QRect in(QWidget* widget, QWidget* root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

bool waitFor(const std::function<bool()>& done, int timeoutMs = 30000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void checkPanelAndAdvancedPage(bool dark)
{
    ScopedDefaults settings;
    settings.defaults().set(QStringLiteral("hemingwayEnabled"), true);
    settings.defaults().set(QStringLiteral("zoomLevel"), 0.85);
    settings.defaults().set(QStringLiteral("viewWidth"), 980.0);
    QApplication::setPalette(
        dark ? Platform::Appearance::darkPalette() : QApplication::style()->standardPalette());
    ASSERT_TRUE(waitFor([&] { return Platform::Appearance::shared().isDark() == dark; }));
    const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");

    SharedState state({}, {}, {}, {}, {}, {}, {});
    NoAboutShell shell;
    AppearanceUIView panel(&shell, nullptr, &state);
    panel.show();
    ZoomPickerUIView* zoom = panel.zoomPicker();
    ASSERT_NE(zoom, nullptr);
    for (ZoomTextSelectionUIView* tile : zoom->tiles()) {
        ASSERT_NE(tile->sample()->pageView(), nullptr) << "the engine module is linked";
        EXPECT_EQ(tile->sample()->isDarkMode(), dark);
    }
    const QRgb sampleBackground = dark ? qRgb(0x33, 0x33, 0x44) : qRgb(0xDD, 0xDD, 0xEE);
    // Every sample page has painted its page colour.
    QImage shot;
    ASSERT_TRUE(waitFor([&] {
        shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (ZoomTextSelectionUIView* tile : zoom->tiles()) {
            if (!screenshots::near(
                    screenshots::dominant(shot, in(tile->sample(), &panel)), sampleBackground, 8)) {
                return false;
            }
        }
        return true;
    })) << "the sample pages never showed";
    QTest::qWait(300);
    shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(screenshots::save(shot, QStringLiteral("appearance-%1.png").arg(suffix)));

    // The panel is 480 wide; the strip of six touching 68-point tiles is centred in it.
    EXPECT_EQ(shot.width(), AppearanceUIView::width);
    const QRect strip = in(zoom->strip(), &panel);
    EXPECT_EQ(strip.width(), 416);
    EXPECT_EQ(strip.left(), 32);
    for (size_t i = 0; i < zoom->tiles().size(); ++i) {
        const QRect tile = in(zoom->tiles()[i], &panel);
        EXPECT_EQ(tile.width(), 68);
        EXPECT_EQ(tile.left(), strip.left() + 4 + 68 * static_cast<int>(i));
    }
    // The stored 0.85 selects the fourth tile: its ring is in the accent colour (in the shade that
    // stands out from the strip), the others' are not.
    const QColor accent = Platform::Style::color(Platform::Style::SemanticColor::controlAccent);
    for (size_t i = 0; i < zoom->tiles().size(); ++i) {
        ZoomTextSelectionUIView* tile = zoom->tiles()[i];
        const QRect ring = tile->frameRect().translated(tile->mapTo(&panel, QPoint(0, 0)));
        const QColor top = QColor::fromRgb(shot.pixel(ring.center().x(), ring.top()));
        const bool accented = top.hslSaturation() > 100 && std::abs(top.hslHue() - accent.hslHue()) <= 4;
        EXPECT_EQ(accented, i == 3) << "tile " << i << " " << suffix.toStdString() << " "
                                    << top.name().toStdString();
    }
    // The window-size preview: the 388 x 220 picture centred, a 98 x 60 miniature centred on it.
    DesktopUIView* desktop = panel.sizePicker()->desktop();
    const QRect box = in(desktop->pictureBox(), &panel);
    EXPECT_EQ(box.size(), QSize(388, 220));
    EXPECT_EQ(box.left(), (480 - 388) / 2);
    const QRect miniature = in(desktop->miniature(), &panel);
    EXPECT_EQ(miniature.size(), QSize(98, 60));
    EXPECT_EQ(miniature.left() - box.left(), (388 - 98) / 2);
    EXPECT_EQ(miniature.top() - box.top(), 2);
    // The button row closes the panel: full width, 44 high, Shortcuts touching Advanced.
    AppearanceButtonRow* row = panel.buttonRow();
    ASSERT_NE(row, nullptr);
    const QRect rowRect = in(row, &panel);
    EXPECT_EQ(rowRect.width(), 480);
    EXPECT_EQ(rowRect.bottom(), panel.height() - 1);
    EXPECT_EQ(in(row->shortcutsButton(), &panel).right() + 1, in(row->advancedButton(), &panel).left());
    EXPECT_EQ(row->releaseNotesButton()->height(), 44);
    EXPECT_LT(in(row->releaseNotesButton(), &panel).right(), in(row->onboardingButton(), &panel).left());
    // Sections stack top to bottom without overlapping.
    EXPECT_LT(strip.bottom(), in(reinterpret_cast<QWidget*>(panel.toolbarSection()), &panel).top());
    EXPECT_LT(in(reinterpret_cast<QWidget*>(panel.toolbarSection()), &panel).bottom(), box.top());
    EXPECT_LT(box.bottom(), rowRect.top());

    // The Advanced page slides in over the sections.
    panel.setAdvancedLinkIsActive(true);
    AdvancedUIView* page = panel.advancedPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitFor([&] { return page->pos() == QPoint(0, 0) && !panel.sections()->isVisible(); }));
    QTest::qWait(100);
    const QImage advanced = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(screenshots::save(advanced, QStringLiteral("advanced-%1.png").arg(suffix)));
    EXPECT_EQ(page->size(), panel.size());
    // The Done bar spans the foot: 44 high, system blue at half opacity over the page.
    const QRect done = in(page->doneBar(), &panel);
    EXPECT_EQ(done.width(), 480);
    EXPECT_EQ(done.height(), 44);
    EXPECT_EQ(done.bottom(), panel.height() - 1);
    const QRgb bar = advanced.pixel(4, done.center().y());
    EXPECT_GT(qBlue(bar), qRed(bar) + 40) << "the Done bar is blue";
    // Header at the top left, then User Data, search bar and full screen side by side, tops aligned.
    const QRect back = in(page->backButton(), &panel);
    EXPECT_EQ(back.size(), QSize(32, 32));
    EXPECT_LE(back.left(), 12);
    const QRect userData = in(page->userDataSection(), &panel);
    const QRect search = in(page->searchBarSection(), &panel);
    const QRect fullScreen = in(page->fullScreenSection(), &panel);
    EXPECT_GT(userData.top(), back.bottom());
    EXPECT_EQ(userData.top(), search.top());
    EXPECT_EQ(search.top(), fullScreen.top());
    EXPECT_LT(userData.right(), search.left());
    EXPECT_LT(search.right(), fullScreen.left());
    EXPECT_LE(fullScreen.right(), 480 - 8);
    ASSERT_NE(page->sideBarSection(), nullptr);
    ASSERT_NE(page->markdownSection(), nullptr);
    EXPECT_EQ(panel.navigationTitle(), QStringLiteral("Tolvane - Advanced"));

    page->saveAndDismiss();
    EXPECT_EQ(panel.navigationTitle(), QStringLiteral("Tolvane - Appearance"));
    ASSERT_TRUE(waitFor([&] { return panel.advancedPage() == nullptr && panel.sections()->isVisible(); }));
    QApplication::setPalette(QApplication::style()->standardPalette());
}

} // namespace

TEST(AppearanceScreenshots, LightPanelAndAdvancedPage)
{
    checkPanelAndAdvancedPage(false);
}

TEST(AppearanceScreenshots, DarkPanelAndAdvancedPage)
{
    checkPanelAndAdvancedPage(true);
}
