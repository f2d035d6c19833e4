#include "vessels/filters/TransformVesselTreeFilter.h"

#include <vtkHomogeneousTransform.h>
#include <vtkMatrix4x4.h>

namespace vesk
{

void TransformVesselTree(const ArVesselTree& tree, const AffineTransform3D& transform)
{
  for (Vessel* vessel : VesselTreeTools::Vessels(tree))
    for (VesselPoint& point : *vessel)
    {
      const Point3D moved = transform.TransformPoint(MakePoint(point.x, point.y, point.z));
      point = {static_cast<float>(moved[0]), static_cast<float>(moved[1]), static_cast<float>(moved[2]),
               point.diameter};
    }
}

AffineTransform3D WithoutSpacing(AffineTransform3D transform, const Vector3D& spacing)
{
  const auto axis = [&](unsigned index) { return Column(transform.matrix, index) / spacing[index]; };
  transform.matrix = MatrixFromColumns(axis(0), axis(1), axis(2));
  return transform;
}

void TransformVesselTreeFilter::SetTransform(vtkHomogeneousTransform* transform)
{
  if (!transform)
  {
    itkWarningMacro("Transform is NULL!");
    return;
  }
  const vtkMatrix4x4& matrix = *transform->GetMatrix();
  const auto column = [&](int j) {
    return MakeVector(matrix.Element[0][j], matrix.Element[1][j], matrix.Element[2][j]);
  };
  m_Transform = {MatrixFromColumns(column(0), column(1), column(2)), column(3)};
  m_MovedTree = nullptr;
  Modified();
}

void TransformVesselTreeFilter::SetInPlace(bool inPlace)
{
  if (inPlace == m_InPlace)
    return;
  m_InPlace = inPlace;
  // The output may be an earlier input, which a copy must not overwrite.
  if (!inPlace)
    SetOutput(VesselTreeData::New());
  Modified();
}

void TransformVesselTreeFilter::GenerateOutputInformation()
{
  if (!m_InPlace)
    Superclass::GenerateOutputInformation();
}

void TransformVesselTreeFilter::GenerateData()
{
  if (m_InPlace)
  {
    TransformInPlace();
    return;
  }
  const ArVesselTree tree = VesselTreeTools::Clone(GetInput()->GetTree());
  TransformVesselTree(tree, m_Transform);
  GetOutput()->SetTree(tree);
  PassOnSelection();
}

void TransformVesselTreeFilter::TransformInPlace()
{
  // With its input as its output the filter is a loop, which the pipeline never takes for up to date.
  auto* data = const_cast<VesselTreeData*>(GetInput());
  if (data->GetTree() != m_MovedTree)
  {
    m_MovedTree = data->GetTree();
    TransformVesselTree(m_MovedTree, m_Transform);
    data->SetTree(m_MovedTree);
  }
  if (data == GetOutput())
    return;
  // A filter that still had the data as its output would update this one in place of itself.
  data->DisconnectPipeline();
  SetOutput(data);
}

} // namespace vesk
