#pragma once

#include "curves/io/CurveXmlWriter.h"
#include "curves/model/CurveModel.h"

class TiXmlElement;

namespace vesk
{

struct CurveModelXmlNames : CurveXmlNames
{
  static constexpr const char* XML_CURVE_MODEL_FILE = "curve_model_file";
  static constexpr const char* XML_COORDINATE_SYSTEM = "coordinate_system";
  static constexpr const char* XML_CS_ORIGIN = "cs_origin";
  static constexpr const char* XML_CS_XAXIS = "cs_xaxis";
  static constexpr const char* XML_CS_YAXIS = "cs_yaxis";
  static constexpr const char* XML_CS_ZAXIS = "cs_zaxis";
  static constexpr const char* XML_TEMPLATE = "template";
  static constexpr const char* XML_CURVE_MODEL = "curve_model";
  static constexpr const char* ATTRIB_CURVE_ANCHOR0 = "curve_anchor0";
  static constexpr const char* ATTRIB_CURVE_ANCHOR1 = "curve_anchor1";
  static constexpr const char* XML_STARTING_POINT = "starting_point";
  static constexpr const char* XML_END_POINT = "end_point";
  static constexpr const char* XML_CURVE_SEGMENT = "curve_segment";
  static constexpr const char* XML_SUB_POINT = "sub_point";
  static constexpr const char* XML_SUPPORT_POINT = "support_point";
  static constexpr const char* XML_CURVE_PROPERTY = "curve_property";
  static constexpr const char* ATTRIB_DELIMITERS = "delimiters";
  static constexpr const char* XML_PARAMETER = "parameter";
  static constexpr const char* ATTRIB_INDEX = "index";
  static constexpr const char* ATTRIB_PARAMETER = "parameter";
};

/// The content of a ".vcm" file: a curve model's template, and the frames and models that the user has defined.
///
/// Ids, interactable flags, visibility and the model's class are not stored. Reading numbers the points and curves in
/// document order.
class CurveModelDocument
{
public:
  using Data = CurveModel;
  static constexpr const char* kExtension = ".vcm";
  static constexpr const char* kDefaultFilename = "CurveModel.vcm";
  static constexpr const char* kFileDialogPattern = "VESK CurveModel (*.vcm)";
  static constexpr const char* kMimeType = "application/VESK.CurveModel";

  static std::string Write(const CurveModel& model);

  /// The model with all its steps interpolated and rebuilt; null when the document does not describe a sound one.
  static CurveModel::Pointer Read(const TiXmlElement& root);

private:
  bool GenerateCurveModel(const TiXmlElement& root);
  bool EvaluateHeader(const TiXmlElement& header);
  bool EvaluateCoordinateSystem(const TiXmlElement& element);
  bool EvaluateTemplate(const TiXmlElement& element);
  bool EvaluateTimeStep(const TiXmlElement& element);
  bool EvaluateParameter(const TiXmlElement& element);
  bool FitsInMemory() const;
  bool StepsMatchTemplate() const;

  CurveModel::Pointer m_Model = CurveModel::New();
  std::optional<unsigned> m_TimeSteps; ///< empty before the header
  bool m_HasTemplate = false;
};

} // namespace vesk
