#include "Platform/Symbols.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>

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

QSvgRenderer* renderer(const QString& name)
{
    ensureResources();
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    if (!isWellFormedName(name)) {
        return nullptr;
    }
    auto found = cache.find(name);
    if (found == cache.end()) {
        std::shared_ptr<QSvgRenderer> loaded;
        if (QFile::exists(resourcePath(name))) {
            loaded = std::make_shared<QSvgRenderer>(resourcePath(name));
            if (!loaded->isValid()) {
                loaded.reset();
            }
        }
        found = cache.insert(name, loaded);
    }
    return found->get();
}

QImage render(QSvgRenderer& svg, const QSize& pixels, const QColor& color)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    // The drawings are single-colour shapes: keep their coverage, take the requested colour.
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
    return renderer(name) != nullptr;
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
    QSvgRenderer* svg = renderer(name);
    if (!svg || size.isEmpty()) {
        return {};
    }
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap result = QPixmap::fromImage(render(*svg, (QSizeF(size) * ratio).toSize(), color));
    result.setDevicePixelRatio(ratio);
    return result;
}

void paint(QPainter& painter, const QRectF& target, const QString& name, const QColor& color)
{
    QSvgRenderer* svg = renderer(name);
    if (!svg || target.isEmpty()) {
        return;
    }
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    QImage image = render(*svg, pixels, color);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(target, image);
}

} // namespace Platform::Symbols
