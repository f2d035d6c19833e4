#pragma once

#include "platform/data/UIDGenerator.h"
#include "platform/io/DataNodeFactory.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

namespace vesk
{

/// Opens the file of one scene object. It is given no data storage, so a scene cannot pull in a scene, or itself.
class MorvaneDataNodeFactory : public DataNodeFactory
{
public:
  VESK_CLASS(MorvaneDataNodeFactory, DataNodeFactory);
  VESK_NEW();

protected:
  MorvaneDataNodeFactory() = default;
};

/// Reads one version of the liver-planning scene format.
class MorvaneSceneReader : public itk::Object
{
public:
  VESK_CLASS(MorvaneSceneReader, itk::Object);

  /// Replaces `nodes` by those of the document, in its order, and adds them to the storage, if there is one, parents
  /// first. The objects' files are relative to `workingDirectory`.
  virtual void LoadScene(const TiXmlDocument& document, DataStorage* storage, const std::string& workingDirectory,
                         DataStorage::Nodes& nodes) = 0;

  /// Gives the node the properties that an object's element lists. Does nothing when either is null.
  virtual void ApplyPropertyLists(const TiXmlElement* element, DataNode* node) = 0;

protected:
  MorvaneSceneReader() = default;
};

/// An object whose file cannot be read is reported on standard error, and left out. Objects that descend from it, from
/// an unknown object or from themselves do not reach the storage; their number is reported on standard output. Each
/// object that is left out is also one error in the log. A property that is unknown or incomplete is skipped.
class MorvaneSceneReaderV1 : public MorvaneSceneReader
{
public:
  VESK_CLASS(MorvaneSceneReaderV1, MorvaneSceneReader);
  VESK_NEW();

  void LoadScene(const TiXmlDocument& document, DataStorage* storage, const std::string& workingDirectory,
                 DataStorage::Nodes& nodes) override;

  /// The list of a render window that does not exist holds for all of them.
  void ApplyPropertyLists(const TiXmlElement* element, DataNode* node) override;

protected:
  MorvaneSceneReaderV1() = default;

  // Each gives null for a null element, or one that cannot be read.
  DataNode::Pointer LoadSceneObject(const TiXmlElement* element, const std::string& workingDirectory);
  static PropertyList::Pointer DeserializePropertyList(const TiXmlElement* element);
  static BaseProperty::Pointer DeserializeProperty(std::string_view type, const TiXmlElement* element);

private:
  using UID = std::string;

  UID UnusedUID(const char* wanted) const;
  void AddToStorage(const DataStorage::Nodes& nodes, DataStorage& storage) const;
  std::vector<std::optional<unsigned>> PassesOfWaiting(const std::vector<UID>& waiting,
                                                       const std::set<UID>& added) const;
  void AddBelowSources(const UID& uid, DataStorage& storage) const;

  std::map<UID, std::vector<UID>> m_DependenciesForID; ///< only for objects that have sources
  std::map<UID, DataNode::Pointer> m_NodeForID;
  std::map<const DataNode*, UID> m_IDForNode;
  UIDGenerator m_UIDGenerator{"UID_", 8};
};

} // namespace vesk
