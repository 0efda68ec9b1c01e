/*
 * Builds the strip of text size, emphasis and preview buttons and turns clicks into writes to
 * bindings or calls to MarkdownModifierHelper. The size and preview handlers only set bound
 * values; the emphasis handlers pass the selection, the text and the controller on for an edit.
 * The colours of the two preview buttons come from the bound flags and change when
 * updateFromBindings runs, not in the click handlers. An event filter on the widget around those
 * two buttons gives them a shared hover background.
 */
#include "Markdown/MarkdownHeaderUIView.h"

#include "Extensions/MarkdownUIButton.h"
#include "Extensions/SidewaysScrollRow.h"
#include "Platform/Style.h"

#include <QEvent>
#include <QHBoxLayout>

using Platform::Style::SemanticColor;

// The bindings are kept as members because the click handlers use them long after construction.
// The controller is held in a QPointer, which reads as null once it is destroyed; the modifier
// helper then makes no edit.
MarkdownHeaderUIView::MarkdownHeaderUIView(TextEditorController* controller, Binding<QString> markdown,
    Binding<TextRange> markdownSelection, Binding<double> fontSize, Binding<double> webZoom,
    Binding<bool> isShowingPreviewVertically, Binding<bool> isShowingPreviewHorizontally, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_markdown(std::move(markdown))
    , m_markdownSelection(std::move(markdownSelection))
    , m_fontSize(std::move(fontSize))
    , m_webZoom(std::move(webZoom))
    , m_isShowingPreviewVertically(std::move(isShowingPreviewVertically))
    , m_isShowingPreviewHorizontally(std::move(isShowingPreviewHorizontally))
{
    setObjectName(QStringLiteral("MarkdownHeader"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    outer->setSpacing(0);
    // The buttons keep their width in a side bar narrower than all of them: the row scrolls sideways
    // rather than laying one over another.
    auto* rowWidget = new QWidget;
    rowWidget->setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The buttons start out as children of rowWidget, whichever layout they go into, and are
    // recorded in m_buttons so that button() can find them by title, the two preview buttons
    // included.
    auto add = [this, rowWidget](QHBoxLayout* into, const char* symbol, const QString& title, bool selectable,
                   MarkdownUIButton::Action action) {
        auto* button = new MarkdownUIButton(
            QString::fromLatin1(symbol), title, true, selectable, kIconSize, std::move(action), rowWidget);
        into->addWidget(button);
        m_buttons << button;
        return button;
    };

    auto* textSize = new QHBoxLayout;
    textSize->setSpacing(0);
    // Font size and web zoom move together, one point against a tenth: from 14 and 1.0, one click
    // gives 13 and 0.9. Larger takes the same steps the other way, so a change to one handler
    // needs the same change in the other.
    add(textSize, "textformat.size.smaller", QStringLiteral("Smaller"), false, [this] {
        m_fontSize.set(m_fontSize.get() - 1);
        m_webZoom.set(m_webZoom.get() - 0.1);
    });
    add(textSize, "textformat.size.larger", QStringLiteral("Larger"), false, [this] {
        m_fontSize.set(m_fontSize.get() + 1);
        m_webZoom.set(m_webZoom.get() + 0.1);
    });

    auto* richText = new QHBoxLayout;
    richText->setSpacing(0);
    const std::pair<const char*, std::pair<QString, ModifierType>> marks[] = {
        { "bold", { QStringLiteral("Bold"), ModifierType::bold } },
        { "italic", { QStringLiteral("Italics"), ModifierType::italics } },
        { "strikethrough", { QStringLiteral("Strikethrough"), ModifierType::strikethrough } },
    };
    for (const auto& [symbol, entry] : marks) {
        // Copied for the handler, which outlives both the loop and the marks array.
        const ModifierType type = entry.second;
        add(richText, symbol, entry.first, false, [this, type] {
            m_modifierHelper.modifierClicked(type, m_markdownSelection, m_markdown, m_controller);
        });
    }

    // Both preview buttons sit in this widget, so one background can cover the pair. Its events
    // reach eventFilter only because the filter is installed here.
    m_previewPair = new QWidget(rowWidget);
    m_previewPair->setObjectName(QStringLiteral("PreviewPair"));
    m_previewPair->setAttribute(Qt::WA_Hover);
    m_previewPair->installEventFilter(this);
    auto* preview = new QHBoxLayout(m_previewPair);
    preview->setContentsMargins(0, 0, 0, 0);
    preview->setSpacing(0);
    // The bottom placement belongs to the horizontal flag, the right one to the vertical flag.
    // Each handler clears the other flag before flipping its own, so a click never leaves both
    // set: with the right preview showing, Preview Bottom switches to the bottom one, and a second
    // click hides it.
    m_previewBottom
        = add(preview, "rectangle.bottomhalf.inset.filled", QStringLiteral("Preview Bottom"), true, [this] {
              m_isShowingPreviewVertically.set(false);
              m_isShowingPreviewHorizontally.set(!m_isShowingPreviewHorizontally.get());
          });
    m_previewRight
        = add(preview, "rectangle.righthalf.inset.filled", QStringLiteral("Preview Right"), true, [this] {
              m_isShowingPreviewHorizontally.set(false);
              m_isShowingPreviewVertically.set(!m_isShowingPreviewVertically.get());
          });
    // As children of the pair, the buttons count as part of it: moving the pointer from one to the
    // other sends the pair no Leave event, and the background stays.
    m_previewBottom->setParent(m_previewPair);
    m_previewRight->setParent(m_previewPair);

    row->addLayout(textSize);
    row->addStretch(1);
    row->addLayout(richText);
    row->addStretch(1);
    row->addWidget(m_previewPair);
    m_row = new SidewaysScrollRow(rowWidget, this);
    outer->addWidget(m_row);

    // As tall as the row (and its scroll bar while it scrolls), never wider than its place.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Again when the desktop switches between light and dark: the two preview symbols carry colours
    // of their own.
    Platform::Style::followPalette(this, [this] { updateFromBindings(); });
}

// Reads the flags through the bindings instead of remembering clicks, so a placement changed
// elsewhere is shown as well. It needs both preview buttons to exist, which is why the constructor
// hands it to followPalette only at its end.
void MarkdownHeaderUIView::updateFromBindings()
{
    // The accent, in the shade that stands out from the bar as a mark must.
    const QColor accent
        = Platform::Style::readableOn(Platform::Style::color(SemanticColor::controlAccent, palette()),
            palette().color(QPalette::Window), Platform::Style::markContrast);
    const QColor label = Platform::Style::color(SemanticColor::label, palette());
    m_previewBottom->setForegroundColor(m_isShowingPreviewHorizontally.get() ? accent : label);
    m_previewRight->setForegroundColor(m_isShowingPreviewVertically.get() ? accent : label);
}

// Gives the first button with exactly this title, or null when there is none.
MarkdownUIButton* MarkdownHeaderUIView::button(const QString& title) const
{
    for (MarkdownUIButton* button : m_buttons) {
        if (button->title() == title) {
            return button;
        }
    }
    return nullptr;
}

// Watches the pointer entering and leaving the preview pair. The result of the base class is
// returned, so the pair still receives the event itself.
bool MarkdownHeaderUIView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_previewPair && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        m_isPreviewHovering = event->type() == QEvent::Enter;
        // The Window colour set below is painted only while this is on; switching it off on Leave
        // removes the highlight.
        m_previewPair->setAutoFillBackground(m_isPreviewHovering);
        QPalette pal = m_previewPair->palette();
        // Worked out at each crossing from the header's own palette, so the highlight follows a
        // switch between light and dark.
        pal.setColor(QPalette::Window,
            Platform::Style::withAlpha(
                Platform::Style::color(SemanticColor::quaternaryLabel, palette()), 0.5));
        m_previewPair->setPalette(pal);
    }
    return QWidget::eventFilter(watched, event);
}
