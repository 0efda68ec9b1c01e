/*
 * Lays out the notes settings in one column: auto-save and its interval on the left, the character
 * count on the right, and an editor for the starting text below. The two checkboxes flip a bool
 * member and store it, the interval picker is tied to its own setting, and the editor stores its
 * whole text on every change. The interval picker is enabled only while auto-save is on, which the
 * constructor, the click and reloadFromSettings() each see to. A loading flag keeps a reload of
 * the editor from being stored as if the user had typed it.
 */
#include "Advanced/AdvancedMarkdownUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/AppearancePicker.h"
#include "Extensions/CheckboxUIView.h"
#include "Extensions/VDividerUIView.h"
#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The character count setting is read as a state, of which only 1 counts as on: a stored 0 or 2
// leaves the box unchecked. reloadFromSettings() makes the same comparison, and the two must
// agree.
AdvancedMarkdownUIView::AdvancedMarkdownUIView(QWidget* parent)
    : QWidget(parent)
    , m_isMarkdownAutoSaveEnabled(UserDefaultsHelper().markdownAutoSaveEnabled())
    , m_isMarkdownCharCountEnabled(UserDefaultsHelper().markdownCharCountState() == 1)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new AppearanceTitle(QStringLiteral("Markdown"), this), 0, Qt::AlignHCenter);

    m_autoSave = new CheckboxUIView(
        QStringLiteral("Auto Save"),
        QStringLiteral("Enables auto save of all notes entered into the markdown view."),
        m_isMarkdownAutoSaveEnabled,
        [this] {
            m_isMarkdownAutoSaveEnabled = !m_isMarkdownAutoSaveEnabled;
            // The picker is created after this checkbox. That works because the lambda captures
            // this and reads m_interval at the click, not while the checkbox is being built.
            m_interval->setEnabled(m_isMarkdownAutoSaveEnabled);
            UserDefaultsHelper().setOptionally(
                std::optional<bool>(m_isMarkdownAutoSaveEnabled), UserDefault::markdownAutoSaveEnabled);
        },
        false, this);
    // 15, 180 and 15 are the lowest value, the highest value and the step, so the choices run 15,
    // 30, 45 and on to 180.
    m_interval = new AppearancePicker(QString(),
        QStringLiteral("The save interval (seconds) used when saving Markdown notes."), 15, 180, 15,
        UserDefault::markdownAutoSaveInterval, 64, this);
    // The interval the notes save at, for what is stored (a hand-edited 1e308 is the longest a timer
    // can wait).
    m_interval->setValueInUse([] { return UserDefaultsHelper().markdownAutoSaveSecondsInUse(); });
    m_interval->setEnabled(m_isMarkdownAutoSaveEnabled);
    m_charCount = new CheckboxUIView(
        QStringLiteral("Char Count"),
        QStringLiteral("Enables display of character count info. (character/word/line) "),
        m_isMarkdownCharCountEnabled,
        [this] {
            m_isMarkdownCharCountEnabled = !m_isMarkdownCharCountEnabled;
            UserDefaultsHelper().setOptionally(
                std::optional<bool>(m_isMarkdownCharCountEnabled), UserDefault::markdownCharCountState);
        },
        false, this);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(8, 0, 8, 0);
    grid->setHorizontalSpacing(8);
    auto* left = new QHBoxLayout;
    left->addWidget(m_autoSave);
    left->addWidget(m_interval);
    grid->addLayout(left, 0, 0, Qt::AlignTop);
    grid->addWidget(new VDividerUIView(this), 0, 1);
    grid->addWidget(m_charCount, 0, 2, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);

    m_editor = new QPlainTextEdit(this);
    // The text goes in before textChanged is connected below, so filling the editor here stores
    // nothing.
    m_editor->setPlainText(UserDefaultsHelper().markdownNotesDefaultText());
    m_editor->setFixedHeight(192);
    // Tab leaves the text for the next control, as in any field of a settings page; the text rarely
    // needs a tab character.
    m_editor->setTabChangesFocus(true);
    QPlainTextEdit* editor = m_editor;
    // The label colour is read from this view's palette and not from the editor's, because the
    // callback overwrites the editor's own Text entry.
    Platform::Style::followPalette(editor, [this, editor] {
        QPalette editorPalette = editor->palette();
        editorPalette.setColor(QPalette::Text,
            Platform::Style::withAlpha(
                Platform::Style::color(Platform::Style::SemanticColor::label, palette()), 0.7));
        editor->setPalette(editorPalette);
    });
    auto* editorRow = new QHBoxLayout;
    editorRow->setContentsMargins(24, 0, 24, 0);
    editorRow->addWidget(m_editor);
    column->addLayout(editorRow);
    // The signal comes for changes made by code as well as by typing, hence the flag that
    // reloadFromSettings() raises around its own change.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading) {
            UserDefaultsHelper().setOptionally(
                std::optional<QString>(m_editor->toPlainText()), UserDefault::markdownNotesDefaultText);
        }
    });
    auto* caption = new QLabel(QStringLiteral("Text used when markdown/notes view first loads."), this);
    caption->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, caption->font()));
    column->addWidget(caption, 0, Qt::AlignHCenter);
}

void AdvancedMarkdownUIView::reloadFromSettings()
{
    const UserDefaultsHelper defaults;
    m_isMarkdownAutoSaveEnabled = defaults.markdownAutoSaveEnabled();
    m_isMarkdownCharCountEnabled = defaults.markdownCharCountState() == 1;
    m_autoSave->showChecked(m_isMarkdownAutoSaveEnabled);
    m_charCount->showChecked(m_isMarkdownCharCountEnabled);
    m_interval->reloadFromSettings();
    // The click callback is what normally switches the picker on or off, so a reload has to do it
    // here itself.
    m_interval->setEnabled(m_isMarkdownAutoSaveEnabled);
    const QString text = defaults.markdownNotesDefaultText();
    // Setting the text again would reset the cursor and the undo history, so an unchanged text is
    // left alone.
    if (text != m_editor->toPlainText()) {
        // textChanged is delivered inside setPlainText(), so raising the flag for just this one
        // call is enough to cover it.
        m_loading = true;
        m_editor->setPlainText(text);
        m_loading = false;
    }
}
