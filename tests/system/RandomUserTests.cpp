#include "objectfactory/QXCoreObjectFactory.h"
#include "platform/common/Numbers.h"
#include "platform/data/Surface.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "tests/system/RandomUser.h"
#include "tools/GACLevelSet2DTool.h"
#include "tools/PlaceSphereTool.h"

#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using patient::ScanKind;

constexpr unsigned kToolsPerSeed = 20;

/// VANTOR_RANDOM_USER_SEEDS asks for a longer round. Each seed is a test of its own, so a filter can repeat it.
unsigned NumberOfSeeds()
{
  const char* setting = std::getenv("VANTOR_RANDOM_USER_SEEDS");
  return setting ? ParseNumber<unsigned>(setting).value() : 5;
}

bool HasFiniteExtent(const BaseData& data)
{
  const auto* surface = dynamic_cast<const Surface*>(&data);
  const auto polygons = surface ? surface->GetWorldPolyData() : nullptr;
  for (vtkIdType id = 0; polygons && id < polygons->GetNumberOfPoints(); ++id)
    if (!std::isfinite(Vector3D(polygons->GetPoint(id)).GetNorm()))
      return false;
  return std::isfinite(data.GetGeometry()->GetOrigin().GetVectorFromOrigin().GetNorm());
}

/// The tools of all libraries, and the two that have no factory.
class AllTools : public testing::Test
{
protected:
  AllTools()
  {
    RegisterQXCoreObjectFactory();
    manager->AddTool(PlaceSphereTool::New());
    manager->AddTool(GACLevelSet2DTool::New());
  }

  const StreamCapture output{std::cout};
  const LogCapture log;
  const ScopedVariable optionDirectory{"VANTOR_OPTION_DIR", patient::ModelDirectory()};
  const DataStorage::Pointer storage = DataStorage::New();
  const ToolManager::Pointer manager = ToolManager::New(storage);
};

// Without this, the streams below might pass by never getting anywhere.
TEST_F(AllTools, GiveAResultToAUserWhoDoesNotStray)
{
  RandomUser user(*manager, ScanKind::Fine, /*seed=*/0, /*strayChance=*/0);
  for (int id = 0; id < std::ssize(manager->GetTools()); ++id)
    EXPECT_TRUE(user.Use(id)) << manager->GetToolById(id)->GetName();
  EXPECT_THAT(log.Messages(LogLevel::Error), testing::IsEmpty());
}

class AllToolsUnderSeed : public AllTools, public testing::WithParamInterface<unsigned>
{};

TEST_P(AllToolsUnderSeed, OutlastAUserWhoStrays)
{
  constexpr std::array kScans{ScanKind::Coarse, ScanKind::Series, ScanKind::Tilted, ScanKind::OneSlice, ScanKind::Fine};
  constexpr std::array kStrayChances{0.05, 0.15, 0.3};
  const unsigned seed = GetParam();
  RandomUser user(*manager, kScans[seed % kScans.size()], seed, kStrayChances[seed % kStrayChances.size()]);

  for (unsigned turn = 0; turn < kToolsPerSeed; ++turn)
  {
    user.UseAnyTool();
    for (const DataNode* node : storage->GetAll())
      ASSERT_TRUE(!node->GetData() || HasFiniteExtent(*node->GetData())) << node->GetName() << " in turn " << turn;
  }

  manager->ActivateTool(ToolManager::kNoTool);
  EXPECT_FALSE(user.IsMouseTaken());
}

INSTANTIATE_TEST_SUITE_P(Seeds, AllToolsUnderSeed, testing::Range(0u, NumberOfSeeds()));

} // namespace
} // namespace vesk::test
