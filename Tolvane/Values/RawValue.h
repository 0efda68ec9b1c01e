#pragma once

#include <QAnyStringView>
#include <QString>
#include <QUtf8StringView>

#include <optional>
#include <vector>

// Enumerations whose cases are stored by a raw value (a key string, an integer, a size) share one
// spelling for the conversions: rawValue(x) as an overload per enumeration, and fromRawValue<E>(raw)
// whose raw type and result come from RawValueTraits<E>. The result is std::optional<E> where an
// unknown raw value names no case, and E itself where every raw value maps to some case.
template <typename E> struct RawValueTraits;

template <typename E>
typename RawValueTraits<E>::Result fromRawValue(const typename RawValueTraits<E>::Raw& raw);

// Every case in declaration order.
template <typename E> const std::vector<E>& allCases();

// The conversions for an enumeration whose raw values are texts listed in a table of rows, one row per
// case in declaration order: `caseField` names the row's case and `textField` its UTF-8 raw text.
namespace RawValueTable
{

template <typename Rows, typename Row, typename E>
QString rawValueOf(const Rows& rows, E Row::*caseField, const char* Row::*textField, E value)
{
    for (const Row& row : rows) {
        if (row.*caseField == value) {
            return QString::fromUtf8(row.*textField);
        }
    }
    return {};
}

// The case whose raw text is exactly `raw` (letter case counts), or none.
template <typename Rows, typename Row, typename E>
std::optional<E> caseOf(const Rows& rows, E Row::*caseField, const char* Row::*textField, const QString& raw)
{
    for (const Row& row : rows) {
        if (QAnyStringView::equal(raw, QUtf8StringView(row.*textField))) {
            return row.*caseField;
        }
    }
    return std::nullopt;
}

template <typename Rows, typename Row, typename E> std::vector<E> casesOf(const Rows& rows, E Row::*caseField)
{
    std::vector<E> cases;
    for (const Row& row : rows) {
        cases.push_back(row.*caseField);
    }
    return cases;
}

} // namespace RawValueTable
