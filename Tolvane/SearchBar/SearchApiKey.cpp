#include "SearchBar/SearchApiKey.h"

#include "UserData/UserDefaultsHelper.h"
#include "SearchBar/SearchRequestHelper.h"
#include "Values/WebViewSwitchType.h"

namespace SearchApiKey
{

QString controlCharacterMessage()
{
    return QStringLiteral("The key was not saved: it holds a line break or another control character. "
                          "Paste the key alone.");
}

QString keyringWriteMessage()
{
    return QStringLiteral(
        "The key was not saved: no keyring answered, or it is locked. Tolvane keeps the key "
        "only in the desktop's keyring (Secret Service).");
}

QString keyringResetMessage()
{
    return QStringLiteral("The key was not removed: no keyring answered, or it is locked.");
}

QString read()
{
    return UserDefaultsHelper().getString(UserDefault::searchKey);
}

bool isMissing(const QString& key)
{
    return key.isEmpty() || key == defaultUrlString(WebViewSwitchType::chatgpt);
}

bool isMissingNow()
{
    return isMissing(read());
}

std::optional<QString> store(const QString& key)
{
    if (SearchRequestHelper::hasControlCharacters(key)) {
        return controlCharacterMessage();
    }
    if (!UserDefaultsHelper().set(key, UserDefault::searchKey)) {
        return keyringWriteMessage();
    }
    return std::nullopt;
}

std::optional<QString> reset()
{
    if (!UserDefaultsHelper().set(QString(), UserDefault::searchKey)) {
        return keyringResetMessage();
    }
    return std::nullopt;
}

} // namespace SearchApiKey
