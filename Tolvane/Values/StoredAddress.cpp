#include "Values/StoredAddress.h"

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

} // namespace

QString storedAddress(const QString& text)
{
    // Spaces typed before the scheme do not hide what follows it.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) {
        ++i;
    }
    if (i >= text.size() || !isSchemeLetter(text.at(i))) {
        return text;
    }
    while (i < text.size() && isSchemeCharacter(text.at(i))) {
        ++i;
    }
    if (QStringView(text).mid(i, 3) != QLatin1String("://")) {
        return text;
    }
    const qsizetype authority = i + 3;
    qsizetype path = text.indexOf(QLatin1Char('/'), authority);
    if (path < 0) {
        path = text.size();
    }
    qsizetype at = -1;
    for (qsizetype j = authority; j < path; ++j) {
        if (text.at(j) == QLatin1Char('@')) {
            at = j;
        }
    }
    if (at < 0) {
        return text;
    }
    return text.left(authority) + text.mid(at + 1);
}
