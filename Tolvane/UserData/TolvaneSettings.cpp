#include "UserData/TolvaneSettings.h"

#include "UserData/SettingsJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

namespace
{

void setError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

} // namespace

std::optional<QJsonObject> TolvaneSettings::toJson(QString* error) const
{
    SettingsJsonWriter writer;
    writer.write("experimentalEnabled", experimentalEnabled);
    writer.write("showToolBar", showToolBar);
    writer.write("startAtLogin", startAtLogin);
    writer.write("stickyMenu", stickyMenu);
    writer.write("hemingwayEnabled", hemingwayEnabled);
    writer.write("isAlternateViewVisible", isAlternateViewVisible);
    writer.write("isDarkMode", isDarkMode);
    writer.write("onboardingCompleted", onboardingCompleted);
    writer.write("onboardingChatURL", onboardingChatURL);
    writer.write("releaseNoteBuildVersion", releaseNoteBuildVersion);
    writer.write("webViewHeight", webViewHeight);
    writer.write("webViewWidth", webViewWidth);
    writer.write("webViewFSToggleHeight", webViewFSToggleHeight);
    writer.write("webViewFSToggleWidth", webViewFSToggleWidth);
    writer.write("webViewZoom", webViewZoom);
    writer.write("lastVisibleWebView", lastVisibleWebView);
    writer.write("lastTimeChatGPTVisible", lastTimeChatGPTVisible);
    writer.write("sideBarGroup1", sideBarGroup1);
    writer.write("sideBarGroup2", sideBarGroup2);
    writer.write("sideBarGroup3", sideBarGroup3);
    writer.write("sideBarGroup4", sideBarGroup4);
    writer.write("chatUrl", chatUrl);
    writer.write("bardUrl", bardUrl);
    writer.write("bitUrl", bitUrl);
    writer.write("gitUrl", gitUrl);
    writer.write("hemingwayUrl", hemingwayUrl);
    writer.write("jiraUrl", jiraUrl);
    // searchKey is never written: no settings file carries the API key.
    writer.write("markdownString", markdownString);
    if (!writer.ok()) {
        setError(error, writer.error());
        return std::nullopt;
    }
    QJsonObject object = writer.object();
    if (advancedSettings) {
        const auto nested = advancedSettings->toJson(error);
        if (!nested) {
            return std::nullopt;
        }
        object.insert(QStringLiteral("advancedSettings"), *nested);
    }
    return object;
}

std::optional<QByteArray> TolvaneSettings::toJsonText(QString* error) const
{
    const auto object = toJson(error);
    if (!object) {
        return std::nullopt;
    }
    return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}

std::optional<TolvaneSettings> TolvaneSettings::fromJson(const QJsonObject& object, QString* error)
{
    TolvaneSettings settings;
    SettingsJsonReader reader(object);
    reader.read("experimentalEnabled", settings.experimentalEnabled);
    reader.read("showToolBar", settings.showToolBar);
    reader.read("startAtLogin", settings.startAtLogin);
    reader.read("stickyMenu", settings.stickyMenu);
    reader.read("hemingwayEnabled", settings.hemingwayEnabled);
    reader.read("isAlternateViewVisible", settings.isAlternateViewVisible);
    reader.read("isDarkMode", settings.isDarkMode);
    reader.read("onboardingCompleted", settings.onboardingCompleted);
    reader.read("onboardingChatURL", settings.onboardingChatURL);
    reader.read("releaseNoteBuildVersion", settings.releaseNoteBuildVersion);
    reader.read("webViewHeight", settings.webViewHeight);
    reader.read("webViewWidth", settings.webViewWidth);
    reader.read("webViewFSToggleHeight", settings.webViewFSToggleHeight);
    reader.read("webViewFSToggleWidth", settings.webViewFSToggleWidth);
    reader.read("webViewZoom", settings.webViewZoom);
    reader.read("lastVisibleWebView", settings.lastVisibleWebView);
    reader.read("lastTimeChatGPTVisible", settings.lastTimeChatGPTVisible);
    reader.read("sideBarGroup1", settings.sideBarGroup1);
    reader.read("sideBarGroup2", settings.sideBarGroup2);
    reader.read("sideBarGroup3", settings.sideBarGroup3);
    reader.read("sideBarGroup4", settings.sideBarGroup4);
    reader.read("chatUrl", settings.chatUrl);
    reader.read("bardUrl", settings.bardUrl);
    reader.read("bitUrl", settings.bitUrl);
    reader.read("gitUrl", settings.gitUrl);
    reader.read("hemingwayUrl", settings.hemingwayUrl);
    reader.read("jiraUrl", settings.jiraUrl);
    reader.read("searchKey", settings.searchKey);
    reader.read("markdownString", settings.markdownString);
    if (const auto nested = reader.readObject("advancedSettings")) {
        QString nestedError;
        settings.advancedSettings = AdvancedTolvaneSettings::fromJson(*nested, &nestedError);
        if (!settings.advancedSettings) {
            reader.fail(nestedError);
        }
    }
    if (!reader.ok()) {
        setError(error, reader.error());
        return std::nullopt;
    }
    return settings;
}

std::optional<TolvaneSettings> TolvaneSettings::fromJsonText(const QByteArray& text, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        setError(error,
            QStringLiteral("not valid JSON (%1 at offset %2)")
                .arg(parseError.errorString())
                .arg(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        setError(error, QStringLiteral("the file holds no settings object"));
        return std::nullopt;
    }
    return fromJson(document.object(), error);
}

QString TolvaneSettings::description() const
{
    QStringList parts;
    const auto flag = [&parts](const char* name, const std::optional<bool>& value) {
        if (value) {
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name), *value ? "true" : "false");
        }
    };
    const auto number = [&parts](const char* name, const auto& value) {
        if (value) {
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(*value);
        }
    };
    // Free texts (addresses, notes) can carry private data; the log only says whether they are set.
    const auto text = [&parts](const char* name, const std::optional<QString>& value) {
        if (value) {
            parts << QStringLiteral("%1=%2").arg(QLatin1String(name), value->isEmpty() ? "empty" : "set");
        }
    };
    flag("experimentalEnabled", experimentalEnabled);
    flag("showToolBar", showToolBar);
    flag("startAtLogin", startAtLogin);
    flag("stickyMenu", stickyMenu);
    flag("hemingwayEnabled", hemingwayEnabled);
    flag("isAlternateViewVisible", isAlternateViewVisible);
    flag("isDarkMode", isDarkMode);
    flag("onboardingCompleted", onboardingCompleted);
    text("onboardingChatURL", onboardingChatURL);
    number("releaseNoteBuildVersion", releaseNoteBuildVersion);
    number("webViewHeight", webViewHeight);
    number("webViewWidth", webViewWidth);
    number("webViewFSToggleHeight", webViewFSToggleHeight);
    number("webViewFSToggleWidth", webViewFSToggleWidth);
    number("webViewZoom", webViewZoom);
    number("lastVisibleWebView", lastVisibleWebView);
    number("lastTimeChatGPTVisible", lastTimeChatGPTVisible);
    const auto group = [&parts](const char* name, const std::optional<QString>& value) {
        if (value) {
            parts << QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), value->left(8));
        }
    };
    group("sideBarGroup1", sideBarGroup1);
    group("sideBarGroup2", sideBarGroup2);
    group("sideBarGroup3", sideBarGroup3);
    group("sideBarGroup4", sideBarGroup4);
    text("chatUrl", chatUrl);
    text("bardUrl", bardUrl);
    text("bitUrl", bitUrl);
    text("gitUrl", gitUrl);
    text("hemingwayUrl", hemingwayUrl);
    text("jiraUrl", jiraUrl);
    text("markdownString", markdownString);
    if (advancedSettings) {
        number("sideBarMinWidth", advancedSettings->sideBarMinWidth);
        number("sideBarMinHeight", advancedSettings->sideBarMinHeight);
        number("sideBarMaxWidthPercent", advancedSettings->sideBarMaxWidthPercent);
        number("sideBarMaxHeightPercent", advancedSettings->sideBarMaxHeightPercent);
        number("searchHistoryCount", advancedSettings->searchHistoryCount);
    }
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
