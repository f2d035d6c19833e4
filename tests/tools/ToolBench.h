#pragma once

#include "platform/data/Image.h"
#include "platform/interaction/ToolManager.h"
#include "tests/driver/ViewDriver.h"
#include "tests/support/Capture.h"
#include "tests/support/IsNear.h"

namespace vesk::test
{

/// The middle of every scene, away from the world's origin.
inline const Point3D kCenter = MakePoint(-31.5, 48.25, 210);
inline const Vector3D kUnitSpacing = MakeVector(1, 1, 1);

/// Millimetres from `kCenter`.
inline Point3D At(double x, double y, double z = 0)
{
  return kCenter + MakeVector(x, y, z);
}

using Solid = std::function<bool(const Point3D&)>;

Solid Ball(const Point3D& center, double radius);

/// An image geometry of about that size in millimetres, whose voxel nearest the middle lies at `center`.
Geometry3D::Pointer GridAround(const Point3D& center, double sizeMM, const Vector3D& spacing);

/// Gives each voxel the value at its centre.
Image::Pointer Sample(const Geometry3D& grid, const std::function<double(const Point3D&)>& valueAt,
                      PixelType type = PixelType::Of<short>());

/// The centres of the voxels that hold `value`.
std::vector<Point3D> VoxelsOf(const Image& image, double value = 1);

/// Of the voxels that hold 1 with the solid, on the mask's grid.
double Dice(const Image& mask, const Solid& solid);

/// A storage with a tool manager. It keeps what the tools print and log.
class ToolBench
{
public:
  DataNode* Add(BaseData* data, DataNode* parent = nullptr);
  DataNode* AddReference(Image* scan);
  DataNode* AddWorking(Image* mask);

  /// Adds the tool first if it has no factory.
  template <class TTool>
  TTool* Activate()
  {
    const int id = tools->GetToolIdByToolType<TTool>();
    tools->ActivateTool(id == ToolManager::kNoTool ? tools->AddTool(TTool::New()) : id);
    return static_cast<TTool*>(tools->GetActiveTool());
  }

  /// A slice of the reference image.
  ViewDriver View(const Point3D& through, ViewDirection direction = ViewDirection::Axial) const;

  StreamCapture printed{std::cout};
  LogCapture log;
  DataStorage::Pointer storage = DataStorage::New();
  ToolManager::Pointer tools = ToolManager::New(storage);
};

} // namespace vesk::test
