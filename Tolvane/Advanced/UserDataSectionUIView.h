#pragma once

#include "UserData/ImportExportManager.h"
#include "UserData/TolvaneSettings.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

class MarkdownUIMenuButton;

enum class UserDataButtonOrientation {
    horizontal,
    vertical,
};

// "User Data": exports all settings to a JSON file the user names, and imports such a file back.
//
// Export writes the settings (never the API key) atomically to the chosen file. Import reads the
// chosen file whole, away from the UI thread and only when it is a regular file no larger than a
// settings file may be, and checks every value before it asks for confirmation; only a file that passes
// is offered, and only after "Import" is anything stored. A key in the file is named in the
// confirmation; an empty one leaves the stored key alone. Every outcome is told to the user, and a
// stored import is announced through SettingsImportNotice so the running program follows it.
class UserDataSectionUIView : public QWidget
{
    Q_OBJECT

public:
    explicit UserDataSectionUIView(
        UserDataButtonOrientation orientation = UserDataButtonOrientation::vertical,
        QWidget* parent = nullptr);

    UserDataButtonOrientation orientation() const { return m_orientation; }
    MarkdownUIMenuButton* importButton() const { return m_importButton; }
    MarkdownUIMenuButton* exportButton() const { return m_exportButton; }

    // The open and save dialogs (what the two buttons open).
    void showImportDialog();
    void showExportDialog();
    QDialog* fileDialog() const { return m_fileDialog; }

    // A chosen file: read and checked away from the UI thread, then offered in the confirmation (or
    // refused with its reason); importChecked() follows either way.
    void importFile(const QString& filePath);
    // A chosen file is being read.
    bool isCheckingImport() const { return m_checking > 0; }
    // Writes the current settings to the chosen file away from the UI thread (the file may sit on a
    // slow or network drive), then says how it went; exportFinished() follows either way.
    void exportFile(const QString& filePath);

    // The confirmation while it is shown; its "Import" button stores the checked file.
    QMessageBox* confirmation() const { return m_confirmation; }
    // The last outcome told to the user (success or the reason of a failure).
    QMessageBox* message() const { return m_message; }
    QString lastMessageText() const { return m_lastMessageText; }
    bool lastMessageWasError() const { return m_lastMessageWasError; }
    // The file last chosen for import.
    QString jsonUrl() const { return m_jsonUrl; }
    // An import was confirmed and waits for the keyring to take the key it carries.
    bool isStoringImport() const { return m_isStoringImport; }

signals:
    // The file given to importFile() was read: the confirmation or the refusal is up.
    void importChecked();
    // The file given to exportFile() was written, or the reason it was not is up.
    void exportFinished();

private:
    void fileChecked(const QString& filePath, const ImportExportManager::ImportResult& result,
        const std::optional<TolvaneSettings>& read);
    void applyPendingImport();
    void tell(bool isError, const QString& title, const QString& text);

    UserDataButtonOrientation m_orientation;
    ImportExportManager m_importExportManager;
    MarkdownUIMenuButton* m_importButton = nullptr;
    MarkdownUIMenuButton* m_exportButton = nullptr;
    QPointer<QDialog> m_fileDialog;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_message;
    QString m_jsonUrl;
    std::optional<TolvaneSettings> m_pending;
    QString m_lastMessageText;
    bool m_lastMessageWasError = false;
    bool m_isStoringImport = false;
    bool m_importRefused = false;
    int m_checking = 0;
    // Only the answer for the file chosen last counts.
    quint64 m_checkGeneration = 0;
};
