#include "curves/io/CurveModelDocument.h"

#include "curves/io/CurveXmlReading.h"
#include "curves/model/SegmentTrees.h"

#include <algorithm>

namespace vesk
{
namespace
{

using Names = CurveModelXmlNames;

constexpr std::array kAxisElements{Names::XML_CS_XAXIS, Names::XML_CS_YAXIS, Names::XML_CS_ZAXIS};
constexpr std::size_t kMostDelimiters = 32;

void WritePoint(CurveXmlWriter& xml, const char* name, const itk::FixedArray<float, 3>& point)
{
  xml.WriteDataElement(name, CurveXmlWriter::Coordinates(point));
}

void WriteHeader(CurveXmlWriter& xml, const CurveModel& model)
{
  xml.WriteStartElement(Names::XML_HEADER, {{Names::ATTRIB_NUMBER_OF_TIME_STEPS, model.GetTimeSteps()}});
  for (unsigned t = 0; t < model.GetTimeSteps(); ++t)
  {
    if (!model.AreCoordinatesUserDefined(t))
      continue;
    xml.WriteStartElement(Names::XML_COORDINATE_SYSTEM, {{Names::ATTRIB_TIME_STEP, t}});
    WritePoint(xml, Names::XML_CS_ORIGIN, model.GetLocalOrigin(t));
    WritePoint(xml, Names::XML_CS_XAXIS, model.GetLocalXAxis(t));
    WritePoint(xml, Names::XML_CS_YAXIS, model.GetLocalYAxis(t));
    WritePoint(xml, Names::XML_CS_ZAXIS, model.GetLocalZAxis(t));
    xml.WriteEndElement();
  }
  xml.WriteEndElement();
}

void WriteCurveSegmentProperty(CurveXmlWriter& xml, const CurveSegmentProperty& property)
{
  std::vector<float> delimiters;
  for (unsigned i = 0; i + 1 < property.GetNumberOfSegments(); ++i)
    delimiters.push_back(property.GetDelimiter(i));

  xml.WriteStartElement(Names::XML_CURVE_PROPERTY,
                        {{Names::ATTRIB_SCALAR, property.GetScalar()}, {Names::ATTRIB_DELIMITERS, delimiters}});
  for (unsigned i = 0; const CurveSegmentProperty* child = property.GetChildSegmentProperty(i); ++i)
    WriteCurveSegmentProperty(xml, *child);
  xml.WriteEndElement();
}

void WriteCurveSegment(CurveXmlWriter& xml, const CurveSegment& segment)
{
  if (const CurveSegmentProperty* property = segment.GetCurveSegmentProperty())
    WriteCurveSegmentProperty(xml, *property);
  for (unsigned i = 0; i < segment.GetNumberOfSubPoints(); ++i)
    WritePoint(xml, Names::XML_SUB_POINT, segment.GetSubPoint(i));
  for (unsigned i = 0; i < segment.GetNumberOfSupportPoints(); ++i)
    WritePoint(xml, Names::XML_SUPPORT_POINT, segment.GetSupportPoint(i));
  for (unsigned i = 0; i < segment.GetNumberOfChildSegments(); ++i)
  {
    xml.WriteStartElement(Names::XML_CURVE_SEGMENT);
    WriteCurveSegment(xml, *segment.GetChildSegment(i));
    xml.WriteEndElement();
  }
}

void WriteCurve(CurveXmlWriter& xml, const CurveSegmentRoot& root)
{
  xml.WriteStartElement(Names::XML_CURVE, {{Names::ATTRIB_CURVE_CLOSED, root.IsClosed()}});
  if (!root.IsClosed())
  {
    WritePoint(xml, Names::XML_STARTING_POINT, root.GetStartingPoint());
    WritePoint(xml, Names::XML_END_POINT, root.GetEndPoint());
  }
  WriteCurveSegment(xml, root);
  xml.WriteEndElement();
}

void AppendIdsInDocumentOrder(const CurveSegment& segment, std::vector<int>& ids)
{
  if (segment.GetLevel() == 0 && !segment.IsClosed())
    ids.insert(ids.end(), {segment.GetStartingPointId(), segment.GetEndPointId()});
  for (unsigned i = 0; i < segment.GetNumberOfSubPoints(); ++i)
    ids.push_back(segment.GetSubPointId(i));
  for (unsigned i = 0; i < segment.GetNumberOfSupportPoints(); ++i)
    ids.push_back(segment.GetSupportPointId(i));
  for (unsigned i = 0; i < segment.GetNumberOfChildSegments(); ++i)
    AppendIdsInDocumentOrder(*segment.GetChildSegment(i), ids);
}

void WriteCurves(CurveXmlWriter& xml, const char* name, CurveXmlWriter::Attributes attributes,
                 const CurveSegmentsContainer& curves)
{
  // An anchor is stored under the id that reading will give it.
  std::vector<int> ids;
  for (const auto& [curveId, root] : curves.GetCurves())
    AppendIdsInDocumentOrder(*root, ids);
  const auto addAnchor = [&](const char* attribute, int id) {
    if (const auto found = std::ranges::find(ids, id); found != ids.end())
      attributes.emplace_back(attribute, found - ids.begin());
  };
  addAnchor(Names::ATTRIB_CURVE_ANCHOR0, curves.GetAnchor0());
  addAnchor(Names::ATTRIB_CURVE_ANCHOR1, curves.GetAnchor1());

  xml.WriteStartElement(name, attributes);
  for (const auto& [curveId, root] : curves.GetCurves())
    WriteCurve(xml, *root);
  xml.WriteEndElement();
}

std::vector<float> ExtractDelimiters(const TiXmlElement& element)
{
  const char* attribute = element.Attribute(Names::ATTRIB_DELIMITERS);
  std::string_view text = attribute ? attribute : "";
  std::vector<float> delimiters;
  while (delimiters.size() < kMostDelimiters)
  {
    const std::optional<float> delimiter = ConsumeNumber<double>(text);
    if (!delimiter || !std::isfinite(*delimiter))
      break;
    delimiters.push_back(*delimiter);
  }
  return delimiters;
}

bool ExtractCurveSegmentProperty(const TiXmlElement& element, CurveSegmentProperty* property)
{
  if (!property)
    return false;

  const std::vector<float> delimiters = ExtractDelimiters(element);
  property->SetScalar(RealAttribute(element, Names::ATTRIB_SCALAR).value_or(0));
  property->SetNumberOfSegments(delimiters.size() + 1);
  for (unsigned i = 0; i < delimiters.size(); ++i)
    property->SetDelimiter(i, delimiters[i]);

  unsigned piece = 0;
  for (const TiXmlElement* child : ChildElements(element, Names::XML_CURVE_PROPERTY))
    if (!ExtractCurveSegmentProperty(*child, property->GetChildSegmentProperty(piece++)))
      return false;
  return true;
}

/// A point that cannot be read is skipped.
bool ExtractCurveSegment(const TiXmlElement& element, CurveSegment* segment)
{
  if (!segment)
    return false;

  // Sub-points are inserted a run at a time: the same ids and children as one at a time, in linear time.
  std::vector<CurvePoint> run;
  unsigned subPoints = 0, supportPoints = 0, children = 0;
  const auto insertRun = [&] {
    segment->InsertSubPoints(subPoints, run);
    subPoints += run.size();
    run.clear();
  };
  for (const TiXmlElement* child : ChildElements(element))
  {
    const std::optional<CurvePoint> point = ExtractPoint3D(child);
    if (point && IsNamed(*child, Names::XML_SUB_POINT))
    {
      run.push_back(*point);
      continue;
    }

    insertRun();
    bool accepted = true;
    if (point && IsNamed(*child, Names::XML_SUPPORT_POINT))
      segment->InsertSupportPoint(supportPoints++, *point);
    else if (IsNamed(*child, Names::XML_CURVE_SEGMENT))
      accepted = ExtractCurveSegment(*child, segment->GetChildSegment(children++));
    else if (IsNamed(*child, Names::XML_CURVE_PROPERTY))
    {
      segment->SetCurveSegmentProperty(CurveSegmentProperty::New());
      accepted = ExtractCurveSegmentProperty(*child, segment->GetCurveSegmentProperty());
    }

    if (!accepted)
      return false;
  }
  insertRun();
  return true;
}

bool ExtractCurve(const TiXmlElement& element, CurveSegmentRoot& root)
{
  const int closed = NumberAttribute<int>(element, Names::ATTRIB_CURVE_CLOSED).value_or(1);
  root.SetClosed(closed == 1);
  if (closed != 1)
  {
    const auto start = ExtractPoint3D(element.FirstChildElement(Names::XML_STARTING_POINT));
    const auto end = ExtractPoint3D(element.FirstChildElement(Names::XML_END_POINT));
    if (closed != 0 || !start || !end)
      return false;
    root.SetStartingPoint(*start);
    root.SetEndPoint(*end);
  }
  if (!ExtractCurveSegment(element, &root))
    return false;

  const unsigned stretches = root.GetNumberOfSubPoints() + (root.IsClosed() ? 0 : 1);
  return stretches > 0 && root.GetNumberOfChildSegments() == stretches;
}

bool EvaluateCurves(const TiXmlElement& element, CurveSegmentsContainer& curves)
{
  const std::vector<const TiXmlElement*> children = ChildElements(element);
  for (int position = 0; position < std::ssize(children); ++position)
  {
    if (!IsNamed(*children[position], Names::XML_CURVE))
      continue;
    const int curveId = curves.HasCurve(position) ? position : curves.AddCurveSegmentRoot(CurveSegmentRoot::New());
    if (!ExtractCurve(*children[position], *curves.GetCurveSegmentRoot(curveId)))
      return false;
  }

  const int anchor0 = NumberAttribute<int>(element, Names::ATTRIB_CURVE_ANCHOR0).value_or(-1);
  const int anchor1 = NumberAttribute<int>(element, Names::ATTRIB_CURVE_ANCHOR1).value_or(-1);
  if (anchor0 >= 0)
    curves.SetAnchor0(anchor0);
  if (anchor1 >= 0)
    curves.SetAnchor1(anchor1);
  return std::max(anchor0, anchor1) < static_cast<int>(curves.GetTotalNumberOfPoints());
}

} // namespace

std::string CurveModelDocument::Write(const CurveModel& model)
{
  CurveXmlWriter xml;
  xml.WriteStartElement(Names::XML_CURVE_MODEL_FILE, {{Names::ATTRIB_FILE_VERSION, Names::VERSION_STRING}});
  WriteHeader(xml, model);
  WriteCurves(xml, Names::XML_TEMPLATE, {}, *model.GetTemplateCurveSegmentsContainer());
  for (unsigned t = 0; t < model.GetTimeSteps(); ++t)
    if (model.IsModelUserDefined(t))
      WriteCurves(xml, Names::XML_CURVE_MODEL, {{Names::ATTRIB_TIME_STEP, t}}, *model.GetCurveSegmentsContainer(t));
  for (const auto& [index, value] : model.GetIntParameterMap())
    xml.WriteDataElement(Names::XML_PARAMETER, {{Names::ATTRIB_INDEX, index}, {Names::ATTRIB_PARAMETER, value}});
  xml.WriteEndElement();
  return xml.GetText();
}

CurveModel::Pointer CurveModelDocument::Read(const TiXmlElement& root)
{
  CurveModelDocument document;
  if (!document.GenerateCurveModel(root) || !document.StepsMatchTemplate())
    return nullptr;

  document.m_Model->ComputePoseInterpolations();
  document.m_Model->ComputeModelInterpolations();
  document.m_Model->ComputePropertyInterpolations();
  document.m_Model->RebuildCurves();
  return document.m_Model;
}

bool CurveModelDocument::GenerateCurveModel(const TiXmlElement& root)
{
  const auto evaluate = [this](const TiXmlElement* element) {
    if (IsNamed(*element, Names::XML_HEADER))
      return EvaluateHeader(*element);
    if (IsNamed(*element, Names::XML_TEMPLATE))
      return EvaluateTemplate(*element);
    if (IsNamed(*element, Names::XML_CURVE_MODEL))
      return EvaluateTimeStep(*element);
    if (IsNamed(*element, Names::XML_PARAMETER))
      return EvaluateParameter(*element);
    return true;
  };
  return IsNamed(root, Names::XML_CURVE_MODEL_FILE) && std::ranges::all_of(ChildElements(root), evaluate);
}

bool CurveModelDocument::EvaluateHeader(const TiXmlElement& header)
{
  m_TimeSteps = CountAttribute(header, Names::ATTRIB_NUMBER_OF_TIME_STEPS, kMostCurveTimeSteps);
  if (!m_TimeSteps || !FitsInMemory())
    return false;

  m_Model->Expand(*m_TimeSteps);
  for (const TiXmlElement* frame : ChildElements(header, Names::XML_COORDINATE_SYSTEM))
    if (!EvaluateCoordinateSystem(*frame))
      return false;
  return true;
}

bool CurveModelDocument::EvaluateCoordinateSystem(const TiXmlElement& element)
{
  const auto timeStep = CountAttribute(element, Names::ATTRIB_TIME_STEP, static_cast<int>(*m_TimeSteps) - 1);
  const auto origin = ExtractPoint3D(element.FirstChildElement(Names::XML_CS_ORIGIN));
  if (!timeStep || !origin)
    return false;

  CurveModel::Step& step = m_Model->m_Steps[*timeStep];
  step.frame.origin = *origin;
  for (unsigned i = 0; i < kAxisElements.size(); ++i)
  {
    const auto axis = ExtractPoint3D(element.FirstChildElement(kAxisElements[i]));
    if (!axis)
      return false;
    step.frame.axes[i] = axis->GetVectorFromOrigin();
  }
  step.hasFrame = step.frameIsUserDefined = true;
  return true;
}

bool CurveModelDocument::EvaluateTemplate(const TiXmlElement& element)
{
  if (m_TimeSteps && !(EvaluateCurves(element, *m_Model->GetTemplateCurveSegmentsContainer()) && FitsInMemory()))
    return false;
  m_Model->InitializeDataStructures(m_TimeSteps.value_or(0));
  m_HasTemplate = true;
  return true;
}

bool CurveModelDocument::EvaluateTimeStep(const TiXmlElement& element)
{
  const auto timeStep = NumberAttribute<long long>(element, Names::ATTRIB_TIME_STEP);
  if (!m_TimeSteps || !m_HasTemplate || !timeStep)
    return true;
  if (*timeStep < 0 || *timeStep >= *m_TimeSteps)
    return false;

  // Read over an earlier model of the same step, the points would mix with that one's.
  CurveModel::Step& step = m_Model->m_Steps[*timeStep];
  step.curves = CurveSegmentsContainer::New();
  step.curves->AddMissingCurves(*m_Model->GetTemplateCurveSegmentsContainer());
  step.hasModel = step.modelIsUserDefined = true;
  return EvaluateCurves(element, *step.curves);
}

bool CurveModelDocument::EvaluateParameter(const TiXmlElement& element)
{
  const auto index = NumberAttribute<int>(element, Names::ATTRIB_INDEX);
  const auto value = NumberAttribute<int>(element, Names::ATTRIB_PARAMETER);
  if (index && value)
    m_Model->SetIntParameter(*index, *value);
  return index && value;
}

bool CurveModelDocument::FitsInMemory() const
{
  std::size_t pointsOfOneStep = 0;
  for (const auto& [curveId, root] : m_Model->GetTemplateCurveSegmentsContainer()->GetCurves())
    pointsOfOneStep +=
      SubdividedSize(CountControlPoints(*root), SubdivisionCurve::kDefaultSubdivisions, root->IsClosed());
  return pointsOfOneStep * std::max(*m_TimeSteps, m_Model->GetTimeSteps()) <= kMostCurvePoints;
}

// Elements can repeat, so only the finished model can be judged.
bool CurveModelDocument::StepsMatchTemplate() const
{
  return std::ranges::all_of(m_Model->m_Steps, [this](const CurveModel::Step& step) {
    return !step.hasModel || HaveSameStructure(*step.curves, *m_Model->GetTemplateCurveSegmentsContainer());
  });
}

} // namespace vesk
