/*
 * Supplies the fonts, colours, focus ring, tab order and bundled font that controls share, as free
 * functions with hardly any state. Colours come from a QPalette or from the light or dark
 * appearance and are worked out anew at each call, so a caller that stores one has to ask again
 * after a change; followPalette() does that by rerunning a callback. The focus ring takes its
 * accent through the same role lookup. The bundled font is read from the program's resources, for
 * Qt's font database or for a style-sheet rule, and each of those two results is kept after the
 * first call.
 */
#include "Platform/Style.h"

#include "Platform/Appearance.h"
#include "Platform/Symbols.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Platform::Style
{

int pixelSize(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
    case TextStyle::headline:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    case TextStyle::title3:
        return 15;
    case TextStyle::title2:
        return 17;
    case TextStyle::title:
        return 22;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // checks enum switches can point out a style without a size.
    return 13;
}

QFont font(TextStyle style, const QFont& base)
{
    // Family, slant and the rest come from the base font; its weight stays too, except for
    // headline.
    QFont result = base;
    result.setPixelSize(pixelSize(style));
    if (style == TextStyle::headline) {
        result.setWeight(QFont::DemiBold);
    }
    return result;
}

QFont font(TextStyle style)
{
    return font(style, QGuiApplication::font());
}

namespace
{

// Watches one widget for palette changes. It is a child of that widget, so it is deleted with it
// and the stored pointer does not outlive its target.
class PaletteFollower : public QObject
{
public:
    PaletteFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::PaletteChange && !m_applying) {
            // What `apply` sets on the widget itself must not start it again.
            m_applying = true;
            m_apply();
            m_applying = false;
        }
        // The base class returns false, so the widget still gets the event.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_widget;
    std::function<void()> m_apply;
    bool m_applying = false;
};

} // namespace

void followPalette(QWidget* widget, std::function<void()> apply)
{
    if (widget == nullptr || !apply) {
        return;
    }
    // Runs before the follower exists, so a palette set by this first call does not trigger a
    // second one. The follower then takes over the callback and belongs to the widget.
    apply();
    new PaletteFollower(widget, std::move(apply));
}

QColor focusRingColor(const QPalette& palette, const QColor& backdrop)
{
    const QColor window = palette.color(QPalette::Window);
    // An invalid backdrop, which is paintFocusRing()'s default, stands for the window colour.
    const QColor under = backdrop.isValid() ? composited(backdrop, window) : window;
    return readableOn(color(SemanticColor::controlAccent, palette), under, markContrast);
}

void paintFocusRing(
    QPainter& painter, const QRectF& rect, const QPalette& palette, qreal radius, const QColor& backdrop)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(focusRingColor(palette, backdrop), 2.0));
    // The pen is 2 wide and centred on the path, so the inset of 1 keeps the stroke inside: with a
    // left edge at 0 the line runs at 1 and covers 0 to 2.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
    painter.restore();
}

bool focusReasonShowsRing(Qt::FocusReason reason)
{
    // Qt::OtherFocusReason, which setFocus() uses by default, counts as the program handing focus
    // over and shows the ring.
    return reason != Qt::MouseFocusReason && reason != Qt::ActiveWindowFocusReason;
}

namespace
{

// The children of `container` in the order they read: grouped into rows (a child joins a row when
// more than half of its height lies beside the row), rows from the top, left to right within each;
// each child followed by the controls inside it.
void collectInReadingOrder(QWidget* container, QWidget* root, QList<QWidget*>& controls)
{
    QList<QWidget*> children;
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        // Only what shows in the root's own window: a pop-over's content has its own order.
        if (widget != nullptr && !widget->isWindow()) {
            children << widget;
        }
    }
    const auto area
        = [root](QWidget* widget) { return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size()); };
    // Rows are built in one pass that needs the tops in ascending order. The stable sort leaves
    // children with equal tops in their existing order.
    std::stable_sort(children.begin(), children.end(),
        [&](QWidget* a, QWidget* b) { return area(a).top() < area(b).top(); });
    QList<QList<QWidget*>> rows;
    int rowTop = 0;
    int rowBottom = 0;
    for (QWidget* child : children) {
        const QRect place = area(child);
        // The height shared by the child and the row. With a row from 0 to 20, a child at 5 that
        // is 20 high shares 15, more than half, so it joins and the row grows to 25. A next child
        // at 15, also 20 high, shares 10, exactly half, and starts a new row.
        const int beside = std::min(rowBottom, place.bottom() + 1) - std::max(rowTop, place.top());
        if (rows.isEmpty() || 2 * beside <= std::max(1, place.height())) {
            rows.append(QList<QWidget*>());
            rowTop = place.top();
            rowBottom = place.bottom() + 1;
        } else {
            // Only the bottom can grow: the children come sorted by top, so none starts above the
            // row.
            rowBottom = std::max(rowBottom, place.bottom() + 1);
        }
        rows.last() << child;
    }
    for (QList<QWidget*>& row : rows) {
        std::stable_sort(
            row.begin(), row.end(), [&](QWidget* a, QWidget* b) { return area(a).left() < area(b).left(); });
        for (QWidget* child : row) {
            // Also what Tab skips for now (the members of a choice group but its chosen one): when the
            // choice moves, the newly chosen member already stands in the group's place.
            if (child->focusPolicy() != Qt::NoFocus && child->focusProxy() == nullptr) {
                // A widget with a focus proxy passes its focus on to another widget, so it gets no
                // place of its own.
                controls << child;
            }
            // Going down before the next sibling is what keeps the controls of one box together.
            // The root is passed on unchanged, so positions at every depth use the same origin.
            collectInReadingOrder(child, root, controls);
        }
    }
}

} // namespace

void tabInReadingOrder(QWidget* root)
{
    if (root == nullptr) {
        return;
    }
    QList<QWidget*> controls;
    collectInReadingOrder(root, root, controls);
    // Each call puts the second control right after the first, so the pairs must be linked from
    // front to back. With fewer than two controls there is nothing to link.
    for (qsizetype i = 1; i < controls.size(); ++i) {
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
    }
}

QColor color(SemanticColor role, const QPalette& palette)
{
    // The Active group is named so that the colours stay the same when the window loses
    // activation.
    const QColor foreground = palette.color(QPalette::Active, QPalette::WindowText);
    switch (role) {
    case SemanticColor::label:
        return foreground;
    case SemanticColor::secondaryLabel:
        return withAlpha(foreground, 0.55);
    case SemanticColor::tertiaryLabel:
        return withAlpha(foreground, 0.26);
    case SemanticColor::quaternaryLabel:
        return withAlpha(foreground, 0.1);
    case SemanticColor::separator:
        return withAlpha(foreground, 0.1);
    case SemanticColor::text:
        return palette.color(QPalette::Active, QPalette::Text);
    case SemanticColor::textBackground:
        return palette.color(QPalette::Active, QPalette::Base);
    case SemanticColor::windowBackground:
        return palette.color(QPalette::Active, QPalette::Window);
    case SemanticColor::underPageBackground: {
        // A shade between the window and its text: the backdrop behind page content.
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        const qreal mix = 0.08;
        // A white window with black text gives 1 * 0.92 + 0 * 0.08 = 0.92 per channel, slightly
        // darker; a black window with white text gives 0.08, slightly lighter.
        return QColor::fromRgbF(window.redF() * (1 - mix) + foreground.redF() * mix,
            window.greenF() * (1 - mix) + foreground.greenF() * mix,
            window.blueF() * (1 - mix) + foreground.blueF() * mix);
    }
    case SemanticColor::controlAccent:
        return palette.color(QPalette::Active, QPalette::Highlight);
    case SemanticColor::disabledControlText:
        return withAlpha(foreground, 0.25);
    }
    return foreground;
}

QColor color(SemanticColor role)
{
    // Palettes set on single widgets are not seen here; pass the widget's palette to the other
    // overload for those.
    return color(role, QGuiApplication::palette());
}

QColor systemColor(SystemColor which, bool dark)
{
    struct Pair {
        QRgb light;
        QRgb dark;
    };
    // QColor::fromRgb() ignores the alpha bits and makes the colour opaque, so the table can leave
    // them out.
    auto pick = [dark](Pair pair) { return QColor::fromRgb(dark ? pair.dark : pair.light); };
    switch (which) {
    case SystemColor::red:
        return pick({ 0xFF3B30, 0xFF453A });
    case SystemColor::orange:
        return pick({ 0xFF9500, 0xFF9F0A });
    case SystemColor::yellow:
        return pick({ 0xFFCC00, 0xFFD60A });
    case SystemColor::green:
        return pick({ 0x28CD41, 0x32D74B });
    case SystemColor::mint:
        return pick({ 0x00C7BE, 0x66D4CF });
    case SystemColor::teal:
        return pick({ 0x59ADC4, 0x6AC4DC });
    case SystemColor::cyan:
        return pick({ 0x55BEF0, 0x5AC8F5 });
    case SystemColor::blue:
        return pick({ 0x007AFF, 0x0A84FF });
    case SystemColor::indigo:
        return pick({ 0x5856D6, 0x5E5CE6 });
    case SystemColor::purple:
        return pick({ 0xAF52DE, 0xBF5AF2 });
    case SystemColor::pink:
        return pick({ 0xFF2D55, 0xFF375F });
    case SystemColor::brown:
        return pick({ 0xA2845E, 0xAC8E68 });
    case SystemColor::gray:
        return pick({ 0x8E8E93, 0x98989D });
    }
    return QColor(Qt::gray);
}

QColor systemColor(SystemColor which)
{
    return systemColor(which, Appearance::shared().isDark());
}

namespace
{

QByteArray bundledFontData()
{
    // The resources must be registered before a path under :/fonts can be opened.
    Symbols::ensureResources();
    QFile file(QStringLiteral(":/fonts/TolvaneMarks.ttf"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void addBundledFonts()
{
    // The static initialiser runs once, on the first call. A failure is remembered as well, so
    // later calls do not try again.
    static const bool added = [] {
        const QByteArray data = bundledFontData();
        return !data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0;
    }();
    (void)added;
}

QString bundledFontFaceRule()
{
    // Built on the first call and kept, so the font is encoded once. The rule carries the font's
    // bytes itself, and a page using it has no separate file to load.
    static const QString rule
        = QStringLiteral("@font-face { font-family: \"%1\"; src: url(data:font/ttf;base64,%2); }")
              .arg(QLatin1String(bundledFontFamily), QString::fromLatin1(bundledFontData().toBase64()));
    return rule;
}

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    // The conversion escapes the markup characters and returns rich text, so tags appear as typed
    // instead of taking effect.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}

} // namespace Platform::Style
