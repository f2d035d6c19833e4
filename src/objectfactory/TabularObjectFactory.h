#pragma once

#include "platform/io/CoreObjectFactory.h"

#include <span>

namespace vesk
{

/// A core object factory whose mappers and file patterns are rows of tables.
class TabularObjectFactory : public CoreObjectFactoryBase
{
public:
  VESK_CLASS(TabularObjectFactory, CoreObjectFactoryBase);

  struct MapperRow
  {
    /// In this slot, data of the class `TData` or of one derived from it is shown by a `TMapper`.
    template <class TData, class TMapper>
    static constexpr MapperRow For(MapperSlotId slot)
    {
      return {slot, [](const DataNode& node) -> Mapper::Pointer {
                return node.GetDataAs<TData>() ? TMapper::New() : nullptr;
              }};
    }

    MapperSlotId slot;
    Mapper::Pointer (*createFor)(const DataNode& node);
  };

  /// From the first row that fits.
  Mapper::Pointer CreateMapper(DataNode* node, MapperSlotId slot) override;

  /// The patterns only describe: many of them have no reader or writer.
  MultimapType GetFileExtensionsMap() const override { return m_FileExtensionsMap; }
  MultimapType GetSaveFileExtensionsMap() const override { return m_SaveFileExtensionsMap; }

protected:
  /// The rows must outlive the factory.
  explicit TabularObjectFactory(std::span<const MapperRow> mappers) : m_Mappers(mappers) {}

  /// Patterns that share a description.
  struct PatternGroup
  {
    const char* description;
    std::vector<const char*> patterns;
  };

  /// The rows of one pattern keep the order of their groups.
  static MultimapType MapOf(const std::vector<PatternGroup>& groups);

  /// What both factories of this library list for opening.
  static MultimapType CommonOpenPatterns();

  MultimapType m_FileExtensionsMap;
  MultimapType m_SaveFileExtensionsMap;

private:
  std::span<const MapperRow> m_Mappers;
};

} // namespace vesk
