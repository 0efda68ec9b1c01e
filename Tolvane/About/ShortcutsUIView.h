#pragma once

#include "Commands/QNKeyboardShortcuts.h"

#include <QWidget>

#include <functional>

class AboutUIViewDelegate;
class FittingScrollArea;
class QLabel;
class QPushButton;

// True when the text equals its capitalized form: the first character of each word upper-case, every
// other character lower-case. For a one-character key string: an upper-case letter, or a sign.
bool isCapitalized(const QString& text);
// True when every character is a letter; true for the empty text.
bool isAlpha(const QString& text);
// Both: for a one-character key string, exactly an upper-case letter.
bool isCapitalizedAlpha(const QString& text);

// The read-only reference sheet of the application's key commands, grouped by heading, each with the
// keys that run it (for example "Ctrl+Alt+R"). Everything comes from the command catalogue when the sheet
// is made; only the global section follows later changes of the two global shortcuts. With a delegate the
// sheet also has a footer: the list of hidden items and a link that asks the delegate to open the page where
// the addresses, the API key and the global shortcuts are edited.
//
// With the hidden features on, the side-bar commands and the seven editable sites make that sheet
// taller than a laptop's screen. It keeps within the height its screen leaves: everything above the
// link scrolls (never below a few rows), so the link stays in view under it.
class ShortcutsUIView : public QWidget
{
    Q_OBJECT
public:
    // Wide enough for the longest title beside its Linux key names ("Toggle Full Screen", "Super+Ctrl+F").
    static constexpr int gridWidth = 260;
    static constexpr int viewPadding = 16;
    // Two command columns with the padding between and around them.
    static constexpr int contentWidth = 2 * gridWidth + 3 * viewPadding;
    // The scrolling part never shrinks below this, however short the screen.
    static constexpr int minimumBodyHeight = 160;

    // The delegate is not owned and must outlive the sheet. `isHemingwayEnabled` is the hidden-features
    // flag as the sheet shows it; later changes of the setting reach only a newly made sheet.
    ShortcutsUIView(AboutUIViewDelegate* delegate, bool isHemingwayEnabled, bool useSmallerFonts,
        bool showGlobal, QWidget* parent = nullptr);

    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    // The footer's link, or none without a delegate.
    QPushButton* editLink() const { return m_editLink; }
    // What scrolls above the link, or none without a delegate.
    FittingScrollArea* bodyArea() const { return m_bodyArea; }

    // Keeps the whole sheet within `height` pixels by letting the part above the link scroll; it
    // shows whole whenever that fits. Done on every showing for the sheet's own screen.
    void fitInto(int height);

    // The shown keys of a catalogue key string under a heading, as the dispatcher binds them
    // (keySequenceFor) and written by describeKeys: "A" is "Ctrl+Shift+A", "f" under the window heading
    // "Super+Ctrl+F". A global row's string is its shortcut's description and is shown unchanged.
    static QString getDisplayString(const QString& string, QNKeyboardShortcutCategory category);

    // Makes the hidden-item list of the footer in place of the editable hidden-feature list (tests).
    using HiddenItemListFactory = std::function<QWidget*(bool isHemingwayEnabled)>;
    static void setHiddenItemListFactory(HiddenItemListFactory factory);

protected:
    // The key texts and dividers take their tints from the palette: a light/dark switch while the
    // sheet is shown tints them anew.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void colourEditLink();
    QWidget* commandBlock(QNKeyboardShortcutCategory category);
    QWidget* section(QNKeyboardShortcutCategory category, int rows, int rowSpacing);
    QWidget* commandRow(const QString& title, const QString& keys);
    QWidget* divider(int width);
    QLabel* heading(QNKeyboardShortcutCategory category);

    AboutUIViewDelegate* m_delegate;
    bool m_isHemingwayEnabled;
    bool m_useSmallerFonts;
    bool m_showGlobal;
    QPushButton* m_editLink = nullptr;
    FittingScrollArea* m_bodyArea = nullptr;
    QWidget* m_globalSection = nullptr;
};
