#include "curves/io/SubdivisionCurveDocument.h"

#include "curves/data/FourPointSubdivisionCurve.h"
#include "curves/io/CurveXmlReading.h"

#include <limits>

namespace vesk
{
namespace
{

using Names = SubdivisionCurveXmlNames;

void WritePointSet(CurveXmlWriter& xml, const PointSet& controlPoints, unsigned timeStep)
{
  const PointSet::PointDataContainer& records = controlPoints.GetPointData(timeStep);
  for (const auto& [id, point] : controlPoints.GetPoints(timeStep))
  {
    CurveXmlWriter::Attributes attributes = CurveXmlWriter::Coordinates(point);
    attributes.emplace_back(Names::ATTRIB_SCALAR, records.contains(id) ? records.at(id).id : 0u);
    xml.WriteDataElement(Names::XML_CONTROL_POINT, attributes);
  }
}

bool EvaluateHeader(const TiXmlElement& header, SubdivisionCurve& curve)
{
  const auto timeSteps = CountAttribute(header, Names::ATTRIB_NUMBER_OF_TIME_STEPS, kMostCurveTimeSteps);
  const auto subdivisions = CountAttribute(header, Names::ATTRIB_NUMBER_OF_SUBDIVISIONS, kMostCurveSubdivisions);
  const auto closed = NumberAttribute<int>(header, Names::ATTRIB_CURVE_CLOSED);
  if (!timeSteps || !subdivisions || !closed)
    return false;

  curve.Expand(*timeSteps);
  curve.SetNumberOfSubdivisions(*subdivisions);
  curve.SetClosed(*closed != 0);
  return true;
}

bool EvaluateCurve(const TiXmlElement& element, PointSet& controlPoints)
{
  const auto timeStep = NumberAttribute<long long>(element, Names::ATTRIB_TIME_STEP);
  if (!timeStep)
    return true;
  if (!controlPoints.GetTimeSlicedGeometry()->IsValidTime(*timeStep))
    return false;

  PointSet::PointIdentifier id = 0;
  for (const TiXmlElement* child : ChildElements(element))
  {
    const auto point = ExtractPoint3D(child);
    // A label that does not fit would come back as another label.
    const auto label = NumberAttribute<long long>(*child, Names::ATTRIB_SCALAR).value_or(0);
    if (!point || !IsNamed(*child, Names::XML_CONTROL_POINT) || label < 0 ||
        label > std::numeric_limits<unsigned>::max())
      return false;
    controlPoints.GetPoints(*timeStep)[id] = *point;
    controlPoints.GetPointData(*timeStep)[id++] = {.id = static_cast<unsigned>(label)};
  }
  return true;
}

/// The points are collected apart from the curve, so that a second header cannot subdivide them before they are
/// counted.
bool GenerateSubdivisionCurve(const TiXmlElement& root, SubdivisionCurve& curve, PointSet& controlPoints)
{
  bool hasHeader = false;
  for (const TiXmlElement* element : ChildElements(root))
  {
    if (IsNamed(*element, Names::XML_HEADER))
    {
      if (!EvaluateHeader(*element, curve))
        return false;
      controlPoints.Expand(curve.GetTimeSteps());
      hasHeader = true;
    }
    else if (hasHeader && IsNamed(*element, Names::XML_CURVE) && !EvaluateCurve(*element, controlPoints))
      return false;
  }
  return true;
}

bool FitsInMemory(const SubdivisionCurve& curve, const PointSet& controlPoints)
{
  std::size_t points = 0;
  for (unsigned t = 0; t < controlPoints.GetTimeSteps(); ++t)
    points += SubdividedSize(controlPoints.GetSize(t), curve.GetNumberOfSubdivisions(), curve.IsClosed());
  return points <= kMostCurvePoints;
}

} // namespace

std::string SubdivisionCurveDocument::Write(const SubdivisionCurve& curve)
{
  CurveXmlWriter xml;
  xml.WriteStartElement(Names::XML_SUBDIVISION_CURVE_FILE, {{Names::ATTRIB_FILE_VERSION, Names::VERSION_STRING}});
  xml.WriteStartElement(Names::XML_HEADER, {{Names::ATTRIB_NUMBER_OF_TIME_STEPS, curve.GetTimeSteps()},
                                            {Names::ATTRIB_NUMBER_OF_SUBDIVISIONS, curve.GetNumberOfSubdivisions()},
                                            {Names::ATTRIB_CURVE_CLOSED, curve.GetClosed()}});
  xml.WriteEndElement();
  for (unsigned t = 0; t < curve.GetTimeSteps(); ++t)
  {
    xml.WriteStartElement(Names::XML_CURVE, {{Names::ATTRIB_TIME_STEP, t}});
    if (t < curve.GetControlPoints()->GetTimeSteps())
      WritePointSet(xml, *curve.GetControlPoints(), t);
    xml.WriteEndElement();
  }
  xml.WriteEndElement();
  return xml.GetText();
}

SubdivisionCurve::Pointer SubdivisionCurveDocument::Read(const TiXmlElement& root)
{
  const SubdivisionCurve::Pointer curve = FourPointSubdivisionCurve::New();
  const PointSet::Pointer read = PointSet::New();
  if (!IsNamed(root, Names::XML_SUBDIVISION_CURVE_FILE) || !GenerateSubdivisionCurve(root, *curve, *read) ||
      !FitsInMemory(*curve, *read))
    return nullptr;

  // Into the curve's own set, whose later edits it follows.
  PointSet& controlPoints = *curve->GetControlPoints();
  controlPoints.Expand(read->GetTimeSteps());
  for (unsigned t = 0; t < read->GetTimeSteps(); ++t)
  {
    controlPoints.GetPoints(t) = std::move(read->GetPoints(t));
    controlPoints.GetPointData(t) = std::move(read->GetPointData(t));
  }
  controlPoints.Modified();
  curve->RebuildAllSubdivisions();
  return curve;
}

} // namespace vesk
