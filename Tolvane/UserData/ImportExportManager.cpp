/*
 * Carries settings between the store and a JSON file the user picks. Export encodes the current
 * settings and checks their size before handing out a document. Import and getFileDocument() share
 * one guarded read that checks file kind, size and encoding; import then decodes the text and
 * passes the record to the caller's action. Failures come back as a reason to show and are logged
 * on most paths.
 */
#include "UserData/ImportExportManager.h"

#include "Platform/BundleInfo.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "Platform/UserDefaults.h"
#include "UserData/SettingsManager.h"

#include <QStringDecoder>

namespace
{

// The whole file as UTF-8 text; nullopt with the reason when it cannot be read or is not UTF-8. Only a
// regular file no larger than a settings file may be is read: a named pipe would wait for a writer,
// a link to an endless device would fill the memory, and a file larger than that could not be stored.
std::optional<QString> readUtf8File(const QString& filePath, QString* error)
{
    const qint64 limit = ImportExportManager::kMaxFileBytes;
    const Platform::RegularFileRead read = Platform::readRegularFile(filePath, limit);
    // Both failing outcomes return from inside the switch, so the code after it runs only with
    // bytes that were read.
    switch (read.outcome) {
    case Platform::RegularFileRead::Outcome::missing:
        *error = QStringLiteral("The file could not be read: it does not exist.");
        return std::nullopt;
    case Platform::RegularFileRead::Outcome::unusable:
        *error = read.problem.startsWith(QLatin1String("is larger than"))
            ? QStringLiteral("The file %1, the most a settings file may hold.").arg(read.problem)
            : QStringLiteral("The file %1.").arg(read.problem);
        return std::nullopt;
    case Platform::RegularFileRead::Outcome::read:
        break;
    }
    // Stateless makes a character cut off at the end of the file an error instead of leaving it
    // pending for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() returns a lazy proxy, and the work happens in the conversion to QString. Keep the
    // explicit type: with auto, hasError() below would be asked before anything was decoded.
    QString text = decoder.decode(read.bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("The file is not UTF-8 text.");
        return std::nullopt;
    }
    return text;
}

} // namespace

QString ImportExportManager::getFileName() const
{
    // The stamp stops at minutes, so two exports within the same minute are offered the same name.
    const QString stamp = Platform::Clock::now().toLocalTime().toString(QStringLiteral("MM-dd-yy_HHmm"));
    return Platform::BundleInfo::name() + QStringLiteral(" (") + stamp + QStringLiteral(").json");
}

ImportExportManager::ExportResult ImportExportManager::getSettingsDocument() const
{
    ExportResult result;
    const TolvaneSettings settings = SettingsManager().getUserDefaultSettings();
    QString error;
    const auto text = settings.toJsonText(&error);
    if (!text) {
        TOLVANE_LOG(QStringLiteral("Error encoding JSON: ") + error);
        result.error = QStringLiteral("The settings could not be written as JSON: %1").arg(error);
        return result;
    }
    // A file the import would refuse is no backup: say so instead of writing it.
    if (text->size() > kMaxFileBytes) {
        result.error
            = QStringLiteral("The settings come to %1, more than the %2 a settings file may hold, so "
                             "the file could not be imported again. The notes take up most of it: keep "
                             "a copy of them elsewhere and shorten them, then export again.")
                  .arg(Platform::byteCount(text->size()), Platform::byteCount(kMaxFileBytes));
        return result;
    }
    // The limit above was checked on the encoded bytes, the same unit the import measures, not on
    // the characters of this QString.
    result.document = JsonDocument { QString::fromUtf8(*text) };
    return result;
}

std::optional<JsonDocument> ImportExportManager::getFileDocument(
    const QString& filePath, QString* error) const
{
    // The helper writes through its pointer without a null check, while `error` here may be null,
    // so the reason is collected locally first.
    QString reason;
    const auto text = readUtf8File(filePath, &reason);
    if (!text) {
        TOLVANE_LOG(QStringLiteral("Error reading file: ") + reason);
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    }
    // The text is not parsed, so a UTF-8 file that is not JSON also gives a document.
    return JsonDocument { *text };
}

ImportExportManager::ImportResult ImportExportManager::importJsonFrom(
    const QString& filePath, const std::function<void(const TolvaneSettings&)>& action) const
{
    ImportResult result;
    QString reason;
    const auto text = readUtf8File(filePath, &reason);
    if (!text) {
        TOLVANE_LOG(QStringLiteral("Error attempting import: ") + reason);
        result.error = reason;
        return result;
    }
    // `reason` is still empty here because the read succeeded, so it can be reused for the
    // decoding error.
    const auto settings = TolvaneSettings::fromJsonText(text->toUtf8(), &reason);
    if (!settings) {
        TOLVANE_LOG(QStringLiteral("Error decoding JSON data: ") + reason);
        result.error = QStringLiteral("The file is not a settings file: %1").arg(reason);
        return result;
    }
    TOLVANE_LOG(QStringLiteral(" settings converted: ") + settings->description());
    if (action) {
        // The action gets a reference to a local record and must copy whatever it keeps beyond the
        // call.
        action(*settings);
    }
    // Also set when the action is empty. The action returns nothing, so a failure to store has to
    // be reported by the caller.
    result.imported = true;
    return result;
}
