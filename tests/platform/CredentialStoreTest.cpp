#include "Platform/CredentialStore.h"
#include "fakes/FakeCredentialStore.h"

#include <gtest/gtest.h>

using Platform::CredentialStore;

TEST(CredentialStore, ItemsAreWrittenReadReplacedAndRemovedThroughTheInterface)
{
    FakeCredentialStore fake;
    CredentialStore::setSharedForTesting(&fake);
    CredentialStore& store = CredentialStore::shared();
    EXPECT_EQ(&store, &fake);

    EXPECT_EQ(store.read("searchBarKey"), std::nullopt);
    EXPECT_TRUE(store.write("searchBarKey", "first"));
    EXPECT_EQ(store.read("searchBarKey"), QString("first"));
    EXPECT_EQ(store.read("other"), std::nullopt) << "items are kept per account";
    EXPECT_TRUE(store.write("searchBarKey", "second"));
    EXPECT_EQ(store.read("searchBarKey"), QString("second"));
    EXPECT_TRUE(store.remove("searchBarKey"));
    EXPECT_EQ(store.read("searchBarKey"), std::nullopt);
    EXPECT_TRUE(store.remove("searchBarKey")) << "removing nothing still leaves nothing";

    CredentialStore::setSharedForTesting(nullptr);
    EXPECT_NE(&CredentialStore::shared(), &fake);
    EXPECT_NE(dynamic_cast<Platform::SecretServiceCredentialStore*>(&CredentialStore::shared()), nullptr);
}

TEST(CredentialStore, WithoutASecretServiceNothingIsFoundAndNothingIsStored)
{
    FakeCredentialStore fake;
    ASSERT_TRUE(fake.write("searchBarKey", "kept"));
    fake.setServiceAvailable(false);
    CredentialStore& store = fake;
    EXPECT_EQ(store.read("searchBarKey"), std::nullopt);
    EXPECT_FALSE(store.write("searchBarKey", "new"));
    EXPECT_FALSE(store.remove("searchBarKey"));

    fake.setServiceAvailable(true);
    EXPECT_EQ(store.read("searchBarKey"), QString("kept")) << "a failed write leaves the earlier item";
}
