// Every symbol the program draws and every character of the texts it shows comes out as a drawing:
// nothing empty, and no character left to the box a font draws for what it lacks.
#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QGlyphRun>
#include <QSet>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The strongest coverage (0 to 255) any pixel of the picture has.
int strongest(const QImage& image)
{
    int best = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            best = std::max(best, qAlpha(image.pixel(x, y)));
        }
    }
    return best;
}

// The character drawn in the program's text font, in black on transparent.
QImage drawn(char32_t character, const QFont& font)
{
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, 48, 48), Qt::AlignCenter, QString::fromUcs4(&character, 1));
    painter.end();
    return image;
}

// Whether some font the toolkit falls back to has a glyph of its own for the character (glyph 0 is
// the box a font draws for what it lacks).
bool hasGlyph(char32_t character, const QFont& font)
{
    QTextLayout layout(QString::fromUcs4(&character, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty()) {
        return false;
    }
    for (const QGlyphRun& run : runs) {
        if (run.glyphIndexes().contains(0u)) {
            return false;
        }
    }
    return true;
}

// The characters of the string literals in the program's sources: what its pages, panels and menus
// show, escapes decoded. Only what lies beyond plain ASCII, which every text font has.
QSet<char32_t> charactersOfTheProgram()
{
    QSet<char32_t> found;
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    for (const char* folder : { "Tolvane", "Platform" }) {
        QDirIterator files(QStringLiteral(TOLVANE_SOURCE_DIR "/") + QLatin1String(folder),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QString source = QString::fromUtf8(file.readAll());
            for (auto match = literal.globalMatch(source); match.hasNext();) {
                const QString body = match.next().captured(1);
                // "\xF0\x9F\x85\xB5": bytes of UTF-8 spelled out.
                QByteArray bytes;
                for (qsizetype i = 0; i < body.size(); ++i) {
                    if (body.at(i) == u'\\' && i + 3 < body.size() && body.at(i + 1) == u'x') {
                        bool ok = false;
                        const int value = body.mid(i + 2, 2).toInt(&ok, 16);
                        if (ok) {
                            bytes.append(char(value));
                            i += 3;
                            continue;
                        }
                    }
                    bytes.append(body.mid(i, 1).toUtf8());
                }
                for (char32_t c : QString::fromUtf8(bytes).toUcs4()) {
                    if (c > 0x7e) {
                        found.insert(c);
                    }
                }
            }
        }
    }
    return found;
}

TEST(Glyphs, EverySymbolIsDrawnAtEverySizeItShows)
{
    // Every symbol at the natural size and on larger buttons; the window miniature's symbols at
    // the sizes its short and its taller windows show them (3 and 6 pixels in the panel, 8 and 12
    // where it is drawn larger); the notes' bar symbols at their 12 pixels.
    struct Shown {
        QStringList names;
        QList<int> sides;
    };
    const Shown shown[] = {
        { Platform::Symbols::names(), { 16, 24 } },
        { { "line.3.horizontal", "plus", "paperplane" }, { 3, 6, 8, 12 } },
        { { "textformat.size.smaller", "textformat.size.larger", "bold", "italic", "strikethrough",
              "rectangle.bottomhalf.inset.filled", "rectangle.righthalf.inset.filled", "trash", "h.square",
              "tablecells", "text.quote", "ellipsis.curlybraces", "text.aligncenter", "line.diagonal", "link",
              "photo", "doc.on.doc" },
            { 12 } },
    };
    for (const Shown& group : shown) {
        for (const QString& name : group.names) {
            for (int side : group.sides) {
                const QImage image = Platform::Symbols::pixmap(name, QSize(side, side), Qt::black).toImage();
                SCOPED_TRACE(name.toStdString() + " at " + std::to_string(side));
                ASSERT_FALSE(image.isNull());
                // Some pixel fully or almost fully covered: a line that shows, not a grey trace.
                EXPECT_GE(strongest(image), 200) << "the symbol fades away at this size";
                // And not a filled square either.
                int covered = 0;
                for (int y = 0; y < side; ++y) {
                    for (int x = 0; x < side; ++x) {
                        covered += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
                    }
                }
                EXPECT_LT(covered, side * side * 9 / 10);
            }
        }
    }
}

TEST(Glyphs, EveryCharacterOfTheProgramsTextsHasAGlyph)
{
    // As the screens that show them draw them: with the program's own font for the signs a desktop's
    // fonts may lack.
    Platform::Style::addBundledFonts();
    const QFont font;
    // What the fonts draw for a character none of them has (an unassigned code point).
    const QImage missing = drawn(0x0378, font);
    const QSet<char32_t> characters = charactersOfTheProgram();
    ASSERT_GT(characters.size(), 10) << "the sources' texts were not found";
    QStringList lacking;
    for (char32_t c : characters) {
        const QChar::Category category = QChar::category(c);
        // Joiners, variation selectors and spaces draw nothing by design.
        if (category == QChar::Mark_NonSpacing || category == QChar::Other_Format
            || category == QChar::Separator_Space || category == QChar::Mark_Enclosing) {
            continue;
        }
        const QImage image = drawn(c, font);
        if (strongest(image) < 128 || image == missing || !hasGlyph(c, font)) {
            lacking << QStringLiteral("U+%1 %2")
                           .arg(uint(c), 4, 16, QLatin1Char('0'))
                           .toUpper()
                           .arg(QString::fromUcs4(&c, 1));
        }
    }
    EXPECT_TRUE(lacking.isEmpty()) << "no glyph for: " << lacking.join(QStringLiteral(", ")).toStdString();
}

} // namespace
