/*
 * Builds the F1 to F20 list once, on first use, and answers function-key membership by searching
 * that list.
 */
#include "GlobalShortcuts/Key.h"

namespace GlobalShortcuts
{

const QList<Key>& Key::functionKeys()
{
    static const QList<Key> keys { f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17,
        f18, f19, f20 };
    return keys;
}

bool Key::isFunctionKey() const
{
    return functionKeys().contains(*this);
}

} // namespace GlobalShortcuts
