/*
 * Gives typed access to the stored settings, filling in a default where nothing usable is stored.
 * The named accessors go through a few generic getters, and writes go through set for one value or
 * setAll for a batch. Addresses lose their user name and password on both the way in and the way
 * out. The API key is turned away by the text getter and by both writers; it travels through the
 * credential store, which answers by callback. Side-bar groups and the search history are kept as
 * encoded texts and decoded on each read.
 */
#include "UserData/UserDefaultsHelper.h"

#include "UserData/SiteAddresses.h"
#include "Values/MarkdownText.h"
#include "Values/StoredAddress.h"
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "Platform/Clock.h"
#include "Platform/CredentialStore.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The settings that hold an address someone typed, pasted or imported.
constexpr UserDefault kAddressSettings[]
    = { UserDefault::onboardingChatURL, UserDefault::chatUrl, UserDefault::bardUrl, UserDefault::bitUrl,
          UserDefault::gitUrl, UserDefault::hemingwayUrl, UserDefault::jiraUrl };

// Decides both what storedForm strips on writing and what getString strips on reading, so a new
// address setting must be added to the list above to get either.
bool isAddressSetting(UserDefault key)
{
    return std::find(std::begin(kAddressSettings), std::end(kAddressSettings), key)
        != std::end(kAddressSettings);
}

// What is written under `key`: an address never keeps a user name or password, whichever way it came.
QVariant storedForm(UserDefault key, const QVariant& value)
{
    // The type is checked first because toString would turn a value of another type into text and
    // change what is stored.
    if (isAddressSetting(key) && value.metaType() == QMetaType::fromType<QString>()) {
        return storedAddress(value.toString());
    }
    return value;
}

// The three lastVisible accessors share this, so they agree on when the stored number is usable;
// each then falls back to its own chat value.
std::optional<WebViewSwitchType> storedLastVisibleKind(const UserDefaultsHelper& helper)
{
    const qint64 raw = helper.getInt(UserDefault::lastVisibleWebView);
    // The range is checked on the 64-bit value, before the cast. A stored 4294967297 would
    // otherwise narrow to 1 and pass for a real kind.
    if (raw < 0 || raw > 10) {
        return std::nullopt;
    }
    return fromRawValue<WebViewSwitchType>(static_cast<int>(raw));
}

// One ASCII digit naming a kind; a digit that names none counts as the chat site.
std::optional<WebViewSwitchType> kindFromDigit(const QString& character)
{
    // Comparing with '0' and '9' admits ASCII digits alone; digits of other scripts are refused,
    // and so the subtraction below gives 0 to 9.
    if (character.size() != 1 || character[0] < QLatin1Char('0') || character[0] > QLatin1Char('9')) {
        return std::nullopt;
    }
    const int digit = character[0].unicode() - '0';
    return fromRawValue<WebViewSwitchType>(digit).value_or(WebViewSwitchType::chatgpt);
}

// User-perceived characters, so that a digit followed by a combining mark is not read as a digit.
QStringList graphemes(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at position 0 and returns -1 past the last boundary, so each turn cuts the
    // piece between two neighbouring boundaries. An empty text gives an empty list.
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

// Where reading a stored group code starts from.
SidebarGroup startingSidebarGroup()
{
    // Not full screen, the chat site as the main view, Jira in one side bar and nothing in the
    // other.
    return SidebarGroup { false, WebViewSwitchType::chatgpt, WebViewSwitchType::jira, std::nullopt };
}

} // namespace

UserDefaultsHelper::UserDefaultsHelper()
    : defaults(Platform::UserDefaults::standard())
{
}

bool UserDefaultsHelper::experimentalEnabled() const
{
    return getBool(UserDefault::experimentalEnabled, false);
}

bool UserDefaultsHelper::showToolBar() const
{
    return getBool(UserDefault::showToolBar, true);
}

bool UserDefaultsHelper::startAtLogin() const
{
    return getBool(UserDefault::startAtLogin, false);
}

bool UserDefaultsHelper::hemingwayEnabled() const
{
    return getBool(UserDefault::hemingwayEnabled, false);
}

QString UserDefaultsHelper::onboardingChatURL() const
{
    return getString(UserDefault::onboardingChatURL);
}

WebViewSwitchType UserDefaultsHelper::lastVisibleWebView() const
{
    return storedLastVisibleKind(*this).value_or(WebViewSwitchType::chatgpt);
}

UserDefault UserDefaultsHelper::lastVisibleUserDefault() const
{
    const auto kind = storedLastVisibleKind(*this);
    // Without a usable kind this gives the chat address, the same setting getUserDefault gives for
    // a kind that is no site.
    return kind ? getUserDefault(*kind) : UserDefault::chatUrl;
}

EasterEggItem UserDefaultsHelper::lastVisibleEasterEgg() const
{
    const auto kind = storedLastVisibleKind(*this);
    return kind ? getEasterEgg(*kind) : EasterEggItem::chatGPT;
}

qint64 UserDefaultsHelper::releaseNoteBuildVersion() const
{
    return getInt(UserDefault::releaseNoteBuildVersion);
}

std::optional<SidebarGroup> UserDefaultsHelper::sideBarGroup1() const
{
    // Nothing comes back when the setting is missing or empty; any other text gives a group,
    // however damaged it is.
    return getSidebarGroup(UserDefault::sideBarGroup1);
}

std::optional<SidebarGroup> UserDefaultsHelper::sideBarGroup2() const
{
    return getSidebarGroup(UserDefault::sideBarGroup2);
}

std::optional<SidebarGroup> UserDefaultsHelper::sideBarGroup3() const
{
    return getSidebarGroup(UserDefault::sideBarGroup3);
}

std::optional<SidebarGroup> UserDefaultsHelper::sideBarGroup4() const
{
    return getSidebarGroup(UserDefault::sideBarGroup4);
}

SidebarGroup UserDefaultsHelper::defaultSidebarGroup() const
{
    return startingSidebarGroup();
}

bool UserDefaultsHelper::stickyMenu() const
{
    return getBool(UserDefault::stickyMenu, false);
}

bool UserDefaultsHelper::onboardingCompleted() const
{
    return getBool(UserDefault::onboardingCompleted, false);
}

double UserDefaultsHelper::webViewFSToggleWidth() const
{
    // A stored width of 0 also gives the medium preset, because getCGFloat takes 0 for not set.
    // The three size accessors that follow behave the same way.
    return getCGFloat(UserDefault::webViewFSToggleWidth, rawValue(AppearanceWidth::medium));
}

double UserDefaultsHelper::webViewFSToggleHeight() const
{
    return getCGFloat(UserDefault::webViewFSToggleHeight, rawValue(AppearanceHeight::medium));
}

double UserDefaultsHelper::webViewHeight() const
{
    return getCGFloat(UserDefault::webViewHeight, rawValue(AppearanceHeight::medium));
}

double UserDefaultsHelper::webViewWidth() const
{
    return getCGFloat(UserDefault::webViewWidth, rawValue(AppearanceWidth::medium));
}

double UserDefaultsHelper::webViewZoom() const
{
    // The store hands floats back in single precision (0.85 reads as 0.8500000238...); two decimals
    // make the value equal to the preset it was written from. std::round rounds halves away from zero.
    const double zoom = getCGFloat(UserDefault::webViewZoom, rawValue(AppearanceFontSize::normal));
    // For 0.8500000238 the product is 85.00000238, which rounds to 85 and divides back to 0.85.
    return std::round(zoom * 100.0) / 100.0;
}

double UserDefaultsHelper::sideBarMinWidth() const
{
    return getCGFloat(UserDefault::sideBarMinWidth, 45);
}

double UserDefaultsHelper::sideBarMinHeight() const
{
    return getCGFloat(UserDefault::sideBarMinHeight, 45);
}

double UserDefaultsHelper::sideBarMaxWidthPercent() const
{
    // Returned as stored, without a range check; sideBarPercentInUse brings the number into range.
    return getCGFloat(UserDefault::sideBarMaxWidthPercent, 21);
}

double UserDefaultsHelper::sideBarMaxHeightPercent() const
{
    return getCGFloat(UserDefault::sideBarMaxHeightPercent, 21);
}

double UserDefaultsHelper::sideBarPercentInUse(double percent)
{
    // Keeps a percentage usable whatever was stored or imported: 120 becomes 100 and -5 becomes 0.
    return std::clamp(percent, 0.0, 100.0);
}

qint64 UserDefaultsHelper::searchBarHistoryCount() const
{
    // A stored 0 reads as 7, since getInt with a default treats 0 as not set.
    return getInt(UserDefault::searchBarHistoryCount, 7);
}

SearchModelEnum UserDefaultsHelper::searchBarModel() const
{
    // The fallback is the first model in the list, so the order of that list matters and it must
    // not be empty.
    return fromRawValue<SearchModelEnum>(
        getString(UserDefault::searchBarModel, rawValue(allCases<SearchModelEnum>().front())));
}

bool UserDefaultsHelper::allowEscToExitFS() const
{
    return getBool(UserDefault::allowEscapeToExitFS, false);
}

bool UserDefaultsHelper::allowCmdEscToEnterFS() const
{
    return getBool(UserDefault::allowCmdEscToEnterFS, false);
}

bool UserDefaultsHelper::markdownAutoSaveEnabled() const
{
    return getBool(UserDefault::markdownAutoSaveEnabled, true);
}

qint64 UserDefaultsHelper::markdownAutoSaveInterval() const
{
    return getInt(UserDefault::markdownAutoSaveInterval, 15);
}

qint64 UserDefaultsHelper::markdownAutoSaveSecondsInUse() const
{
    // This is 2147483, the largest number of whole seconds whose milliseconds (2147483000) still
    // fit in an int.
    constexpr qint64 kLongest = std::numeric_limits<int>::max() / 1000;
    // The lower bound of 1 keeps a negative interval from getting through. The explicit template
    // argument is needed because the int literal and the qint64 values would not deduce one type.
    return std::clamp<qint64>(markdownAutoSaveInterval(), 1, kLongest);
}

qint64 UserDefaultsHelper::markdownCharCountState() const
{
    return getInt(UserDefault::markdownCharCountState, 0);
}

QString UserDefaultsHelper::markdownNotesDefaultText() const
{
    // The sample appears only while nothing is stored; a text the user has emptied stays empty.
    return getString(UserDefault::markdownNotesDefaultText, MarkdownText::sampleLongMarkdown());
}

QString UserDefaultsHelper::markdownAutoSavedText() const
{
    return getString(UserDefault::markdownAutoSavedText, QString());
}

// Writes four positions: main view, first side bar, second side bar, full screen. With raw values
// 1 and 6, no second side bar and full screen on, the code is "16-1". The reader takes one
// character per position, so a kind used in a group needs a one-digit raw value.
QString UserDefaultsHelper::sidebarGroupCode(const SidebarGroup& group)
{
    const auto side = [](const std::optional<WebViewSwitchType>& kind) {
        return kind ? QString::number(rawValue(*kind)) : QStringLiteral("-");
    };
    return QString::number(rawValue(group.mainView)) + side(group.sideBar1) + side(group.sideBar2)
        + (group.isFullScreen ? QStringLiteral("1") : QStringLiteral("0"));
}

// The reverse of sidebarGroupCode. For "1x-1" the main view comes from 1, the unreadable x leaves
// the first side bar at Jira, the dash empties the second, and the last 1 turns full screen on.
std::optional<SidebarGroup> UserDefaultsHelper::sidebarGroupFromCode(const QString& code)
{
    if (code.isEmpty()) {
        return std::nullopt;
    }
    // Lenient on purpose: every position that cannot be read keeps the default group's value.
    SidebarGroup group = startingSidebarGroup();
    const QStringList characters = graphemes(code);
    // A short code leaves the remaining positions at their defaults, and anything after the fourth
    // character is ignored.
    for (qsizetype index = 0; index < characters.size() && index < 4; ++index) {
        const QString& character = characters[index];
        const bool isDash = character == QLatin1String("-");
        const auto kind = kindFromDigit(character);
        switch (index) {
        case 0:
            // A dash is no digit, so it leaves the main view as it is: a group cannot be without
            // one.
            if (kind) {
                group.mainView = *kind;
            }
            break;
        case 1:
            if (isDash) {
                // A dash must actively clear the side bar, because the starting group already has
                // one set; an unreadable character leaves it alone.
                group.sideBar1.reset();
            } else if (kind) {
                group.sideBar1 = kind;
            }
            break;
        case 2:
            if (isDash) {
                group.sideBar2.reset();
            } else if (kind) {
                group.sideBar2 = kind;
            }
            break;
        case 3:
            // Any other character, such as 2, keeps the starting value, which is not full screen.
            if (character == QLatin1String("1")) {
                group.isFullScreen = true;
            } else if (character == QLatin1String("0")) {
                group.isFullScreen = false;
            }
            break;
        }
    }
    return group;
}

std::optional<SidebarGroup> UserDefaultsHelper::getSidebarGroup(UserDefault key) const
{
    return sidebarGroupFromCode(getString(key));
}

bool UserDefaultsHelper::setSidebarGroup(const SidebarGroup& group, UserDefault key)
{
    return set(sidebarGroupCode(group), key);
}

QList<SearchBarSearch> UserDefaultsHelper::getSearchBarSearches() const
{
    QString error;
    const auto document
        = SearchBarSearches::fromJson(getString(UserDefault::searchBarSearches).toUtf8(), &error);
    // A history that cannot be decoded looks to the caller like an empty one. The stored text is
    // left as it is until the next write replaces it.
    if (!document) {
        TOLVANE_LOG(QStringLiteral("Error decoding JSON data: ") + error);
        return {};
    }
    TOLVANE_LOG(QStringLiteral(" SearchBarSearches converted"));
    return document->searches;
}

bool UserDefaultsHelper::setSearchBarSearches(const QList<SearchBarSearch>& searches)
{
    return set(searchBarSearchesText(searches), UserDefault::searchBarSearches);
}

QString UserDefaultsHelper::searchBarSearchesText(const QList<SearchBarSearch>& searches)
{
    // JSON has no form for a date that is not finite; such a history is replaced by the empty text,
    // which reads back as an empty history.
    for (const SearchBarSearch& search : searches) {
        if (!std::isfinite(search.date)) {
            TOLVANE_LOG(QStringLiteral("Error encoding JSON: a search date is not a finite number"));
            return QString();
        }
    }
    const SearchBarSearches document { searches };
    return QString::fromUtf8(document.toJson());
}

QString UserDefaultsHelper::getString(UserDefault key) const
{
    return getString(key, QString());
}

QString UserDefaultsHelper::getString(UserDefault key, const QString& defaultValue) const
{
    // Stops the key from being looked up in the settings file; the caller gets its own default
    // back and the misuse is reported.
    if (key == UserDefault::searchKey) {
        TOLVANE_REPORT(QStringLiteral("the API key is read only through readSearchKey"));
        return defaultValue;
    }
    const std::optional<QString> stored = defaults.string(rawValue(key));
    // Only a missing value gets the default. A stored empty text is returned as it is, which is
    // why getUrl checks for an empty address itself.
    if (!stored) {
        return defaultValue;
    }
    // An address stored with a password (by an older version, or by hand) is read without it even
    // before the start-up clean-up has written it back: nothing loads, shows or exports it.
    return isAddressSetting(key) ? storedAddress(*stored) : *stored;
}

bool UserDefaultsHelper::getBool(UserDefault key, bool defaultValue) const
{
    // The default has to be registered before the read below, because boolValue has no parameter
    // for one. A default of false is not registered and is left to boolValue's own answer.
    if (defaultValue) {
        defaults.registerDefaults({ { rawValue(key), true } });
    }
    return defaults.boolValue(rawValue(key));
}

qint64 UserDefaultsHelper::getInt(UserDefault key) const
{
    return defaults.integer(rawValue(key));
}

qint64 UserDefaultsHelper::getInt(UserDefault key, qint64 defaultValue) const
{
    const qint64 value = getInt(key);
    // Zero stands for not set, so this overload cannot return a stored 0 unless the default is 0
    // too. Callers that need the plain number use the one above.
    return value == 0 ? defaultValue : value;
}

double UserDefaultsHelper::getCGFloat(UserDefault key, double defaultValue) const
{
    // Widening to double keeps the single-precision error, which webViewZoom rounds away
    // afterwards.
    const double value = static_cast<double>(defaults.floatValue(rawValue(key)));
    return value == 0 ? defaultValue : value;
}

bool UserDefaultsHelper::set(const QVariant& value, UserDefault key)
{
    // The zoom and the window sizes are turned into doubles whatever type arrives. A text that is
    // no number becomes 0, which then reads back as the default.
    switch (key) {
    case UserDefault::searchKey:
        // Never the defaults file, and never a wait for the keyring here.
        TOLVANE_REPORT(QStringLiteral("the API key is stored only through setSearchKey"));
        return false;
    case UserDefault::webViewZoom:
        return setViewZoom(value.toDouble());
    case UserDefault::webViewHeight:
        return setViewHeight(value.toDouble());
    case UserDefault::webViewWidth:
        return setViewWidth(value.toDouble());
    default:
        return defaults.set(rawValue(key), storedForm(key, value));
    }
}

void UserDefaultsHelper::removeUserInfoFromStoredAddresses()
{
    // Only what needs it is written again, all in one write: a start with clean addresses leaves the
    // file untouched.
    QList<std::pair<UserDefault, QVariant>> cleaned;
    for (UserDefault key : kAddressSettings) {
        // Reads the raw object, because getString already strips addresses and would hide the very
        // difference this loop looks for.
        const QVariant value = defaults.object(rawValue(key));
        if (value.metaType() == QMetaType::fromType<QString>()
            && storedAddress(value.toString()) != value.toString()) {
            // The value is added unstripped; setAll cleans it through storedForm.
            cleaned.append({ key, value });
        }
    }
    if (!cleaned.isEmpty()) {
        // The result can be ignored: if the write fails, getString still strips the address on
        // reading and the next call tries again.
        setAll(cleaned);
    }
}

bool UserDefaultsHelper::setAll(const QList<std::pair<UserDefault, QVariant>>& values, QString* problem)
{
    QVariantMap stored;
    // The map holds one value per key, so when a key occurs twice in the list the later value
    // wins.
    for (const auto& [key, value] : values) {
        if (key == UserDefault::searchKey) {
            if (problem) {
                *problem = QStringLiteral("the API key belongs in the keyring");
            }
            // Leaves before the store is touched, so one API key in the list keeps the whole batch
            // from being written.
            return false;
        }
        // The zoom and the window size are stored under the names their private setters use, which
        // are their raw values.
        stored.insert(rawValue(key), storedForm(key, value));
    }
    return defaults.setValues(stored, problem);
}

QString UserDefaultsHelper::lastWriteProblem() const
{
    return defaults.lastWriteProblem();
}

bool UserDefaultsHelper::lastWriteRefused() const
{
    // Speaks of the latest write, so it must be asked before another one is made.
    return defaults.lastWriteRefused();
}

// 10800 seconds are three hours. With a stored moment of 1000000 this turns true at 1010800
// exactly; a moment in the future gives false.
bool UserDefaultsHelper::hasBeenThreeHoursSinceLGPTVisible() const
{
    const qint64 last = getInt(UserDefault::lastTimeChatGPTVisible);
    const qint64 now = Platform::Clock::now().toSecsSinceEpoch();
    // Compared this way round, a stored moment of any size (an imported file may hold one far in the
    // past or the future) cannot overflow the difference.
    return last <= now - 10800;
}

// Reading and writing the key both take the account name from here, so they always address the
// same entry. It is "searchBarKey", and changing that text in the table would leave a saved key
// unfound.
QString UserDefaultsHelper::searchKeyAccount()
{
    return rawValue(UserDefault::searchKey);
}

// Returns without the key; the answer comes through done.
void UserDefaultsHelper::readSearchKey(QObject* context, Platform::CredentialStore::Done done)
{
    Platform::CredentialStore::shared().read(searchKeyAccount(), context, std::move(done));
}

void UserDefaultsHelper::setSearchKey(
    const QString& key, QObject* context, Platform::CredentialStore::Done done)
{
    // The key lives only in the keyring; without one it is not kept anywhere.
    Platform::CredentialStore::shared().write(searchKeyAccount(), key, context, std::move(done));
}

// Stores the zoom as given; the rounding to two decimals happens on reading.
bool UserDefaultsHelper::setViewZoom(double zoom)
{
    return defaults.set(rawValue(UserDefault::webViewZoom), zoom);
}

bool UserDefaultsHelper::setViewHeight(double height)
{
    // No range is checked, and a height of 0 reads back as the medium preset.
    return defaults.set(rawValue(UserDefault::webViewHeight), height);
}

bool UserDefaultsHelper::setViewWidth(double width)
{
    return defaults.set(rawValue(UserDefault::webViewWidth), width);
}
