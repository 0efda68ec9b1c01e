#include "Platform/Symbols.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>
#include <map>
#include <optional>

static void initTolvaneResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace Platform::Symbols
{

namespace
{

QString resourcePath(const QString& name)
{
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

bool isWellFormedName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(\\.[a-z0-9]+)*$"));
    return pattern.match(name).hasMatch();
}

// Sizes for which some symbols have a drawing of their own on that size's pixel grid
// (`:/icons/<n>px/<name>.svg`): a drawing scaled down to a few pixels blurs its strokes away.
constexpr int kGridSizes[] = { 3, 6, 8, 12, 16 };

QString gridResourcePath(const QString& name, int grid)
{
    return QStringLiteral(":/icons/%1px/").arg(grid) + name + QStringLiteral(".svg");
}

// A symbol's drawing, read from the resources once. It is drawn through Qt's SVG image-format
// plug-in rather than by linking Qt Svg: the plug-in (and Qt Svg with it) is loaded when the first
// symbol is drawn, so a program showing only its tray icon never maps it.
struct Drawing {
    QByteArray svg;
};

const Drawing* load(const QString& path)
{
    // A map, not a QHash: callers hold on to a drawing while asking for another, and a QHash moves
    // its values when it grows.
    static std::map<QString, std::optional<Drawing>> cache;
    auto found = cache.find(path);
    if (found == cache.end()) {
        std::optional<Drawing> loaded;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            loaded = Drawing { file.readAll() };
        }
        found = cache.emplace(path, std::move(loaded)).first;
    }
    return found->second.has_value() ? &*found->second : nullptr;
}

const Drawing* drawing(const QString& name)
{
    ensureResources();
    if (!isWellFormedName(name)) {
        return nullptr;
    }
    return load(resourcePath(name));
}

// The drawing for `name` shown at `logical` size with `ratio` device pixels per pixel: the one made
// for that grid when there is one and every grid pixel covers whole device pixels, else the
// scalable one.
const Drawing* drawing(const QString& name, const QSizeF& logical, qreal ratio)
{
    const Drawing* scalable = drawing(name);
    if (scalable == nullptr || logical.width() != logical.height() || ratio < 1
        || ratio != std::floor(ratio)) {
        return scalable;
    }
    for (int grid : kGridSizes) {
        if (logical.width() == grid) {
            if (const Drawing* own = load(gridResourcePath(name, grid))) {
                return own;
            }
        }
    }
    return scalable;
}

QImage render(const Drawing& drawing, const QSize& pixels, const QColor& color)
{
    QByteArray bytes = drawing.svg;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(pixels);
    QImage image = reader.read();
    if (image.isNull()) {
        return {};
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The drawings are single-colour shapes: keep their coverage, take the requested colour.
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return image;
}

class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(QString name, QColor color)
        : m_name(std::move(name))
        , m_color(std::move(color))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        Symbols::paint(*painter, rect, m_name, colorFor(mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return Symbols::pixmap(m_name, size, colorFor(mode));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        return Symbols::pixmap(m_name, size, colorFor(mode), scale);
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_color); }
    QString key() const override { return QStringLiteral("TolvaneSymbol"); }
    QString iconName() override { return m_name; }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        if (mode == QIcon::Disabled) {
            QColor faded = m_color;
            faded.setAlphaF(faded.alphaF() * 0.35);
            return faded;
        }
        return m_color;
    }

    QString m_name;
    QColor m_color;
};

} // namespace

void ensureResources()
{
    static const bool once = [] {
        initTolvaneResources();
        return true;
    }();
    (void)once;
}

bool exists(const QString& name)
{
    return drawing(name) != nullptr;
}

QStringList names()
{
    ensureResources();
    QStringList result;
    const QStringList files
        = QDir(QStringLiteral(":/icons")).entryList({ QStringLiteral("*.svg") }, QDir::Files);
    for (const QString& file : files) {
        result << file.chopped(4);
    }
    return result;
}

QIcon icon(const QString& name, const QColor& color)
{
    if (!exists(name)) {
        return {};
    }
    return QIcon(new SymbolIconEngine(name, color));
}

QPixmap pixmap(const QString& name, const QSize& size, const QColor& color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const Drawing* svg = drawing(name, QSizeF(size), ratio);
    if (!svg || size.isEmpty()) {
        return {};
    }
    const QImage image = render(*svg, (QSizeF(size) * ratio).toSize(), color);
    if (image.isNull()) {
        return {};
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(ratio);
    return result;
}

void paint(QPainter& painter, const QRectF& target, const QString& name, const QColor& color)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A grid drawing lands on whole device pixels only from a whole-pixel position.
    const QTransform& transform = painter.worldTransform();
    auto whole = [](qreal value) { return value == std::floor(value); };
    const bool onGrid = transform.type() <= QTransform::TxTranslate && whole(transform.dx())
        && whole(transform.dy()) && whole(target.x()) && whole(target.y());
    const Drawing* svg = drawing(name, target.size(), onGrid ? ratio : 0.5);
    if (!svg || target.isEmpty()) {
        return;
    }
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    QImage image = render(*svg, pixels, color);
    if (image.isNull()) {
        return;
    }
    image.setDevicePixelRatio(ratio);
    painter.drawImage(target, image);
}

} // namespace Platform::Symbols
