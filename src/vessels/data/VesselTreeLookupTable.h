#pragma once

#include "platform/data/LookupTable.h"
#include "platform/data/Material.h"
#include "vessels/tree/VesselProperties.h"

#include <itkVectorContainer.h>

#include <optional>
#include <vector>

namespace vesk
{

/// The colour scheme of a vessel tree. VesselTreeToLookupTableFilter fills the inherited VTK table from it, with a
/// colour for each vessel id.
class VesselTreeLookupTable : public LookupTable
{
public:
  VESK_CLASS(VesselTreeLookupTable, LookupTable);
  VESK_NEW();

  /// Components from 0 to 1.
  struct RGBA
  {
    double red = 0, green = 0, blue = 0;
    double alpha = 1; ///< opacity

    bool operator==(const RGBA&) const = default;
  };

  /// Indexed by a code of VesselProperties; of any length.
  using ColorVector = std::vector<RGBA>;
  using MaterialVector = itk::VectorContainer<unsigned, Material::Pointer>;

  /// Of selected vessels.
  RGBA GetColorForActive() const { return m_ColorForActive; }
  void SetColorForActive(const RGBA& color) { SetSingleColor(m_ColorForActive, color); }
  RGBA GetColorForInvisible() const { return m_ColorForInvisible; }
  void SetColorForInvisible(const RGBA& color) { SetSingleColor(m_ColorForInvisible, color); }
  /// Of vessels whose code has no colour.
  RGBA GetColorForUnknown() const { return m_ColorForUnknown; }
  void SetColorForUnknown(const RGBA& color) { SetSingleColor(m_ColorForUnknown, color); }

  // These three setters do not mark the table modified: call Modified for a view to follow.
  ColorVector GetColorByType() const { return m_ColorByType; }
  void SetColorByType(const ColorVector& colors) { m_ColorByType = colors; }
  ColorVector GetColorBySegment() const { return m_ColorBySegment; }
  void SetColorBySegment(const ColorVector& colors) { m_ColorBySegment = colors; }
  ColorVector GetColorByResectionStatus() const { return m_ColorByResectionStatus; }
  void SetColorByResectionStatus(const ColorVector& colors) { m_ColorByResectionStatus = colors; }

  /// Gives the tubes their shading.
  Material* GetDefaultMaterial() const { return m_DefaultMaterial; }
  void SetDefaultMaterial(Material* material);

  // The colours as lists of named materials, for an editor. Each list starts with the colour for active, whose material
  // a setter also takes as the default material. Setters skip null materials and colours that the vectors lack; getters
  // give the colour for unknown for those.

  /// 36 entries: active, the five types, segments 2 to 27, and the four resection statuses.
  MaterialVector::Pointer GetMaterialVector() const;
  /// Warns about another length, and takes what is there. A shorter list does not mark the table modified.
  void SetMaterialVector(const MaterialVector* materials);

  /// Active, the undefined type, this type, and its segments. The undefined type has no list: it warns, and the getter
  /// gives the full one.
  MaterialVector::Pointer GetMaterialVector(VesselProperties::NType type) const;
  /// Refuses another length with a warning.
  void SetMaterialVector(VesselProperties::NType type, const MaterialVector* materials);

  MaterialVector::Pointer GetPortalVeinMaterialVector() const;
  void SetPortalVeinMaterialVector(const MaterialVector* materials);
  MaterialVector::Pointer GetHepaticVeinMaterialVector() const;
  void SetHepaticVeinMaterialVector(const MaterialVector* materials);
  MaterialVector::Pointer GetArteryMaterialVector() const;
  void SetArteryMaterialVector(const MaterialVector* materials);
  MaterialVector::Pointer GetBileDuctMaterialVector() const;
  void SetBileDuctMaterialVector(const MaterialVector* materials);

  /// Compares the colours and the default material, not the VTK table.
  bool IsEqual(const VesselTreeLookupTable& other) const;

  /// Segments and resection statuses get the table's next random colours, which are the same in every new table.
  void InitializeDefaultColors();
  /// Opaque.
  RGBA GetRandomColor();
  /// From 0 to 1.
  double GetRandomNumber();

protected:
  VesselTreeLookupTable();

private:
  /// What an entry of a material list stands for.
  struct Slot
  {
    ColorVector Self::*colors;
    std::size_t code;
    std::string name;
  };

  /// The entries after the colour for active. Without a type, those of the full list.
  static std::vector<Slot> SlotsOf(std::optional<VesselProperties::NType> type);
  bool RequireList(VesselProperties::NType type) const;
  MaterialVector::Pointer MakeMaterials(const std::vector<Slot>& slots) const;
  void TakeMaterials(const std::vector<Slot>& slots, const MaterialVector& materials);
  void SetSingleColor(RGBA& stored, const RGBA& color);

  RGBA m_ColorForActive;
  RGBA m_ColorForInvisible;
  RGBA m_ColorForUnknown;
  ColorVector m_ColorByType;
  ColorVector m_ColorBySegment;
  ColorVector m_ColorByResectionStatus;
  Material::Pointer m_DefaultMaterial = Material::New();
  std::uint32_t m_RandomState = 2;
};

} // namespace vesk
