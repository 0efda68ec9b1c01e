// The ring of a control that has the keyboard stands out from whatever it is drawn on: the window, or the
// control's own hover shade (an accent fill included), in the light and the dark scheme and after a
// live switch between them. Measured on the drawn pixels.
#include "ControlTestSupport.h"

#include "About/EasterEggFeatureLabelUIView.h"
#include "Extensions/CheckboxUIView.h"
#include "Extensions/MarkdownLabeledUIPopOver.h"
#include "Extensions/MarkdownUIButton.h"
#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "UserData/SiteAddresses.h"

#include "Platform/Appearance.h"
#include "Platform/Contrast.h"
#include "Platform/FocusRing.h"

#include "support/ScopedDefaults.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// Of the pixels the ring changed, the middle contrast between how each looks with the ring and how it
// looked without (what lies under the ring).
double ringContrast(const QImage& before, const QImage& after)
{
    std::vector<double> ratios;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const QRgb was = before.pixel(x, y);
            const QRgb now = after.pixel(x, y);
            if (differs(was, now, 8)) {
                ratios.push_back(Platform::Style::contrastRatio(QColor(now), QColor(was)));
            }
        }
    }
    if (ratios.empty()) {
        return 1.0;
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

// The window's picture of `control` (the window's background under it, as on screen).
QImage seen(QWidget* control)
{
    QWidget* window = control->window();
    QCoreApplication::processEvents();
    return window->grab(QRect(control->mapTo(window, QPoint(0, 0)), control->size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(FocusRingContrast, TheRingStandsOutOnHoveredAndPlainFillsInEitherScheme)
{
    ScopedDefaults scoped;
    const QPalette light = QApplication::palette();
    const QPalette dark = Platform::Appearance::darkPalette();
    const struct {
        const char* kind;
        std::function<QWidget*()> make;
    } kinds[] = {
        { "menu button",
            [] { return new MarkdownUIMenuButton(QStringLiteral("Reset"), QString(), true, {}); } },
        { "one-line list entry",
            [] {
                auto* entry = new MarkdownUIMenuLabelButton(QStringLiteral("recent search"), {});
                entry->setMinimumWidth(160);
                return entry;
            } },
        { "check box row",
            [] { return new CheckboxUIView(QStringLiteral("FullScreen: "), QString(), true, {}); } },
        { "labelled pop-over row",
            [] {
                return new MarkdownLabeledUIPopOver(QStringLiteral("1.square"), QStringLiteral("ChatGPT"),
                    QStringLiteral("Bard ---"), QString(), new QLabel(QStringLiteral("editor")), {});
            } },
        { "icon cell",
            [] {
                return new MarkdownUIButton(
                    QStringLiteral("gear"), QStringLiteral("Appearance"), false, std::nullopt, {});
            } },
        { "pop-over face",
            [] {
                return new MarkdownUIPopOver(QStringLiteral("ellipsis"), QStringLiteral("Page Settings"),
                    new QLabel(QStringLiteral("entries")), std::nullopt, {});
            } },
        { "hidden-feature row",
            [] {
                return new EasterEggFeatureLabelUIView(
                    1, EasterEggItem::chatGPT, true, url(EasterEggItem::chatGPT), true, 0, {});
            } },
    };
    const struct {
        const char* name;
        const QPalette* start;
        const QPalette* end;
    } schemes[] = {
        { "light", &light, &light },
        { "dark", &dark, &dark },
        { "switched to dark", &light, &dark },
        { "switched to light", &dark, &light },
    };
    for (const auto& scheme : schemes) {
        for (const auto& kind : kinds) {
            for (const bool hovered : { false, true }) {
                SCOPED_TRACE(
                    std::string(kind.kind) + ", " + scheme.name + (hovered ? ", hovered" : ", plain"));
                QApplication::setPalette(*scheme.start);
                QWidget window;
                auto* layout = new QVBoxLayout(&window);
                QWidget* control = kind.make();
                layout->addWidget(control);
                window.resize(360, 100);
                window.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
                // The window's activation handed it the keyboard unseen: it is reached by Tab instead.
                control->clearFocus();
                QApplication::setPalette(*scheme.end);
                if (hovered) {
                    pointerEnters(*control);
                }
                const QImage without = seen(control);
                control->setFocus(Qt::TabFocusReason);
                ASSERT_TRUE(Platform::FocusRing::of(control)->shows());
                const QImage with = seen(control);
                EXPECT_GE(ringContrast(without, with), 3.0);
            }
        }
    }
    QApplication::setPalette(light);
}
