#pragma once

#include "platform/data/Image.h"
#include "platform/interaction/ToolManager.h"
#include "tests/driver/ViewDriver.h"
#include "tests/support/Capture.h"

namespace vesk::test
{

/// A tool manager with the planning tools, and a slice view to work them in.
class PlanningBench : public testing::Test
{
protected:
  static DataNode::Pointer NodeOf(BaseData* data)
  {
    const auto node = DataNode::New();
    node->SetData(data);
    return node;
  }

  /// Puts the active tool down first, even if it is the same.
  template <class TTool>
  TTool& Activate()
  {
    Deactivate();
    EXPECT_TRUE(manager->ActivateTool(manager->GetToolIdByToolType<TTool>()));
    return dynamic_cast<TTool&>(*manager->GetActiveTool());
  }

  void Deactivate() { manager->ActivateTool(ToolManager::kNoTool); }

  LogCapture log;
  DataStorage::Pointer storage = DataStorage::New();
  ToolManager::Pointer manager = ToolManager::New(storage);
  ViewDriver view{storage, *Geometry3D::New(), ViewDirection::Axial, MakePoint(0, 0, 0)};
};

} // namespace vesk::test
