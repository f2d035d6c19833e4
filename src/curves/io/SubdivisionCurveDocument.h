#pragma once

#include "curves/data/SubdivisionCurve.h"
#include "curves/io/CurveXmlWriter.h"

class TiXmlElement;

namespace vesk
{

struct SubdivisionCurveXmlNames : CurveXmlNames
{
  static constexpr const char* XML_SUBDIVISION_CURVE_FILE = "subdivision_curve_file";
  static constexpr const char* ATTRIB_NUMBER_OF_SUBDIVISIONS = "number_of_subdivisions";
  static constexpr const char* XML_CONTROL_POINT = "control_point";
};

/// The content of a ".vsc" file: a subdivision curve's settings, and its control points with their labels but not their
/// ids.
struct SubdivisionCurveDocument
{
  using Data = SubdivisionCurve;
  static constexpr const char* kExtension = ".vsc";
  static constexpr const char* kDefaultFilename = "SubdivisionCurve.vsc";
  static constexpr const char* kFileDialogPattern = "VESK SubdivisionCurve (*.vsc)";
  static constexpr const char* kMimeType = "application/VESK.SubdivisionCurve";

  static std::string Write(const SubdivisionCurve& curve);

  /// A rebuilt four-point curve; null when the document does not describe a sound one.
  static SubdivisionCurve::Pointer Read(const TiXmlElement& root);
};

} // namespace vesk
