/*
 * Checks that AdapterDeviceMap keeps each GUID's serials once, sorted by byte value, under the
 * GUID exactly as given, and that Clear empties it.
 */
#include "adapters/AdapterDeviceMap.h"

#include <gtest/gtest.h>

TEST(AdapterDeviceMap, SerialsAreKeptOnceInByteOrderUnderTheExactGuid)
{
    AdapterDeviceMap map;
    for (const auto& [guid, serial] : std::initializer_list<std::pair<const char*, const char*>>{
             {"{A}", "b-2"}, {"{A}", "B-9"}, {"{A}", "b-10"}, {"{A}", "b-2"}, {"{A}", ""}, {"{a}", "z"}})
        map.Add(guid, serial);
    ASSERT_NE(nullptr, map.Find("{A}"));
    // Byte order puts the empty serial first, then "B-9" (upper case sorts before lower), then
    // "b-10" before "b-2" ('1' < '2'); the second "b-2" is dropped, and the empty serial still
    // joins, giving the leading ", ".
    EXPECT_EQ(", B-9, b-10, b-2", AdapterDeviceMap::Join(*map.Find("{A}")));
    EXPECT_EQ("z", AdapterDeviceMap::Join(*map.Find("{a}")));
    EXPECT_EQ(nullptr, map.Find("{A} "));
    EXPECT_EQ(nullptr, map.Find(""));
    map.Clear();
    EXPECT_EQ(nullptr, map.Find("{A}"));
}
