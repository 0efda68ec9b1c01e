/*
 * Puts failed writes of the settings and the notes before the user in one message box, which is
 * reused while it is open. The store's and the notes file's signals lead to a handler that words
 * the message; show() then creates or refills the box, and updateDetail() sets the smaller text
 * below it. The last notes message is remembered, so that a settings alert shown later can carry
 * it too.
 */
#include "SettingsWriteAlert.h"

#include "Markdown/UnsavedNotesFile.h"
#include "Platform/UserDefaults.h"

#include <QDir>

namespace
{

// A path as the user reads it, with the home folder as "~".
QString shown(const QString& path)
{
    // The trailing slash keeps a sibling folder from matching: with the home /home/ann,
    // /home/ann/a.ini becomes ~/a.ini, while /home/anna/a.ini stays whole.
    const QString home = QDir::homePath() + QLatin1Char('/');
    const QString native = QDir::toNativeSeparators(path);
    return path.startsWith(home) ? QStringLiteral("~/") + native.mid(home.size()) : native;
}

} // namespace

SettingsWriteAlert::SettingsWriteAlert(QObject* parent)
    : QObject(parent)
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    connect(&defaults, &Platform::UserDefaults::writeFailed, this, &SettingsWriteAlert::settingsNotSaved);
    connect(&UnsavedNotesFile::shared(), &UnsavedNotesFile::kept, this, &SettingsWriteAlert::notesKept);
    connect(&UnsavedNotesFile::shared(), &UnsavedNotesFile::notKept, this, &SettingsWriteAlert::notesNotKept);
    // A write that failed before the alert was there is told too.
    if (!defaults.lastWriteProblem().isEmpty()) {
        settingsNotSaved(defaults.filePath(), defaults.lastWriteProblem());
    }
}

SettingsWriteAlert::~SettingsWriteAlert()
{
    // The box has no parent to delete it. If closing it has already destroyed it, the pointer is
    // null and the delete does nothing.
    delete m_box.data();
}

void SettingsWriteAlert::settingsNotSaved(const QString& filePath, const QString& problem)
{
    show(QStringLiteral("Settings Not Saved"),
        QStringLiteral("Tolvane could not save its settings to %1: %2.").arg(shown(filePath), problem));
}

void SettingsWriteAlert::notesKept(const QString& path)
{
    m_notes
        = QStringLiteral("Your notes could not be saved with the settings, so they are kept in %1. Tolvane "
                         "goes on trying to save them with the settings; this file stays.")
              .arg(shown(path));
    // A settings alert that is already open takes the notes message as a second paragraph, without
    // being raised or counted again.
    if (m_box) {
        updateDetail();
    } else {
        show(QStringLiteral("Notes Kept Elsewhere"), m_notes);
    }
}

void SettingsWriteAlert::notesNotKept(const QString& reasons)
{
    m_notes = QStringLiteral("Your notes could not be saved anywhere (%1). Copy them out of the notes page "
                             "before Tolvane quits.")
                  .arg(reasons);
    if (m_box) {
        updateDetail();
    } else {
        show(QStringLiteral("Notes Not Saved"), m_notes);
    }
}

void SettingsWriteAlert::show(const QString& title, const QString& text)
{
    if (m_box == nullptr) {
        auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Above the popover and the panels, but modal to nothing.
        box->setWindowModality(Qt::NonModal);
        // Set before the box is shown, because changing a window flag hides a visible widget.
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        // The path can be copied from the text.
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_box = box;
    } else {
        m_box->setWindowTitle(title);
        m_box->setText(text);
    }
    // Must follow the title, which updateDetail() reads to choose the text.
    updateDetail();
    // Counts a refilled box as well as a new one.
    ++m_shown;
    m_box->show();
    m_box->raise();
    m_box->activateWindow();
}

void SettingsWriteAlert::updateDetail()
{
    if (m_box == nullptr) {
        return;
    }
    QString detail;
    // The title tells which alert is open, so this text must stay identical to the one in
    // settingsNotSaved().
    if (m_box->windowTitle() == QStringLiteral("Settings Not Saved")) {
        detail
            = QStringLiteral("Changes you make now apply until Tolvane quits, and are saved as soon as the "
                             "file can be written again.");
        if (!m_notes.isEmpty()) {
            detail += QStringLiteral("\n\n") + m_notes;
        }
    }
    m_box->setInformativeText(detail);
}
