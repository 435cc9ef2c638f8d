#include "MapFixtures.h"

#include "engine/ConstantManager.h"
#include "map/LevelSkin.h"
#include "map/VectorMap.h"

#include <gtest/gtest.h>

namespace
{
// The process-wide constant the trims read, empty (its default: no trims)
// before and after each test.
class TrimMethodConstant
{
public:
    TrimMethodConstant() { Set(""); }
    ~TrimMethodConstant() { Set(""); }
    void Set(const std::string& method) { CConstantManager::GetInstance().SetString("TrimMethod", method); }
};
} // namespace

TEST(WallTrimsTest, TheSkinsTrimMethodWinsOverTheConstant)
{
    TrimMethodConstant constant;
    CVectorMap map;
    EXPECT_EQ(map.GetTrimMethod(), "") << "no skin and no constant: no trims";

    constant.Set("overlapped");
    EXPECT_EQ(map.GetTrimMethod(), "overlapped") << "no skin: the constant";

    CLevelSkinTable skin;
    map.SetLevelSkin(&skin);
    EXPECT_EQ(map.GetTrimMethod(), "overlapped") << "a skin that names no method: the constant";

    skin.SetTrimMethod("sparse");
    EXPECT_EQ(map.GetTrimMethod(), "sparse");
    skin.SetTrimMethod("");
    EXPECT_EQ(map.GetTrimMethod(), "") << "a skin may ask for no trims at all";
    skin.Clear();
    EXPECT_EQ(map.GetTrimMethod(), "overlapped");
}
