#include "shapetraining/ShapeAnalysis.h"

#include "platform/common/Error.h"

#include <vnl/algo/vnl_determinant.h>
#include <vnl/algo/vnl_svd.h>
#include <vnl/algo/vnl_symmetric_eigensystem.h>

namespace vesk
{
namespace
{

/// One row for each landmark.
using Shape = vnl_matrix<double>;

constexpr int kAlignmentRounds = 20;

// Shapes have norm 1, so a mode with less than this is rounding noise.
constexpr double kSmallestSumOfSquares = 1e-10;

Shape Normalised(const Shape& shape)
{
  return shape / shape.frobenius_norm();
}

Shape Centred(const std::vector<Point3D>& points)
{
  Shape shape(points.size(), 3);
  for (std::size_t i = 0; i < points.size(); ++i)
    shape.set_row(i, points[i].data());
  for (unsigned int axis = 0; axis < 3; ++axis)
    shape.set_column(axis, shape.get_column(axis) - shape.get_column(axis).mean());
  return shape;
}

Shape MeanOf(const std::vector<Shape>& shapes)
{
  Shape sum(shapes.front().rows(), 3, 0.0);
  for (const Shape& shape : shapes)
    sum += shape;
  return Normalised(sum);
}

/// Turns the shape onto the mean, and scales it into the mean's tangent plane, as the search will.
Shape Aligned(const Shape& shape, const Shape& mean)
{
  const vnl_svd<double> svd(shape.transpose() * mean);
  vnl_matrix<double> u = svd.U();
  if (vnl_determinant(u * svd.V().transpose()) < 0)
    u.scale_column(2, -1);
  const Shape turned = shape * (u * svd.V().transpose());
  return turned / dot_product(turned, mean);
}

/// Through the Gram matrix, which has one row for each shape rather than one for each coordinate.
std::vector<ShapeMode> PrincipalModes(const std::vector<Shape>& shapes, const Shape& mean)
{
  vnl_matrix<double> residuals(shapes.size(), mean.size());
  for (std::size_t i = 0; i < shapes.size(); ++i)
    residuals.set_row(i, (shapes[i] - mean).flatten_row_major());

  const vnl_symmetric_eigensystem<double> gram(residuals * residuals.transpose());
  std::vector<ShapeMode> modes;
  for (std::size_t k = shapes.size() - 1; k > 0 && gram.get_eigenvalue(k) > kSmallestSumOfSquares; --k)
    modes.push_back({gram.get_eigenvalue(k) / (shapes.size() - 1), (gram.get_eigenvector(k) * residuals).normalize()});
  return modes;
}

} // namespace

ShapeStatistics AnalyseShapes(const std::vector<TriangleMesh>& meshes)
{
  if (meshes.empty())
    VESK_THROW_FROM("AnalyseShapes", "There is no shape to learn from");

  std::vector<Shape> shapes;
  for (const TriangleMesh& mesh : meshes)
    shapes.push_back(Normalised(Centred(mesh.points)));

  Shape mean;
  for (int round = 0; round < kAlignmentRounds; ++round)
  {
    mean = MeanOf(shapes);
    for (Shape& shape : shapes)
      shape = Aligned(shape, mean);
  }
  return {meshes.front().triangles, mean.flatten_row_major(), PrincipalModes(shapes, mean)};
}

} // namespace vesk
