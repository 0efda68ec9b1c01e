#include "UserData/ImportExportManager.h"

#include "Platform/BundleInfo.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "UserData/SettingsManager.h"

#include <QFile>
#include <QStringDecoder>

namespace
{

// The whole file as UTF-8 text; nullopt with the reason when it cannot be read or is not UTF-8.
std::optional<QString> readUtf8File(const QString& filePath, QString* error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("The file is not UTF-8 text.");
        return std::nullopt;
    }
    return text;
}

} // namespace

QString ImportExportManager::getFileName() const
{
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
    result.document = JsonDocument { QString::fromUtf8(*text) };
    return result;
}

std::optional<JsonDocument> ImportExportManager::getFileDocument(
    const QString& filePath, QString* error) const
{
    QString reason;
    const auto text = readUtf8File(filePath, &reason);
    if (!text) {
        TOLVANE_LOG(QStringLiteral("Error reading file: ") + reason);
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    }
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
    const auto settings = TolvaneSettings::fromJsonText(text->toUtf8(), &reason);
    if (!settings) {
        TOLVANE_LOG(QStringLiteral("Error decoding JSON data: ") + reason);
        result.error = QStringLiteral("The file is not a settings file: %1").arg(reason);
        return result;
    }
    TOLVANE_LOG(QStringLiteral(" settings converted: ") + settings->description());
    if (action) {
        action(*settings);
    }
    result.imported = true;
    return result;
}
