#pragma once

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
