// How a component is found: below the base asked for, within the depth asked for, and among
// the devices in their order, whatever parts an entry's switches took away.
#include "sim/DeviceTree.h"

#include <gtest/gtest.h>

#include <climits>

using Json = nlohmann::ordered_json;

TEST(DeviceTreeFind, ReachesOnlyBelowTheBaseAndWithinTheDepth)
{
    DeviceTree tree;
    // A has no user data, B's UserData is text rather than a list, and C is complete.
    ASSERT_TRUE(tree.update(Json::parse(R"([
        {"serial": "A", "noUserData": true},
        {"serial": "B", "userDataNotAList": true},
        {"serial": "C"}])")));
    const int32_t list = DeviceTree::kDeviceList;
    const int32_t a = tree.device(0), b = tree.device(1), c = tree.device(2);
    const int32_t userData = tree.find(c, "UserData", true, 0);
    ASSERT_NE(-1, userData);
    // Entries sits below C's UserData, so it is reached from C at depth 1.
    const int32_t entries = tree.find(c, "Entries", false, 1);
    ASSERT_NE(-1, entries);
    const int32_t product = tree.find(a, "Product", false, 0);
    ASSERT_NE(-1, product);
    struct Case {
        int32_t base;
        const char* name;
        bool listsOnly;
        int32_t depth;
        int32_t expected;
    };
    // Depth 0 reaches only the base's children, so from the list depth 0 finds device B, depth 1
    // finds A's Product, and depth 2 reaches Entries. The base itself is never a match, nothing
    // above or beside it is reached, and listsOnly skips components that are not lists, such as
    // Product.
    const Case cases[] = {
        {c, "Entries", false, 0, -1},
        {c, "Entries", true, INT_MAX, entries},
        {userData, "Entries", false, 0, entries},
        {userData, "Serial", false, INT_MAX, -1},
        {entries, "Entries", false, INT_MAX, -1},
        {a, "Product", true, INT_MAX, -1},
        {a, "Entries", false, INT_MAX, -1},
        {b, "UserData", true, 0, -1},
        {b, "Entries", false, INT_MAX, -1},
        {a, "A", false, INT_MAX, -1},
        {list, "B", true, 0, b},
        {list, "Product", false, 0, -1},
        {list, "Product", false, 1, product},
        {list, "Entries", false, 1, -1},
        {list, "Entries", false, 2, entries},
        {list, "UserData", true, 1, userData},
        {list, "Nothing", false, INT_MAX, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, tree.find(c.base, c.name, c.listsOnly, c.depth))
            << c.name << " from " << c.base << ", lists only " << c.listsOnly << ", depth " << c.depth;
    }
    // With listsOnly false, B's UserData is found, and its flags show it is a text property.
    const auto userDataOfB = tree.node(tree.find(b, "UserData", false, 0));
    ASSERT_TRUE(userDataOfB);
    EXPECT_EQ(DeviceTree::kProperty | DeviceTree::kText, userDataOfB->flags) << "a text property, not a list";
}
