#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/WeakPointer.h"
#include "platform/rendering/SliceNavigator.h"

#include <QWidget>
#include <array>
#include <memory>

class QveskSceneView;
class QveskSliceView;

/// The four views of the editor: an axial, a sagittal and a coronal slice with one crosshair, and the 3-D view. Their
/// renderers are named "stdmulti.widget1" to "stdmulti.widget4".
///
/// The views redraw when a node is added, changed or removed, and the rendering manager's time stepper is given as many
/// steps as the longest node has.
class QveskStdMultiWidget : public QWidget
{
  Q_OBJECT

public:
  /// Shares the storage, which must not be null.
  explicit QveskStdMultiWidget(vesk::DataStorage* storage, QWidget* parent = nullptr);
  ~QveskStdMultiWidget() override;

  /// Lays the slices along the axes of that node's data, and shows all of it; nothing moves if they lie so already.
  ///
  /// Until this is called, after it is called with null and once that node has left the storage, the reference is the
  /// storage's first scan or, where there is none, its first other node that has an extent.
  void SetReferenceNode(vesk::DataNode* node);

  /// Null while there is nothing to show.
  vesk::DataNode* GetReferenceNode() const { return m_Reference; }

  /// The crosshair. A listener that may outlive this widget should keep the pointer, to remove itself later.
  const std::shared_ptr<vesk::SliceNavigator>& GetSliceNavigator() const { return m_Navigator; }

  QveskSliceView* GetSliceView(vesk::ViewDirection direction) const;
  QveskSceneView* GetSceneView() const { return m_SceneView; }

private:
  void OnNodeAdded(vesk::DataNode* node);
  void OnNodeLeaving(vesk::DataNode* node);
  void FollowStorage();
  void ShowReference(vesk::DataNode* node);

  vesk::DataStorage::Pointer m_Storage;
  std::shared_ptr<vesk::SliceNavigator> m_Navigator = std::make_shared<vesk::SliceNavigator>();
  std::array<QveskSliceView*, 3> m_SliceViews{};
  QveskSceneView* m_SceneView;

  vesk::WeakPointer<vesk::DataNode> m_ChosenReference;
  vesk::WeakPointer<vesk::DataNode> m_Reference;

  /// The storage still lists a node while it tells its listeners that the node leaves.
  vesk::WeakPointer<vesk::DataNode> m_Leaving;
};
