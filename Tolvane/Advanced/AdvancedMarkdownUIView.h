#pragma once

#include <QWidget>

class AppearancePicker;
class CheckboxUIView;
class QPlainTextEdit;

// "Markdown": the notes editor's auto-save switch and interval, its character counter, and the text
// a new notes document starts with. Every change is stored at once.
class AdvancedMarkdownUIView : public QWidget
{
    Q_OBJECT

public:
    explicit AdvancedMarkdownUIView(QWidget* parent = nullptr);

    CheckboxUIView* autoSaveCheckbox() const { return m_autoSave; }
    AppearancePicker* intervalPicker() const { return m_interval; }
    CheckboxUIView* charCountCheckbox() const { return m_charCount; }
    QPlainTextEdit* defaultTextEditor() const { return m_editor; }

    // Reads the settings again (after a settings import); writes nothing, so the editor's old text
    // never replaces the imported one.
    void reloadFromSettings();

private:
    bool m_isMarkdownAutoSaveEnabled;
    bool m_isMarkdownCharCountEnabled;
    bool m_loading = false;
    CheckboxUIView* m_autoSave = nullptr;
    AppearancePicker* m_interval = nullptr;
    CheckboxUIView* m_charCount = nullptr;
    QPlainTextEdit* m_editor = nullptr;
};
