#pragma once

#include "Markdown/Binding.h"
#include "Markdown/MarkdownModifierHelper.h"
#include "Markdown/TextEditorController.h"

#include <QPointer>
#include <QWidget>

class MarkdownUIButton;
class SidewaysScrollRow;

// The strip above the notes text: Smaller and Larger at the left, Bold, Italics and Strikethrough in
// the middle, and the two preview placements (below, beside) at the right. It owns none of the values
// it changes: each is a binding to the notes page's state.
class MarkdownHeaderUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 42;
    static constexpr int kPadding = 8;
    static constexpr qreal kIconSize = 12;

    MarkdownHeaderUIView(TextEditorController* controller, Binding<QString> markdown,
        Binding<TextRange> markdownSelection, Binding<double> fontSize, Binding<double> webZoom,
        Binding<bool> isShowingPreviewVertically, Binding<bool> isShowingPreviewHorizontally,
        QWidget* parent = nullptr);

    // Follows the bound placement flags (the lit preview button).
    void updateFromBindings();

    MarkdownUIButton* button(const QString& title) const;
    bool isPreviewHovering() const { return m_isPreviewHovering; }
    // The row of buttons, which scrolls sideways where the bar is narrower than all of them.
    SidewaysScrollRow* row() const { return m_row; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MarkdownModifierHelper m_modifierHelper;
    QPointer<TextEditorController> m_controller;
    Binding<QString> m_markdown;
    Binding<TextRange> m_markdownSelection;
    Binding<double> m_fontSize;
    Binding<double> m_webZoom;
    Binding<bool> m_isShowingPreviewVertically;
    Binding<bool> m_isShowingPreviewHorizontally;
    QList<MarkdownUIButton*> m_buttons;
    MarkdownUIButton* m_previewBottom = nullptr;
    MarkdownUIButton* m_previewRight = nullptr;
    QWidget* m_previewPair = nullptr;
    SidewaysScrollRow* m_row = nullptr;
    bool m_isPreviewHovering = false;
};
