#include "SearchBar/SearchResultTextUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "WebView/LocalPageLoader.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>

int SearchResultTextUIView::resultFontSize()
{
    return Platform::Style::pixelSize(Platform::Style::TextStyle::title3);
}

int SearchResultTextUIView::heightFor(bool useSmallerHeight, bool isMissingApiKey)
{
    return (isMissingApiKey || useSmallerHeight) ? 7 * resultFontSize()
                                                 : kResultRowCountLimit * resultFontSize();
}

QString SearchResultTextUIView::pageHtml(const QString& fragment, bool isDark)
{
    QString page = QString::fromStdString(MarkdownHtmlHelper(isDark).makeHTMLString(fragment.toStdString()));
    // Answers carry no code-block Copy buttons, so the preview page's one script, which follows the
    // fragment, has nothing to do here: it goes, and the page's policy allows no script at all.
    const qsizetype scriptStart = page.lastIndexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = page.lastIndexOf(QStringLiteral("</script>"));
    if (scriptStart >= 0 && scriptEnd > scriptStart) {
        page.remove(scriptStart, scriptEnd + 9 - scriptStart);
    }
    return page;
}

SearchResultTextUIView::SearchResultTextUIView(
    bool useSmallerHeight, bool isMissingApiKey, const QString& resultHtml, QWidget* parent)
    : QWidget(parent)
    , m_useSmallerHeight(useSmallerHeight)
    , m_isMissingApiKey(isMissingApiKey)
    , m_resultHtml(resultHtml)
{
    setObjectName(QStringLiteral("SearchResultArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    const int fontSize = resultFontSize();
    if (m_isMissingApiKey) {
        layout->setContentsMargins(4, 8, 4, 4);
        m_hint = new QLabel(isMissingApiKeyString(), this);
        m_hint->setObjectName(QStringLiteral("SearchKeyHint"));
        m_hint->setTextFormat(Qt::PlainText);
        m_hint->setWordWrap(true);
        m_hint->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_hint->setMinimumHeight(fontSize);
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(fontSize);
        m_hint->setFont(font);
        QLabel* hint = m_hint;
        Platform::Style::followPalette(hint, [hint] {
            QPalette look = hint->palette();
            look.setColor(QPalette::WindowText,
                Platform::Style::withAlpha(
                    Platform::Style::color(Platform::Style::SemanticColor::label, hint->parentWidget()->palette()),
                    0.85));
            hint->setPalette(look);
        });
        layout->addWidget(m_hint, 0, Qt::AlignVCenter);
    } else {
        layout->setContentsMargins(4, 4, 4, 4);
        m_pageView = LocalPageLoader::makeView(this);
        m_pageView->setObjectName(QStringLiteral("SearchAnswerPage"));
        if (!m_resultHtml.isEmpty()) {
            m_pageView->setMinimumHeight(fontSize);
        }
        layout->addWidget(m_pageView);
        m_loader = new LocalPageLoader(m_pageView);
        m_loader->load(LocalPage { pageHtml(m_resultHtml, Platform::Appearance::shared().isDark()), {}, {} });
        watchClicks(m_pageView);
    }
    setFixedHeight(getHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SearchResultTextUIView::watchClicks(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            watchClicks(child);
        }
    }
}

bool SearchResultTextUIView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The engine makes the widget that really takes the mouse after the view exists.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            watchClicks(child);
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (m_onClick) {
            m_onClick();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
