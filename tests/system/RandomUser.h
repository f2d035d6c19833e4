#pragma once

#include "platform/interaction/ToolManager.h"
#include "tests/driver/ViewDriver.h"
#include "tests/system/Patient.h"

#include <deque>
#include <random>

namespace vesk
{
class ShapeModelTool;
}

namespace vesk::test
{

/// Works a tool manager in three slice views and a 3-D view, and does the same for the same seed.
///
/// Blind clicks seldom get past a tool's first check. So this user sets out to use each tool as it is meant, and
/// strays: between any two events, and during a search, it may switch tools, remove nodes, or do anything else that a
/// workbench allows.
class RandomUser
{
public:
  /// `strayChance` holds for each opportunity, and is from 0 to 1.
  RandomUser(ToolManager& manager, patient::ScanKind scanKind, unsigned seed, double strayChance);
  ~RandomUser();

  /// Chooses the nodes that the tool needs, makes those that are missing, activates the tool and works it. True when a
  /// node other than a helper has changed from the activation on.
  bool Use(int toolId);

  void UseAnyTool() { Use(AnyToolId()); }

  /// With no tool active, whether a view still has a use for the mouse.
  bool IsMouseTaken();

private:
  using Path = std::vector<Point3D>;

  // Chance.
  unsigned Below(std::size_t count) { return m_Random() % count; }
  double Between(double low, double high) { return low + (high - low) * m_Random() / m_Random.max(); }
  bool Chance(double probability) { return Between(0, 1) < probability; }
  Vector3D Jitter(double millimetres);
  DataNode::Pointer AnyNode();
  Point3D AnyPlaceOn(const DataNode* node);
  int AnyToolId();

  // The nodes.
  DataNode::Pointer AddNode(BaseData* data, DataNode* parent);
  void OpenScan();
  DataNode::Pointer AddWorkingNode(BaseData* data);
  Point3D LesionCenter() const { return patient::Locate(patient::kLesionCenter, m_ScanKind); }
  itk::ModifiedTimeType LatestResultTime() const;

  // The views and the mouse.
  void LookAt(const Point3D& place);
  ViewDriver& AnySliceView() { return m_Views[Below(kViewDirections.size())]; }
  ViewDriver& View3D() { return m_Views.back(); }
  void Draw(ViewDriver& view);
  void Drag(ViewDriver& view, const Path& path, ViewDriver::Buttons buttons = ViewDriver::kLeft);
  void DragFrom(ViewDriver& view, const Point3D& start, ViewDriver::Buttons buttons = ViewDriver::kLeft);
  static Path Circle(const ViewDriver& view, const Point3D& center, double radius);

  // Each tool as it is meant.
  void Activate(int toolId);
  void SegmentOrgan(int toolId);
  void OutlineLesion(int toolId);
  void CorrectLesion(int toolId);
  void CorrectLymphNode(int toolId);
  void CorrectLiver(int toolId);
  void GrowVessel(int toolId);
  void EditResectionPlane(int toolId);
  void CutVolume(int toolId);
  void PlaceSphere(int toolId);
  void PaintRegion(int toolId);

  // Straying.
  void MaybeStray();
  void Stray();
  void WatchIteration(ShapeModelTool& tool);
  void SendAnyEvent();
  void UsePanel();

  ToolManager& m_Manager;
  DataStorage& m_Storage;
  patient::ScanKind m_ScanKind;
  std::mt19937 m_Random;
  double m_StrayChance;

  DataNode::Pointer m_Scan;
  itk::ModifiedTimeType m_ActivationTime = 0;
  SliceNavigator m_Navigator;
  std::deque<ViewDriver> m_Views; ///< one for each of `kViewDirections`, then the 3-D view
};

} // namespace vesk::test
