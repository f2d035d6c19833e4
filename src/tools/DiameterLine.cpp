#include "tools/DiameterLine.h"

namespace vesk
{

PointSet::Pointer MakeDiameterLine(const Point3D& from, const Point3D& to)
{
  const auto line = PointSet::New();
  for (PointOperation insertion : {PointOperation(OpINSERT, from, 0), PointOperation(OpINSERT, to, 1)})
    line->ExecuteOperation(&insertion);
  line->UpdateOutputInformation();
  return line;
}

DataNode::Pointer MakeDiameterNode(const std::string& name)
{
  const auto node = DataNode::New();
  node->SetName(name);
  node->SetColor({0, 1, 0});
  node->SetIntProperty("line width", 1);
  node->SetBoolProperty("show contour", true);
  node->SetBoolProperty("show points", false);
  node->SetBoolProperty("show distances", true);
  node->SetBoolProperty("show angles", false);
  node->SetBoolProperty("show distant lines", false);
  return node;
}

} // namespace vesk
