#pragma once

#include "Platform/UserDefaults.h"
#include "UserData/JsonDocument.h"
#include "UserData/TolvaneSettings.h"

#include <QString>

#include <functional>
#include <optional>

// The work behind the settings file's export and import. Stateless; make one wherever needed.
class ImportExportManager
{
public:
    struct ExportResult {
        std::optional<JsonDocument> document; // present on success
        QString error; // the reason to show otherwise
    };
    struct ImportResult {
        bool imported = false; // the action ran with the file's settings
        QString error; // the reason to show otherwise
    };

    // The largest settings file an import reads and an export writes: what the settings store itself
    // may hold, so whatever is exported can be imported again.
    static constexpr qint64 kMaxFileBytes = Platform::UserDefaults::kMaxFileBytes;

    // Suggested name of the settings file: "<bundle name> (MM-dd-yy_HHmm).json", local time.
    QString getFileName() const;

    // The current settings as a settings document, made in memory: nothing is written to any shared
    // place on the way, and the document never carries the API key.
    ExportResult getSettingsDocument() const;

    // The text of a file, which must be a regular file of at most kMaxFileBytes in UTF-8; nullopt with
    // the reason in `error` otherwise.
    std::optional<JsonDocument> getFileDocument(const QString& filePath, QString* error = nullptr) const;

    // Reads the chosen settings file whole (a regular file of at most kMaxFileBytes; anything else is
    // refused before a byte is read) and, only when all of it decoded into a record, calls
    // `action` once with the record (which the caller stores through SettingsManager). Any failure
    // (unreadable file, not UTF-8, not JSON, not a settings object, a member of the wrong type) comes
    // back with its reason and without calling the action, so nothing is written. Safe to call off the
    // UI thread; the action then runs on that thread.
    ImportResult importJsonFrom(
        const QString& filePath, const std::function<void(const TolvaneSettings&)>& action) const;
};
