#pragma once

#include <QWidget>

class CheckboxUIView;

// "Full Screen": whether Esc leaves full-screen mode before it closes the popover, and whether
// Ctrl+Esc switches full-screen mode. Each click stores its own setting at once.
class AdvancedFullScreenUIView : public QWidget
{
    Q_OBJECT

public:
    explicit AdvancedFullScreenUIView(QWidget* parent = nullptr);

    CheckboxUIView* hotEscCheckbox() const { return m_hotEsc; }
    CheckboxUIView* commandEscCheckbox() const { return m_commandEsc; }

    // Reads both settings again (after a settings import); writes nothing.
    void reloadFromSettings();

private:
    bool m_isEscapeAllowedToExitFS;
    bool m_isCommandEscapeAllowedToEnterFS;
    CheckboxUIView* m_hotEsc = nullptr;
    CheckboxUIView* m_commandEsc = nullptr;
};
