#pragma once

#include "platform/data/BaseData.h"
#include "vessels/tree/VesselTree.h"

#include <functional>
#include <limits>
#include <map>

namespace vesk
{

/// A vessel tree for each time step, with the user's selection and the edits that act on it.
///
/// Nothing here throws: for a time step, tree or vessel that is not there, an operation gives an ITK warning and stops.
class VesselTreeData : public BaseData
{
public:
  VESK_CLASS(VesselTreeData, BaseData);
  VESK_NEW();

  /// Stands for no vessel wherever an id is taken or returned.
  static constexpr int kNoVessel = std::numeric_limits<int>::max();

  /// What is selected along with the selected vessel.
  enum SelectionMode : unsigned
  {
    kSelectNothing = 0, ///< not even the vessel itself
    kSelectSingle = 1,
    kSelectAdditive = 2, ///< whatever was selected before
    kSelectPathToRoot = 3,
    kSelectSubtree = 4,
  };

  /// Shares the tree, and clears the selected flags of its vessels. Adds time steps as needed; ignores a negative one.
  void SetTree(const ArVesselTree& tree, int t = 0);
  /// An empty handle for a time step that does not exist.
  ArVesselTree GetTree(int t = 0) const;

  /// At least one step stays.
  void SetNumberOfTimeSteps(unsigned count);
  void Expand(unsigned timeSteps) override;
  void Clear() override;

  /// Gives every time step the bounds of the tree. Ignores an empty handle.
  void InitializeGeometry(const ArVesselTree& tree);
  /// Whether the geometry has been made from a tree.
  bool IsInitialized() const override { return m_Initialized; }

  // Lookups by id. Of two vessels with one id they find the later in pre-order.

  /// An empty handle, without a warning, when there is none.
  ar<Vessel> GetVessel(int id, int t = 0) const;
  bool IsVesselVisible(int id, int t = 0) const;
  int GetMinimumVesselId(int t = 0) const;
  int GetMaximumVesselId(int t = 0) const;
  /// For a caller that has changed the ids or the shape of a tree in place.
  void UpdateVesselMaps();

  // Selection.

  /// Applies a new mode to the selected vessel.
  void SetSelectionMode(SelectionMode mode, int t = 0);
  SelectionMode GetSelectionMode(int t = 0) const;
  /// Selects the vessel and what the mode adds, and deselects all others unless the mode is additive.
  void SetSelectedVesselId(int id, int t = 0);
  /// The vessel that was last selected or toggled.
  int GetSelectedVesselId(int t = 0) const;
  /// Inverts the vessel's flag, and gives its path or subtree the same in those modes. Other vessels keep theirs.
  void ToggleVesselSelection(int id, int t = 0);
  /// Applies the selected id and the mode again.
  void UpdateSelection(int t = 0);
  /// Clears the flags; the selected id stays.
  void ClearSelection(int t = 0);
  /// Takes a VesselTreeOperation.
  void ExecuteOperation(Operation* operation) override;

  // Edits of the selected vessels, which are deselected afterwards.

  /// A liver segment that does not fit the new type becomes undefined.
  void SetVesselTypeOfSelection(VesselProperties::NType type, int t = 0);
  /// Portal segments go to portal veins only, and hepatic territories to hepatic veins only.
  void SetLiverSegmentOfSelection(int segment, int t = 0);
  void SetResectionStatusOfSelection(int status, int t = 0);
  void SetVisibilityOfSelection(bool visible, int t = 0);

  void SetVisibilityOfVesselType(VesselProperties::NType type, bool visible, int t = 0);
  /// A type is visible when at least half of its vessels are, and so also when it has none.
  void GetVisibilityOfVesselTypes(bool& undefined, bool& hepaticVein, bool& portalVein, bool& artery, bool& bileDuct,
                                  int t = 0) const;

  // Two further modification times tell a mapper whether to recolour or to rebuild. Whoever edits vessels in place
  // advances them.

  /// Classification, selection or visibility has changed.
  void VesselPropertiesModified();
  itk::ModifiedTimeType GetVesselPropertiesMTime() const { return m_VesselPropertiesTime.GetMTime(); }
  /// The centre lines that are drawn have changed.
  void VesselGeometryModified();
  itk::ModifiedTimeType GetVesselGeometryMTime() const { return m_VesselGeometryTime.GetMTime(); }

protected:
  VesselTreeData();

  void ConformGeometry() override;

private:
  using VesselMap = std::map<int, ar<Vessel>>;
  using Edit = std::function<void(VesselProperties&)>;

  struct Step
  {
    ArVesselTree tree;
    VesselMap vessels;
    int selectedId = kNoVessel;
    SelectionMode mode = kSelectSingle;
  };

  bool HasTimeStep(int t) const { return t >= 0 && t < std::ssize(m_Steps); }

  // These give the warning when they fail.
  bool RequireTimeStep(int t) const;
  bool RequireNamedTimeStep(int t) const;
  const VesselMap* RequireVessels(int t) const;
  bool EditVessels(int t, const Edit& edit);
  bool EditSelection(int t, const Edit& edit);
  bool MarkSelectedVessel(int t, bool selected);

  void FitGeometryToTree(int t);
  void TreeModified();

  std::vector<Step> m_Steps;
  bool m_Initialized = false;
  itk::TimeStamp m_VesselPropertiesTime;
  itk::TimeStamp m_VesselGeometryTime;
};

} // namespace vesk
