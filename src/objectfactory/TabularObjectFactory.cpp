#include "objectfactory/TabularObjectFactory.h"

namespace vesk
{

Mapper::Pointer TabularObjectFactory::CreateMapper(DataNode* node, MapperSlotId slot)
{
  for (const MapperRow& row : m_Mappers)
  {
    if (const Mapper::Pointer mapper = node && row.slot == slot ? row.createFor(*node) : nullptr)
    {
      mapper->SetDataNode(node);
      return mapper;
    }
  }
  return nullptr;
}

TabularObjectFactory::MultimapType TabularObjectFactory::MapOf(const std::vector<PatternGroup>& groups)
{
  MultimapType map;
  for (const PatternGroup& group : groups)
    for (const char* pattern : group.patterns)
      map.emplace(pattern, group.description);
  return map;
}

TabularObjectFactory::MultimapType TabularObjectFactory::CommonOpenPatterns()
{
  return MapOf({
    {"Scene descriptions", {"*.mvs"}},
    {"QUOR Pic", {"*.seq", "*.pic", "*.pic.gz", "*.seq.gz"}},
    {"Point sets", {"*.mps"}},
    {"Surface files", {"*.stl", "*.vtk", "*.vtp", "*.obj"}},
    {"STL files", {"*.stl"}},
    {"VTK surface files", {"*.vtk"}},
    {"VTK image files", {"*.pvtk"}},
    {"Vessel files", {"*.ves", "*.uvg", "*.dvg"}},
    {"PAR/REC files", {"*.par"}},
    {"DICOM files", {"*.dcm", "*.gdcm", "*.dc3", "*.ima"}},
    {"NIfTI format", {"*.nii"}},
  });
}

} // namespace vesk
