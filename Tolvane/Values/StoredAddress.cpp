#include "Values/StoredAddress.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace
{

bool isSchemeLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isSchemeCharacter(QChar c)
{
    return isSchemeLetter(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')
        || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// What a browser drops from both ends of an address before reading it.
bool isControlOrSpace(QChar c)
{
    return c.unicode() <= 0x20;
}

// What a browser drops from anywhere in an address before reading it.
bool isTabOrNewline(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The schemes whose addresses a browser reads with a host however many slashes (none included)
// follow the colon, and with "\" taken for "/". "file" is one too, but it has no user info to find.
bool isSpecialScheme(const QString& scheme)
{
    static const QStringList special = { QStringLiteral("http"), QStringLiteral("https"),
        QStringLiteral("ws"), QStringLiteral("wss"), QStringLiteral("ftp") };
    return special.contains(scheme);
}

// The characters of `text` a browser reads, by their positions in `text`.
std::vector<qsizetype> readPositions(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isControlOrSpace(text.at(begin))) {
        ++begin;
    }
    while (end > begin && isControlOrSpace(text.at(end - 1))) {
        --end;
    }
    std::vector<qsizetype> positions;
    positions.reserve(static_cast<size_t>(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        if (!isTabOrNewline(text.at(i))) {
            positions.push_back(i);
        }
    }
    return positions;
}

// Whether a browser takes `authority` (no "@" in it) for a host with an optional port: a port that
// is no number makes the whole address one it refuses.
bool hasNumericPort(QStringView authority)
{
    qsizetype from = 0;
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        from = close < 0 ? authority.size() : close;
    }
    const qsizetype colon = authority.indexOf(QLatin1Char(':'), from);
    if (colon < 0) {
        return true;
    }
    for (QChar c : authority.mid(colon + 1)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

QString storedAddress(const QString& text)
{
    const std::vector<qsizetype> at = readPositions(text);
    const size_t count = at.size();
    const auto read = [&](size_t i) { return text.at(at[i]); };

    size_t i = 0;
    if (count == 0 || !isSchemeLetter(read(0))) {
        return text;
    }
    QString scheme;
    while (i < count && isSchemeCharacter(read(i))) {
        scheme.append(read(i).toLower());
        ++i;
    }
    if (i >= count || read(i) != QLatin1Char(':')) {
        return text;
    }
    ++i;

    const bool special = isSpecialScheme(scheme);
    const auto isSlash
        = [&](QChar c) { return c == QLatin1Char('/') || (special && c == QLatin1Char('\\')); };
    if (special) {
        while (i < count && isSlash(read(i))) {
            ++i;
        }
    } else if (i + 1 < count && read(i) == QLatin1Char('/') && read(i + 1) == QLatin1Char('/')) {
        i += 2;
    } else {
        // No authority: whatever follows is a path, and an "@" in it is no user info.
        return text;
    }
    const size_t authority = i;

    // The authority ends where the path, the query or the fragment begins; the user info is all of it
    // up to its last "@".
    std::optional<size_t> lastAt;
    size_t end = authority;
    for (; end < count; ++end) {
        const QChar c = read(end);
        if (isSlash(c) || c == QLatin1Char('?') || c == QLatin1Char('#')) {
            break;
        }
        if (c == QLatin1Char('@')) {
            lastAt = end;
        }
    }
    if (!lastAt && end < count && !isSlash(read(end))) {
        // A "?" or "#" in a password ends the authority early, and its port then is no number: the
        // browser refuses the whole address. It can never be loaded, so nothing is lost by reading
        // the password out up to the path instead, as it would otherwise stay in the settings.
        QString host;
        for (size_t j = authority; j < end; ++j) {
            host.append(read(j));
        }
        if (!hasNumericPort(host)) {
            for (size_t j = end; j < count && !isSlash(read(j)); ++j) {
                if (read(j) == QLatin1Char('@')) {
                    lastAt = j;
                }
            }
        }
    }
    if (!lastAt) {
        return text;
    }
    return text.left(at[authority]) + text.mid(at[*lastAt] + 1);
}
