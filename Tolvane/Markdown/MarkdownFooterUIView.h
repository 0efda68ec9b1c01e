#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Markdown/Binding.h"
#include "Markdown/MarkdownModifierHelper.h"
#include "Markdown/TextEditorController.h"

#include <QPointer>
#include <QWidget>

class CheckboxUIView;
class MarkdownUIButton;
class MarkdownUIMenuButton;
class MarkdownUIPopOver;
class QComboBox;
class SidewaysScrollRow;
class QLabel;

// The strip under the notes text: Delete at the left, the Header and Table pop-overs and six insertion
// buttons in the middle, Copy at the right, and (when switched on in the settings) the counter line
// "N characters, W words, L lines" under them.
class MarkdownFooterUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 42;
    static constexpr int kPadding = 8;
    static constexpr qreal kIconSize = 12;
    static constexpr int kPickerWidth = 112;
    static constexpr int kPopOverDelayMs = 200;

    MarkdownFooterUIView(TextEditorController* controller, Binding<QString> markdown,
        Binding<TextRange> markdownSelection, bool shouldShowTablePopover = false,
        bool shouldShowHeaderPopover = false, QWidget* parent = nullptr);

    // Lays the footer out again from the bound text and the counter setting.
    void updateFromBindings();

    // User-perceived characters (extended grapheme clusters).
    static qint64 graphemeCount(const QString& text);
    static qint64 wordCount(const QString& text);
    static qint64 lineCount(const QString& text);
    static QString counterText(const QString& text);

    void headerItemClicked(int level);
    void tableDoneClicked();

    MarkdownUIButton* button(const QString& title) const;
    MarkdownUIPopOver* headerPopOver() const { return m_headerPopOver; }
    MarkdownUIPopOver* tablePopOver() const { return m_tablePopOver; }
    QLabel* counterLabel() const { return m_counter; }
    MarkdownUIMenuButton* doneButton() const { return m_done; }
    CheckboxUIView* headerCheckbox() const { return m_checkbox; }
    QComboBox* rowsPicker() const { return m_rows; }
    QComboBox* columnsPicker() const { return m_columns; }
    QList<MarkdownUIMenuButton*> headingEntries() const { return m_headings; }
    // The row of tools, which scrolls sideways where the bar is narrower than all of them.
    SidewaysScrollRow* row() const { return m_row; }
    // "Create a RxC table with a header."
    QString doneToolTip() const;

private:
    QWidget* makeHeaderContent();
    QWidget* makeTableContent();

    UserDefaultsHelper m_defaults;
    MarkdownModifierHelper m_modifierHelper;
    QPointer<TextEditorController> m_controller;
    Binding<QString> m_markdown;
    Binding<TextRange> m_markdownSelection;
    bool m_isChecked = true;
    int m_selectedRowNumber = 1;
    int m_selectedColumnNumber = 1;

    QList<MarkdownUIButton*> m_buttons;
    MarkdownUIPopOver* m_headerPopOver = nullptr;
    MarkdownUIPopOver* m_tablePopOver = nullptr;
    QList<MarkdownUIMenuButton*> m_headings;
    CheckboxUIView* m_checkbox = nullptr;
    QComboBox* m_rows = nullptr;
    QComboBox* m_columns = nullptr;
    MarkdownUIMenuButton* m_done = nullptr;
    QLabel* m_counter = nullptr;
    QWidget* m_counterLine = nullptr;
    SidewaysScrollRow* m_row = nullptr;
};
