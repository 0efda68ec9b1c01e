#include "UserData/SettingsImportRules.h"

#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QUrl>

#include <array>
#include <cmath>

namespace SettingsImportRules
{

namespace
{

// The widths and heights the presets store, with the older values the presets still read.
constexpr std::array<double, 9> kWidths { 340, 600, 980, 1420, 3840, 460, 1600, 1860, 2200 };
constexpr std::array<double, 6> kHeights { 480, 600, 980, 1240, 2160, 740 };

template <size_t N> bool isOneOf(double value, const std::array<double, N>& values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Group editor choices: 0 none, 1...7 the kinds chatgpt ... markdown.
std::optional<int> pickerIndexOf(QChar c, bool allowNone)
{
    if (allowNone && c == QLatin1Char('-')) {
        return 0;
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('6')) {
        return c.unicode() - '0' + 1;
    }
    return std::nullopt;
}

} // namespace

bool isValidGroupCode(const QString& code)
{
    if (code.size() != 4) {
        return false;
    }
    const auto main = pickerIndexOf(code[0], false);
    const auto side1 = pickerIndexOf(code[1], true);
    const auto side2 = pickerIndexOf(code[2], true);
    if (!main || !side1 || !side2 || (code[3] != QLatin1Char('0') && code[3] != QLatin1Char('1'))) {
        return false;
    }
    return *main != *side1 && *main != *side2 && *side1 != *side2;
}

std::optional<QString> refusal(const TolvaneSettings& s)
{
    const std::array<std::pair<const char*, const std::optional<QString>*>, 7> addresses { {
        { "chatUrl", &s.chatUrl },
        { "bardUrl", &s.bardUrl },
        { "bitUrl", &s.bitUrl },
        { "gitUrl", &s.gitUrl },
        { "hemingwayUrl", &s.hemingwayUrl },
        { "jiraUrl", &s.jiraUrl },
        { "onboardingChatURL", &s.onboardingChatURL },
    } };
    for (const auto& [key, value] : addresses) {
        // An empty address stands for "not set", as an export of untouched settings writes it.
        if (!value->has_value() || (*value)->isEmpty()) {
            continue;
        }
        const QUrl url((**value), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty()) {
            return QStringLiteral("\"%1\" is not a web address (http or https with a host).")
                .arg(QString::fromLatin1(key));
        }
    }

    const std::array<std::pair<const char*, std::optional<double>>, 2> widths { {
        { "webViewWidth", s.webViewWidth },
        { "webViewFSToggleWidth", s.webViewFSToggleWidth },
    } };
    for (const auto& [key, value] : widths) {
        if (value && !isOneOf(*value, kWidths)) {
            return QStringLiteral("\"%1\" is not one of the window widths (%2).")
                .arg(QString::fromLatin1(key), QString::number(*value));
        }
    }
    const std::array<std::pair<const char*, std::optional<double>>, 2> heights { {
        { "webViewHeight", s.webViewHeight },
        { "webViewFSToggleHeight", s.webViewFSToggleHeight },
    } };
    for (const auto& [key, value] : heights) {
        if (value && !isOneOf(*value, kHeights)) {
            return QStringLiteral("\"%1\" is not one of the window heights (%2).")
                .arg(QString::fromLatin1(key), QString::number(*value));
        }
    }
    if (s.webViewZoom && !(*s.webViewZoom >= kMinZoom && *s.webViewZoom <= kMaxZoom)) {
        return QStringLiteral("\"webViewZoom\" must lie between 0.25 and 5.0 (%1).").arg(*s.webViewZoom);
    }

    const std::array<std::pair<const char*, const std::optional<QString>*>, 4> groups { {
        { "sideBarGroup1", &s.sideBarGroup1 },
        { "sideBarGroup2", &s.sideBarGroup2 },
        { "sideBarGroup3", &s.sideBarGroup3 },
        { "sideBarGroup4", &s.sideBarGroup4 },
    } };
    for (const auto& [key, value] : groups) {
        // An empty code clears the group, as the store reads it.
        if (value->has_value() && !(*value)->isEmpty() && !isValidGroupCode(**value)) {
            return QStringLiteral("\"%1\" is not a side-bar group: it needs a main view and at least one "
                                  "other, no view twice.")
                .arg(QString::fromLatin1(key));
        }
    }

    if (const auto& advanced = s.advancedSettings) {
        const std::array<std::pair<const char*, std::optional<double>>, 4> percents { {
            { "sideBarMinWidth", advanced->sideBarMinWidth },
            { "sideBarMinHeight", advanced->sideBarMinHeight },
            { "sideBarMaxWidthPercent", advanced->sideBarMaxWidthPercent },
            { "sideBarMaxHeightPercent", advanced->sideBarMaxHeightPercent },
        } };
        for (const auto& [key, value] : percents) {
            if (value && !(*value >= 7 && *value <= 45)) {
                return QStringLiteral("\"%1\" must lie between 7 and 45 (%2).")
                    .arg(QString::fromLatin1(key), QString::number(*value));
            }
        }
        if (advanced->searchHistoryCount
            && (*advanced->searchHistoryCount < 3 || *advanced->searchHistoryCount > 36)) {
            return QStringLiteral("\"searchHistoryCount\" must lie between 3 and 36 (%1).")
                .arg(*advanced->searchHistoryCount);
        }
    }
    return std::nullopt;
}

bool carriesNothing(const TolvaneSettings& settings)
{
    TolvaneSettings record = settings;
    if (record.advancedSettings && *record.advancedSettings == AdvancedTolvaneSettings {}) {
        record.advancedSettings.reset();
    }
    return record == TolvaneSettings {};
}

TolvaneSettings prepared(const TolvaneSettings& settings)
{
    TolvaneSettings result = settings;
    if (result.searchKey && result.searchKey->trimmed().isEmpty()) {
        result.searchKey.reset();
    }
    return result;
}

} // namespace SettingsImportRules
