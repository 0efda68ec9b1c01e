#include "Appearance/ZoomedTextWebView.h"

#include "WebView/LocalPageLoader.h"
#include "WebView/WebEngineLoader.h"

#include "Platform/Appearance.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTextOption>

namespace
{

const char* const kChatText
    = "I am ChatGPT, a large language model created by OpenAI. I am designed to process "
      "natural language input and generate human-like responses that simulate a "
      "conversation with real people. My training data comes from a large amount of "
      "text drawn from diverse sources, such as books, articles and web pages. I can "
      "provide information, answer questions, offer advice on many subjects and engage "
      "in casual conversation with you. However, as an artificial intelligence, rather "
      "than a human, my responses are generated algorithmically and may not reflect "
      "personal beliefs or experiences.";

struct PageColors {
    const char* background;
    const char* text;
    QColor paintedBackground;
    QColor paintedText;
};

PageColors colorsFor(bool dark)
{
    if (dark) {
        return { "#333344", "lightgray", QColor(0x33, 0x33, 0x44), QColor(211, 211, 211) };
    }
    return { "#DDDDEE", "#333344", QColor(0xDD, 0xDD, 0xEE), QColor(0x33, 0x33, 0x44) };
}

} // namespace

ZoomedTextWebView::ZoomedTextWebView(double zoomLevel, QWidget* parent)
    : QWidget(parent)
    , m_zoomLevel(zoomLevel)
    , m_isDarkMode(Platform::Appearance::shared().isDark())
{
    if (WebEngineLoader::module() != nullptr) {
        m_view = LocalPageLoader::makeView(this);
        // The sample is only looked at: it takes no clicks or focus from the panel. Disabled, neither
        // the view nor the drawing surface the engine puts inside it later is a stop for Tab.
        m_view->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_view->setFocusPolicy(Qt::NoFocus);
        m_view->setEnabled(false);
        m_loader = new LocalPageLoader(m_view);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setupView(m_isDarkMode);
    connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this, [this] {
        // Ask the desktop again instead of flipping: a missed or doubled notice cannot leave the
        // sample in the wrong style.
        const bool dark = Platform::Appearance::shared().isDark();
        if (dark != m_isDarkMode) {
            m_isDarkMode = dark;
            setupView(m_isDarkMode);
        }
    });
}

QString ZoomedTextWebView::chatText()
{
    return QString::fromLatin1(kChatText);
}

QString ZoomedTextWebView::pageHtml(bool isDarkMode, double zoomLevel)
{
    const PageColors colors = colorsFor(isDarkMode);
    return QStringLiteral("    <html><head>\n    <style>\n      html {\n        zoom: %1;\n      }\n"
                          "      body {\n        background-color: %2;\n        color: %3;\n"
                          // The desktop's own face: with no family named, the engine would take a serif.
                          "        font-family: sans-serif;\n"
                          "        overflow: hidden;\n      }\n    </style>\n  </head><body>")
               .arg(QString::number(zoomLevel, 'g', 6), QString::fromLatin1(colors.background),
                   QString::fromLatin1(colors.text))
        + chatText() + QStringLiteral("</body></html>");
}

void ZoomedTextWebView::setupView(bool isDarkMode)
{
    if (m_loader != nullptr) {
        m_loader->load(LocalPage { pageHtml(isDarkMode, m_zoomLevel), {}, {} });
    }
    update();
}

void ZoomedTextWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_view != nullptr) {
        m_view->setGeometry(rect());
    }
}

void ZoomedTextWebView::paintEvent(QPaintEvent*)
{
    if (m_view != nullptr) {
        return;
    }
    // Without the engine the same sample is drawn: the page's colours, its default 16-pixel text
    // and margin scaled by the zoom.
    const PageColors colors = colorsFor(m_isDarkMode);
    QPainter painter(this);
    painter.fillRect(rect(), colors.paintedBackground);
    QFont sampleFont = font();
    sampleFont.setPixelSize(std::max(1, static_cast<int>(16 * m_zoomLevel + 0.5)));
    painter.setFont(sampleFont);
    painter.setPen(colors.paintedText);
    const int margin = static_cast<int>(8 * m_zoomLevel + 0.5);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    painter.drawText(
        QRectF(margin, margin, std::max(1, width() - 2 * margin), 100 * height()), chatText(), option);
}
