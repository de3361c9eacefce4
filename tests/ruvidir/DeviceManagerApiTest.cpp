#include "qvsdk/DeviceManagerApi.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace qvPELLIX::ruvidir;

// The Windows build binds the library by the ordinals of the module-definition file; they
// must be the ones the client's table records.
TEST(DeviceManagerApi, ModuleDefinitionFileHasTheTableOrdinals)
{
    std::ifstream def(RUVIDIR_DEF_FILE);
    ASSERT_TRUE(def) << RUVIDIR_DEF_FILE;
    std::map<std::string, int> exported;
    bool inExports = false;
    for (std::string line; std::getline(def, line);) {
        std::istringstream words(line);
        std::string name, ordinal, flag;
        words >> name >> ordinal >> flag;
        if (inExports && !name.empty() && name[0] != ';') {
            EXPECT_EQ("NONAME", flag) << name;
            exported[name] = std::stoi(ordinal.substr(1));
        }
        inExports = inExports || name == "EXPORTS";
    }
    std::map<std::string, int> table;
    for (const auto& entry : kDeviceManagerExports)
        table[entry.name] = entry.ordinal;
    EXPECT_EQ(13u, table.size());
    EXPECT_EQ(table, exported);
}
