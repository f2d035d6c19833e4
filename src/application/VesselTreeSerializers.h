#pragma once

// How a scene keeps vessel trees. The three factories are registered when the plug-in is loaded.

#include "platform/io/Serializers.h"

namespace vesk
{

/// Writes a `VesselTreeData` as a ".ves" file.
class VesselTreeDataSerializer : public BaseDataSerializer
{
public:
  VESK_CLASS(VesselTreeDataSerializer, BaseDataSerializer);
  VESK_NEW();

  /// The file lies directly in the working directory, whatever the hint. Other data and a failed write are logged.
  std::string Serialize() override;

protected:
  VesselTreeDataSerializer() = default;
};

/// Writes the colours of a `VesselTreeLookupTableProperty` to six significant digits; not its material, nor its VTK
/// table.
class VesselTreeLookupTablePropertySerializer : public BasePropertySerializer
{
public:
  VESK_CLASS(VesselTreeLookupTablePropertySerializer, BasePropertySerializer);
  VESK_NEW();

  /// Null for another property, and for one without a table.
  TiXmlElement* Serialize() override;

protected:
  VesselTreeLookupTablePropertySerializer() = default;
};

class VesselTreeLookupTablePropertyDeserializer : public BasePropertyDeserializer
{
public:
  VESK_CLASS(VesselTreeLookupTablePropertyDeserializer, BasePropertyDeserializer);
  VESK_NEW();

  /// Entries that a list does not name are (0, 0, 0, 0). Null when an element or a number is missing, or a list's size
  /// is negative or far beyond its entries. Throws `std::out_of_range` for an index outside its list.
  BaseProperty::Pointer Deserialize(const TiXmlElement* element) override;

protected:
  VesselTreeLookupTablePropertyDeserializer() = default;
};

using VesselTreeDataSerializerFactory = SerializerFactory<VesselTreeDataSerializer, "VesselTreeDataSerializer">;
using VesselTreeLookupTablePropertySerializerFactory =
  SerializerFactory<VesselTreeLookupTablePropertySerializer, "VesselTreeLookupTablePropertySerializer">;
using VesselTreeLookupTablePropertyDeserializerFactory =
  SerializerFactory<VesselTreeLookupTablePropertyDeserializer, "VesselTreeLookupTablePropertyDeserializer">;

} // namespace vesk
