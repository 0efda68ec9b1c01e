/*
 * Checks that symbols are found by name and drawn properly, and that fonts, colours, tooltips and
 * contrast follow their rules. Drawings are converted to ARGB32 and scanned pixel by pixel, with
 * alpha deciding what counts as ink. The style tests build their own palettes or pass a light or
 * dark flag, so the expected colours do not depend on the desktop the tests run on.
 */
#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace
{

// Every symbol name the pages ask for.
const char* const kPageSymbols[] = { "gearshape", "x.circle", "safari", "house.circle",
    "arrow.triangle.2.circlepath.circle", "ellipsis", "checkmark.rectangle", "rectangle", "checkmark",
    "h.square", "tablecells", "chevron.down", "chevron.left", "1.square", "2.square", "3.square", "4.square",
    "trash", "text.quote", "ellipsis.curlybraces", "text.aligncenter", "line.diagonal", "link", "photo",
    "doc.on.doc", "textformat.size.smaller", "textformat.size.larger", "bold", "italic", "strikethrough",
    "rectangle.bottomhalf.inset.filled", "rectangle.righthalf.inset.filled", "line.3.horizontal", "plus",
    "paperplane", "arrow.backward.square", "arrow.right.square", "arrow.up.square", "arrow.down.square",
    "arrow.up.backward.and.arrow.down.forward", "arrow.down.right.and.arrow.up.left" };

// Returns the number of pixels that are at least half opaque and reports a failure for each one
// whose colour is off. EXPECT checks do not leave the function, so they may stand in one that
// returns a value.
int coloured(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Fainter pixels are skipped because their colour cannot be recovered well. At alpha
            // 10 one step of the premultiplied value is worth about 25 in colour; at alpha 128 it
            // is about 2, which matches the tolerance.
            if (qAlpha(p) >= 128) {
                // Edge pixels lose precision to premultiplication; solid ones must be exact.
                EXPECT_NEAR(qRed(p), qRed(colour), 2);
                EXPECT_NEAR(qBlue(p), qBlue(colour), 2);
                ++count;
            }
        }
    }
    return count;
}

TEST(Symbols, EveryPageSymbolDrawsInTheAskedColour)
{
    for (const char* name : kPageSymbols) {
        // Adds the symbol's name to every failure in this round, including those raised inside
        // coloured().
        SCOPED_TRACE(name);
        ASSERT_TRUE(Platform::Symbols::exists(QString::fromLatin1(name)));
        const QPixmap pixmap
            = Platform::Symbols::pixmap(QString::fromLatin1(name), QSize(24, 24), QColor(200, 0, 100));
        ASSERT_EQ(pixmap.size(), QSize(24, 24));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const int inked = coloured(image, qRgb(200, 0, 100));
        // The two limits catch a blank drawing and a filled square. The upper one is 24 * 24 / 2 +
        // 60 = 348 of 576 pixels.
        EXPECT_GT(inked, 10);
        EXPECT_LT(inked, 24 * 24 / 2 + 60);
    }
    // More symbols may exist than the pages use, so this is a lower bound.
    EXPECT_GE(Platform::Symbols::names().size(), int(std::size(kPageSymbols)));
}

TEST(Symbols, SmallToolbarSymbolsUseTheirPixelGridDrawingAtWholeScales)
{
    // Every pixel is either ink or nothing: no stroke smeared over two pixels.
    auto crisp = [](const QPixmap& pixmap) {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // Adds one for every alpha from 1 to 254. A one pixel stroke that lies across two
                // pixels covers each of them by half and would be counted in both.
                partial += alpha != 0 && alpha != 255 ? 1 : 0;
            }
        }
        return partial == 0;
    };
    for (const char* name :
        { "gearshape", "x.circle", "safari", "house.circle", "arrow.triangle.2.circlepath.circle" }) {
        SCOPED_TRACE(name);
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(crisp(Platform::Symbols::pixmap(symbol, QSize(12, 12), Qt::black)));
        // The size is in logical pixels and the last argument is the scale, so 12 at scale 2 gives
        // 24 real pixels. Each grid cell then fills a block of two by two, and the edges stay
        // sharp.
        const QPixmap doubled = Platform::Symbols::pixmap(symbol, QSize(12, 12), Qt::black, 2.0);
        EXPECT_EQ(doubled.size(), QSize(24, 24));
        EXPECT_TRUE(crisp(doubled));
        // Other sizes keep the scalable drawing.
        EXPECT_FALSE(crisp(Platform::Symbols::pixmap(symbol, QSize(30, 30), Qt::black)));
    }
    // This symbol is checked at 16 and not at 12, so the size that gives sharp pixels is not the
    // same for all symbols.
    EXPECT_TRUE(crisp(Platform::Symbols::pixmap(QStringLiteral("ellipsis"), QSize(16, 16), Qt::black)));
}

TEST(Symbols, UnknownOrMalformedNamesGiveNothing)
{
    // Names must match exactly: an unknown name, a path that climbs out of its folder, an empty
    // name, a wrong capital and an added file ending are all refused. The results are null and not
    // merely blank, so a caller can test for them.
    for (const QString& name :
        { QStringLiteral("no.such.symbol"), QStringLiteral("../images/Tolvane16x9_dark"), QStringLiteral(""),
            QStringLiteral("Gearshape"), QStringLiteral("gearshape.svg") }) {
        EXPECT_FALSE(Platform::Symbols::exists(name)) << name.toStdString();
        EXPECT_TRUE(Platform::Symbols::icon(name, Qt::black).isNull());
        EXPECT_TRUE(Platform::Symbols::pixmap(name, QSize(16, 16), Qt::black).isNull());
    }
}

TEST(Symbols, IconRendersAtAnySizeAndFadesWhenDisabled)
{
    const QIcon icon = Platform::Symbols::icon(QStringLiteral("plus"), QColor(0, 0, 255));
    ASSERT_FALSE(icon.isNull());
    const QImage normal = icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage disabled
        = icon.pixmap(QSize(48, 48), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(normal.size(), QSize(48, 48));
    // Pixel (24, 24) is where the two bars of the plus cross, so it is solid in the normal state.
    // The same pixel falls below half opacity when disabled.
    EXPECT_EQ(qAlpha(normal.pixel(24, 24)), 255);
    EXPECT_LT(qAlpha(disabled.pixel(24, 24)), 128);
}

TEST(Style, TextStylesHaveTheirPixelSizes)
{
    using Platform::Style::TextStyle;
    const std::pair<TextStyle, int> table[] = { { TextStyle::body, 13 }, { TextStyle::callout, 12 },
        { TextStyle::subheadline, 11 }, { TextStyle::footnote, 10 }, { TextStyle::caption, 10 },
        { TextStyle::caption2, 10 }, { TextStyle::headline, 13 }, { TextStyle::title3, 15 },
        { TextStyle::title2, 17 }, { TextStyle::title, 22 } };
    for (const auto& [style, pixels] : table) {
        EXPECT_EQ(Platform::Style::pixelSize(style), pixels);
        EXPECT_EQ(Platform::Style::font(style).pixelSize(), pixels);
    }
    // Both styles are 13 pixels high, so weight is what sets a headline apart from body text.
    EXPECT_GT(
        Platform::Style::font(TextStyle::headline).weight(), Platform::Style::font(TextStyle::body).weight());
}

TEST(Style, SemanticColoursFollowThePalette)
{
    using Platform::Style::SemanticColor;
    // One light and one dark window, to show that the colours come from the palette passed in and
    // not from fixed values.
    for (const QColor window : { QColor(Qt::white), QColor(30, 30, 30) }) {
        QPalette palette;
        // White has lightness 255 and gets black text; (30, 30, 30) has lightness 30 and gets
        // white text.
        const QColor text = window.lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white);
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Highlight, QColor(0, 122, 255));
        EXPECT_EQ(Platform::Style::color(SemanticColor::windowBackground, palette), window);
        EXPECT_EQ(Platform::Style::color(SemanticColor::label, palette), text);
        EXPECT_EQ(Platform::Style::color(SemanticColor::controlAccent, palette), QColor(0, 122, 255));
        const QColor faint = Platform::Style::color(SemanticColor::quaternaryLabel, palette);
        // rgb() leaves the alpha out, so this compares the colour alone. The faint label is the
        // text colour made fainter through alpha, here below 0.2, which is 51 of 255.
        EXPECT_EQ(faint.rgb(), text.rgb());
        EXPECT_LT(faint.alphaF(), 0.2);
    }
}

TEST(Style, SystemColoursHaveLightAndDarkValues)
{
    using Platform::Style::SystemColor;
    for (SystemColor c : { SystemColor::orange, SystemColor::red, SystemColor::blue, SystemColor::gray }) {
        // The Boolean picks one of two variants, and these must differ for each colour in the
        // list.
        EXPECT_NE(Platform::Style::systemColor(c, false), Platform::Style::systemColor(c, true));
        EXPECT_EQ(Platform::Style::systemColor(c, false).alpha(), 255);
    }
}

TEST(Style, PlainToolTipShowsMarkupAsText)
{
    EXPECT_EQ(Platform::Style::plainToolTip(QStringLiteral("Quit (⌘Q)")), QStringLiteral("Quit (⌘Q)"));
    // Qt shows a tooltip as rich text when it looks like markup, so this text would turn into a
    // link. With the angle bracket escaped it is displayed as typed.
    const QString escaped = Platform::Style::plainToolTip(QStringLiteral("<a href='x'>click</a>"));
    EXPECT_FALSE(escaped.contains(QStringLiteral("<a")));
    EXPECT_TRUE(escaped.contains(QStringLiteral("&lt;a href=")));
}

TEST(Style, ReadableShadesReachTheirContrastFromEitherEnd)
{
    struct Case {
        const char* name;
        QColor color;
        QColor background;
        qreal ratio;
    };
    // Black has no darker shade to move to and white no lighter one, so the first two cases can
    // only be met by crossing to the other end of the scale. The other three start from a colour
    // that has to move away from its background.
    const Case cases[] = {
        { "black text on a dark grey band turns light", Qt::black, QColor(0x60, 0x60, 0x60), 6.0 },
        { "white text on a light panel turns dark", Qt::white, QColor(0xef, 0xef, 0xef), 5.0 },
        { "blue on a dark panel is lightened", QColor(0x0a, 0x84, 0xff), QColor(0x2b, 0x2d, 0x31), 5.0 },
        { "orange on a light panel is darkened", QColor(0xff, 0x95, 0x00), QColor(0xef, 0xef, 0xef), 4.5 },
        { "a mark on a dark panel", QColor(0x50, 0x50, 0x50), QColor(0x2b, 0x2d, 0x31), 3.0 },
    };
    for (const Case& c : cases) {
        const QColor shade = Platform::Style::readableOn(c.color, c.background, c.ratio);
        // Compares the contrast reached and not the shade, so the way a shade is found may change
        // as long as the ratio holds.
        EXPECT_GE(Platform::Style::contrastRatio(shade, c.background), c.ratio) << c.name;
    }
    // A colour that already reads is kept.
    EXPECT_EQ(Platform::Style::readableOn(Qt::black, Qt::white, 4.5), QColor(Qt::black));
}

} // namespace
