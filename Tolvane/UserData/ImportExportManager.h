#pragma once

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

    // Suggested name of the settings file: "<bundle name> (MM-dd-yy_HHmm).json", local time.
    QString getFileName() const;

    // The current settings as a settings document, made in memory: nothing is written to any shared
    // place on the way, and the document never carries the API key.
    ExportResult getSettingsDocument() const;

    // The text of a file, which must be UTF-8; nullopt with the reason in `error` otherwise.
    std::optional<JsonDocument> getFileDocument(const QString& filePath, QString* error = nullptr) const;

    // Reads the chosen settings file whole and, only when all of it decoded into a record, calls
    // `action` once with the record (which the caller stores through SettingsManager). Any failure
    // (unreadable file, not UTF-8, not JSON, not a settings object, a member of the wrong type) comes
    // back with its reason and without calling the action, so nothing is written.
    ImportResult importJsonFrom(
        const QString& filePath, const std::function<void(const TolvaneSettings&)>& action) const;
};
