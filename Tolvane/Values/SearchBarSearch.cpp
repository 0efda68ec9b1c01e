/*
 * Converts search history entries between memory and JSON, and their dates between QDateTime and
 * seconds counted from 2001. Writing goes from the list through each entry's toJson into one
 * document; reading runs the same path backwards, checks each level and stops at the first error.
 * The member names are repeated as literals on both sides and must stay the same in each pair.
 */
#include "Values/SearchBarSearch.h"

#include "Platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>

namespace
{

// Seconds from 1970-01-01 to 2001-01-01, the origin of the stored dates.
constexpr double kReferenceOffset = 978307200.0;

// Lets callers pass null when they do not need the reason.
void setError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

} // namespace

// Moves the origin to 1970, then rounds to the nearest millisecond, since truncating could lose
// one to floating-point error. A date of 0.5 becomes 978307200500 ms, half a second into 2001 UTC.
QDateTime SearchBarSearch::dateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(std::llround((date + kReferenceOffset) * 1000.0), Qt::UTC);
}

double SearchBarSearch::referenceSeconds(const QDateTime& moment)
{
    // Dividing by 1000.0 keeps the milliseconds, which integer division would drop. One minute
    // into 2001 is 978307260000 ms and gives 60; earlier moments give negative numbers.
    return static_cast<double>(moment.toMSecsSinceEpoch()) / 1000.0 - kReferenceOffset;
}

double SearchBarSearch::nowReferenceSeconds()
{
    return referenceSeconds(Platform::Clock::now());
}

QJsonObject SearchBarSearch::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("date"), date);
    object.insert(QStringLiteral("searchPrompt"), searchPrompt);
    // Without an answer the member is left out, not written as null; an answer that is present but
    // empty is still written.
    if (resultMarkdown) {
        object.insert(QStringLiteral("resultMarkdown"), *resultMarkdown);
    }
    return object;
}

std::optional<SearchBarSearch> SearchBarSearch::fromJson(const QJsonValue& value, QString* error)
{
    if (!value.isObject()) {
        setError(error, QStringLiteral("a search entry is not an object"));
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue date = object.value(QStringLiteral("date"));
    if (!date.isDouble()) {
        setError(error, QStringLiteral("a search entry has no numeric \"date\""));
        return std::nullopt;
    }
    const QJsonValue prompt = object.value(QStringLiteral("searchPrompt"));
    if (!prompt.isString()) {
        setError(error, QStringLiteral("a search entry has no text \"searchPrompt\""));
        return std::nullopt;
    }
    // The default date reads the clock here and is replaced on the next line.
    SearchBarSearch entry;
    entry.date = date.toDouble();
    entry.searchPrompt = prompt.toString();
    const QJsonValue answer = object.value(QStringLiteral("resultMarkdown"));
    // Missing and null both leave the answer unset, so an entry read with null is written back
    // without the member.
    if (answer.isString()) {
        entry.resultMarkdown = answer.toString();
    } else if (!answer.isUndefined() && !answer.isNull()) {
        setError(error, QStringLiteral("a search entry's \"resultMarkdown\" is not text"));
        return std::nullopt;
    }
    return entry;
}

// An empty history still writes an empty "searches" array, which fromJson requires.
QByteArray SearchBarSearches::toJson() const
{
    QJsonArray array;
    for (const SearchBarSearch& search : searches) {
        array.append(search.toJson());
    }
    QJsonObject document;
    document.insert(QStringLiteral("searches"), array);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

std::optional<SearchBarSearches> SearchBarSearches::fromJson(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        setError(error,
            parseError.errorString() + QStringLiteral(" at offset ") + QString::number(parseError.offset));
        return std::nullopt;
    }
    if (!document.isObject()) {
        setError(error, QStringLiteral("the history is not a JSON object"));
        return std::nullopt;
    }
    const QJsonValue list = document.object().value(QStringLiteral("searches"));
    if (!list.isArray()) {
        setError(error, QStringLiteral("the history has no \"searches\" list"));
        return std::nullopt;
    }
    SearchBarSearches result;
    for (const QJsonValue& item : list.toArray()) {
        // The entry's own reason is passed up unchanged, and the entries read so far are
        // discarded.
        auto entry = SearchBarSearch::fromJson(item, error);
        if (!entry) {
            return std::nullopt;
        }
        result.searches.append(*entry);
    }
    return result;
}
