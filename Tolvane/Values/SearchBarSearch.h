#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One entry of the search history. `date` is kept as the stored number, seconds since
// 2001-01-01 00:00:00 UTC, so that an entry reads back exactly equal to what was written.
struct SearchBarSearch {
    double date = nowReferenceSeconds();
    QString searchPrompt;
    std::optional<QString> resultMarkdown; // the answer as HTML, despite the name

    bool operator==(const SearchBarSearch&) const = default;

    QDateTime dateTime() const;
    static double referenceSeconds(const QDateTime& moment);
    static double nowReferenceSeconds();

    QJsonObject toJson() const;
    // Strict: "date" must be a number and "searchPrompt" a string; "resultMarkdown" a string, null or
    // missing. Unknown members are ignored.
    static std::optional<SearchBarSearch> fromJson(const QJsonValue& value, QString* error = nullptr);
};

// The stored history document {"searches": [...]}.
struct SearchBarSearches {
    QList<SearchBarSearch> searches;

    bool operator==(const SearchBarSearches&) const = default;

    // Pretty-printed UTF-8 JSON.
    QByteArray toJson() const;
    // The whole document or nothing: one bad entry fails it. `error` receives the reason.
    static std::optional<SearchBarSearches> fromJson(const QByteArray& json, QString* error = nullptr);
};
