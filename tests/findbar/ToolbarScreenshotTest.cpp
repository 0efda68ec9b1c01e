// The toolbar as a user sees it, compared with stored pictures: a symbol that blurs, shrinks or goes
// missing changes the picture.
#include "Extensions/MarkdownUIButton.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "Platform/UserDefaults.h"
#include "WebView/ToolbarUIView.h"
#include "fakes/RecordingMenuDelegate.h"
#include "support/ScopedDefaults.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QCursor>
#include <QImage>

#include <gtest/gtest.h>

namespace
{

QPalette lightPalette()
{
    QPalette palette(QColor(0xe8, 0xe8, 0xe8), QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1f));
    palette.setColor(QPalette::Text, QColor(0x1d, 0x1d, 0x1f));
    return palette;
}

struct Look {
    const char* name;
    QPalette palette;
};

class ToolbarScreenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_original = QApplication::palette();
        settings.defaults().set("hemingwayEnabled", true);
    }
    void TearDown() override { QApplication::setPalette(m_original); }

    // The toolbar with all five buttons at a fixed width, drawn in `palette`.
    QImage render(const QPalette& palette)
    {
        QApplication::setPalette(palette);
        ToolbarUIView toolbar(&delegate);
        toolbar.resize(360, ToolbarUIView::kHeight);
        // Away from the pointer: a hovered button would show its highlight.
        QCursor::setPos(QPoint(0, 0));
        toolbar.move(300, 300);
        toolbar.show();
        QCoreApplication::processEvents();
        QImage image(toolbar.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        toolbar.render(&image);
        m_symbols.clear();
        for (MarkdownUIButton* button : toolbar.buttons()) {
            const QRectF symbol
                = MarkdownUIButtonIcon::symbolRect(QRectF(button->geometry()), ToolbarUIView::kIconSize);
            m_symbols << symbol.toRect();
        }
        return image;
    }

    ScopedDefaults settings;
    RecordingMenuDelegate delegate;
    QList<QRect> m_symbols;

private:
    QPalette m_original;
};

using screenshots::channelDistance;

TEST_F(ToolbarScreenshot, MatchesTheStoredPictureInLightAndDark)
{
    const Look looks[] = { { "light", lightPalette() }, { "dark", Platform::Appearance::darkPalette() } };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const QImage actual = render(look.palette);
        const QString file = QStringLiteral("toolbar-%1.png").arg(QLatin1String(look.name));
        screenshots::save(actual, file);
        const QImage expected(QStringLiteral(TOLVANE_TOOLBAR_REFERENCES "/") + file);
        if (expected.isNull()) {
            ADD_FAILURE() << "no stored picture " << file.toStdString();
            continue;
        }
        ASSERT_EQ(actual.size(), expected.size());
        // Within a tolerance: font-free, so only the odd pixel of a smoothing difference may move.
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                if (channelDistance(
                        actual.pixel(x, y), expected.convertToFormat(QImage::Format_RGB32).pixel(x, y))
                    > 24) {
                    ++differing;
                }
            }
        }
        EXPECT_LE(differing, 6) << "see " << screenshots::path(file).toStdString();
    }
}

TEST_F(ToolbarScreenshot, EverySymbolIsDrawnCrispAtItsSize)
{
    // Pixel-aligned strokes: inside each symbol's square nearly every pixel is either background or
    // full ink, and there is enough ink to be seen.
    const Look looks[] = { { "light", lightPalette() }, { "dark", Platform::Appearance::darkPalette() } };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const QImage image = render(look.palette);
        ASSERT_EQ(m_symbols.size(), 5);
        for (const QRect& square : m_symbols) {
            SCOPED_TRACE(testing::Message() << square.x());
            ASSERT_EQ(square.size(), QSize(12, 12));
            const QRgb background = image.pixel(square.left() - 3, square.top() - 3);
            // Full ink: the darkest (light look) or lightest (dark look) pixel of the square.
            QRgb ink = background;
            for (int y = square.top(); y <= square.bottom(); ++y) {
                for (int x = square.left(); x <= square.right(); ++x) {
                    if (channelDistance(image.pixel(x, y), background) > channelDistance(ink, background)) {
                        ink = image.pixel(x, y);
                    }
                }
            }
            ASSERT_GT(channelDistance(ink, background), 60) << "symbol too faint or missing";
            int full = 0;
            int between = 0;
            for (int y = square.top(); y <= square.bottom(); ++y) {
                for (int x = square.left(); x <= square.right(); ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    if (channelDistance(pixel, ink) <= 8) {
                        ++full;
                    } else if (channelDistance(pixel, background) > 8) {
                        ++between;
                    }
                }
            }
            EXPECT_GE(full, 20);
            EXPECT_LE(between, full / 10) << "blurred strokes";
        }
    }
}

} // namespace
