#include "formats/scene/MorvaneSceneReader.h"

#include "formats/XmlValues.h"
#include "formats/scene/SceneProperties.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/pipeline/ProgressBar.h"
#include "platform/rendering/BaseRenderer.h"

#include <algorithm>
#include <iostream>

namespace vesk
{
namespace
{

/// The progress bar's steps for the scene as a whole; each object adds one.
constexpr unsigned kSceneSteps = 4;

/// The standard streams do not reach the user of a workbench, who must know that the scene is not whole.
void LogLeftOut(const std::string& object, std::string_view reason)
{
  VESK_ERROR << "The scene's object \"" << object << "\" is left out. " << reason;
}

DataNode::Pointer ReadNode(const std::string& workingDirectory, const std::string& file)
{
  const std::string path = workingDirectory + '/' + file;
  const auto complain = [&](const std::string& reason) {
    std::cerr << "Error during attempt to read '" << path << "'. " << reason << std::endl;
  };
  try
  {
    const auto factory = MorvaneDataNodeFactory::New();
    factory->SetFileName(path);
    factory->Update();
    if (factory->GetOutput())
      return factory->GetOutput();
    complain("Factory returned NULL object.");
    LogLeftOut(file, "Its file holds no data.");
  }
  catch (const std::exception& error)
  {
    complain(std::string("Exception says:\n") + error.what());
    LogLeftOut(file, MessageOf(error));
  }
  return nullptr;
}

DataNode::Pointer MakeNode(const TiXmlElement& object, const std::string& workingDirectory)
{
  const char* file = object.Attribute("file");
  const bool hasData = file && !TextAttribute(object, "type").empty();
  return hasData ? ReadNode(workingDirectory, file) : DataNode::New();
}

} // namespace

void MorvaneSceneReaderV1::LoadScene(const TiXmlDocument& document, DataStorage* storage,
                                     const std::string& workingDirectory, DataStorage::Nodes& nodes)
{
  nodes.clear();
  m_DependenciesForID.clear();
  m_NodeForID.clear();
  m_IDForNode.clear();

  const auto objects = ChildElements(document, "SceneObject");
  ScopedProgress progress(kSceneSteps + objects.size());
  for (const TiXmlElement* object : objects)
  {
    if (const DataNode::Pointer node = LoadSceneObject(object, workingDirectory))
      nodes.push_back(node);
    progress.Step();
  }
  progress.Step(kSceneSteps);

  if (storage)
    AddToStorage(nodes, *storage);
}

DataNode::Pointer MorvaneSceneReaderV1::LoadSceneObject(const TiXmlElement* element,
                                                        const std::string& workingDirectory)
{
  const DataNode::Pointer node = element ? MakeNode(*element, workingDirectory) : nullptr;
  if (!node)
    return nullptr;

  // Stored scenes spell it so.
  const UID uid = UnusedUID(element->Attribute("DependenyUID"));
  m_NodeForID[uid] = node;
  m_IDForNode[node] = uid;
  for (const TiXmlElement* source : ChildElements(*element, "Source"))
    if (const char* sourceUID = source->Attribute("UID"))
      m_DependenciesForID[uid].push_back(sourceUID);

  ApplyPropertyLists(element, node);
  return node;
}

void MorvaneSceneReaderV1::ApplyPropertyLists(const TiXmlElement* element, DataNode* node)
{
  if (!element || !node)
    return;
  for (const TiXmlElement* listElement : ChildElements(*element, "PropertyList"))
  {
    const char* window = listElement->Attribute("RenderWindow");
    const BaseRenderer* renderer = window ? BaseRenderer::GetByName(window) : nullptr;
    const PropertyList::Pointer list = DeserializePropertyList(listElement);
    for (const auto& [key, property] : list->GetMap())
      node->ReplaceProperty(key, property, renderer);
  }
}

PropertyList::Pointer MorvaneSceneReaderV1::DeserializePropertyList(const TiXmlElement* element)
{
  if (!element)
    return nullptr;
  const auto list = PropertyList::New();
  for (const TiXmlElement* child : ChildElements(*element))
    if (const std::string name = TextAttribute(*child, "name"); !name.empty())
      if (const BaseProperty::Pointer property = DeserializeProperty(child->Value(), child))
        list->ReplaceProperty(name, property);
  return list;
}

BaseProperty::Pointer MorvaneSceneReaderV1::DeserializeProperty(std::string_view type, const TiXmlElement* element)
{
  return element ? ReadSceneProperty(type, *element) : nullptr;
}

MorvaneSceneReaderV1::UID MorvaneSceneReaderV1::UnusedUID(const char* wanted) const
{
  UID uid = wanted ? wanted : m_UIDGenerator.GetUID();
  while (m_NodeForID.contains(uid))
    uid = m_UIDGenerator.GetUID();
  return uid;
}

void MorvaneSceneReaderV1::AddToStorage(const DataStorage::Nodes& nodes, DataStorage& storage) const
{
  // Objects without sources come first, in the order of the file.
  std::set<UID> added;
  std::vector<UID> waiting;
  for (const DataNode::Pointer& node : nodes)
  {
    const UID& uid = m_IDForNode.at(node);
    if (m_DependenciesForID.contains(uid))
      waiting.push_back(uid);
    else
    {
      storage.Add(node);
      added.insert(uid);
    }
  }

  const std::vector<std::optional<unsigned>> passes = PassesOfWaiting(waiting, added);
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < waiting.size(); ++i)
    if (passes[i])
      order.push_back(i);
  std::ranges::stable_sort(order, {}, [&](std::size_t i) { return *passes[i]; });
  for (const std::size_t i : order)
    AddBelowSources(waiting[i], storage);

  const std::size_t left = waiting.size() - order.size();
  if (left > 0)
    VESK_PRINT
      << "ERROR: objects of MorvaneSceneReaderV1 still waiting for their parents after loading. Unable to load " << left
      << " objects.";
  for (std::size_t i = 0; i < waiting.size(); ++i)
    if (!passes[i])
      LogLeftOut(m_NodeForID.at(waiting[i])->GetName(), "An object that it belongs to is missing.");
}

/// Walking the waiting list again and again, each time adding the objects whose sources are in, would take one walk
/// for each object of a chain that is listed children first. Each object's pass follows from those of its sources, in
/// one visit: it comes in the pass of its latest source, or in the next one when that source waits after it in the
/// list. Objects whose sources never come in have no pass.
std::vector<std::optional<unsigned>> MorvaneSceneReaderV1::PassesOfWaiting(const std::vector<UID>& waiting,
                                                                           const std::set<UID>& added) const
{
  std::map<UID, std::size_t> positionOf;
  for (std::size_t i = 0; i < waiting.size(); ++i)
    positionOf[waiting[i]] = i;

  std::vector<std::size_t> sourcesOut(waiting.size()), ready;
  std::map<UID, std::vector<std::size_t>> waitingFor;
  for (std::size_t i = 0; i < waiting.size(); ++i)
  {
    for (const UID& source : m_DependenciesForID.at(waiting[i]))
      if (!added.contains(source))
      {
        waitingFor[source].push_back(i);
        ++sourcesOut[i];
      }
    if (sourcesOut[i] == 0)
      ready.push_back(i);
  }

  std::vector<std::optional<unsigned>> passes(waiting.size());
  while (!ready.empty())
  {
    const std::size_t i = ready.back();
    ready.pop_back();
    unsigned pass = 1;
    for (const UID& source : m_DependenciesForID.at(waiting[i]))
      if (const auto found = positionOf.find(source); found != positionOf.end())
        pass = std::max(pass, *passes[found->second] + (found->second > i ? 1 : 0));
    passes[i] = pass;
    if (const auto found = waitingFor.find(waiting[i]); found != waitingFor.end())
      for (const std::size_t dependant : found->second)
        if (--sourcesOut[dependant] == 0)
          ready.push_back(dependant);
  }
  return passes;
}

void MorvaneSceneReaderV1::AddBelowSources(const UID& uid, DataStorage& storage) const
{
  DataStorage::Nodes parents;
  for (const UID& source : m_DependenciesForID.at(uid))
    parents.push_back(m_NodeForID.at(source));

  DataNode* node = m_NodeForID.at(uid);
  try
  {
    storage.Add(node, parents);
  }
  catch (...)
  {
    std::cerr << "Node " << node << " (" << node->GetName() << ") could not be added to the DataStorage" << std::endl;
    LogLeftOut(node->GetName(), "The data storage refused it.");
  }
}

} // namespace vesk
