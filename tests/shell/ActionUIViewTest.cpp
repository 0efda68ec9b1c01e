#include "ActionUIView.h"

#include <gtest/gtest.h>

TEST(ActionCompletionType, SymbolNamesNameTheirCasesAndNothingElse)
{
    struct Case {
        ActionCompletionType type;
        const char* symbol;
    };
    const Case cases[] = {
        { ActionCompletionType::left, "arrow.backward.square" },
        { ActionCompletionType::right, "arrow.right.square" },
        { ActionCompletionType::up, "arrow.up.square" },
        { ActionCompletionType::down, "arrow.down.square" },
        { ActionCompletionType::expand, "arrow.up.backward.and.arrow.down.forward" },
        { ActionCompletionType::collapse, "arrow.down.right.and.arrow.up.left" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(rawValue(c.type), QString::fromLatin1(c.symbol));
        EXPECT_EQ(fromRawValue<ActionCompletionType>(QString::fromLatin1(c.symbol)), c.type);
    }
    for (const char* other : { "", "expand", "Arrow.up.square", "arrow.up.square " }) {
        SCOPED_TRACE(other);
        EXPECT_EQ(fromRawValue<ActionCompletionType>(QString::fromLatin1(other)), std::nullopt);
    }
}
