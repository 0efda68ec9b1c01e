#include "Shell/ActionUIView.h"

#include "Platform/Symbols.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(ActionCompletionType, EachCaseNamesItsOwnDrawableSymbolAndNoOtherTextNamesOne)
{
    const ActionCompletionType all[]
        = { ActionCompletionType::left, ActionCompletionType::right, ActionCompletionType::up,
              ActionCompletionType::down, ActionCompletionType::expand, ActionCompletionType::collapse };
    QSet<QString> names;
    for (ActionCompletionType type : all) {
        const QString name = rawValue(type);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Platform::Symbols::exists(name));
        EXPECT_EQ(fromRawValue<ActionCompletionType>(name), type);
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 6);
    EXPECT_EQ(rawValue(ActionCompletionType::expand), "arrow.up.backward.and.arrow.down.forward");
    for (const char* other : { "", "expand", "Arrow.up.square", "arrow.up.square " }) {
        SCOPED_TRACE(other);
        EXPECT_EQ(fromRawValue<ActionCompletionType>(QString::fromLatin1(other)), std::nullopt);
    }
}
