#pragma once

#include <QWidget>

class EasterEggEnabledUIView;
class GlobalShortcutsEditUIView;
class QLabel;

// What the address and shortcut editing page asks of the application's controller.
class EasterEggUrlEditingUIViewDelegate
{
public:
    virtual ~EasterEggUrlEditingUIViewDelegate() = default;
    virtual void didClickEasterEggUrlEditingDone() = 0;
};

// The page that edits the chat site's address (with the hidden features on, all six addresses and the
// API key) and records the global hot keys, with a "Done" bar back to the chat site. Values are stored
// by the rows and the recorders themselves as soon as they are saved or recorded.
class EasterEggUrlEditingUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageControlAreaHeight = 16;

    // `isHemingwayEnabled` is the hidden-features flag the page starts with; it is read again from the
    // settings each time the page is shown.
    EasterEggUrlEditingUIView(
        EasterEggUrlEditingUIViewDelegate* delegate, bool isHemingwayEnabled, QWidget* parent = nullptr);

    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    QString title() const;
    EasterEggEnabledUIView* list() const { return m_list; }
    GlobalShortcutsEditUIView* shortcutsEditor() const { return m_shortcuts; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setHemingwayEnabled(bool enabled);

    EasterEggUrlEditingUIViewDelegate* m_delegate;
    bool m_isHemingwayEnabled;
    QLabel* m_title = nullptr;
    EasterEggEnabledUIView* m_list = nullptr;
    GlobalShortcutsEditUIView* m_shortcuts = nullptr;
};
