#include "mesh/GeodesicSphere.h"
#include "mesh/MeshUtil.h"
#include "mesh/SurfaceToImageFilter.h"

#include <gtest/gtest.h>
#include <vtkPolyData.h>

namespace vesk
{
namespace
{

TEST(SurfaceToImageFilter, StencilsEachTimeStepInWorldSpace)
{
  const auto reference = Image::New();
  reference->Initialize(PixelType::Of<short>(), {9, 9, 9, 3});
  for (unsigned int step = 0; step < 3; ++step)
  {
    reference->GetGeometry(step)->SetSpacing(MakeVector(2, 2, 2));
    std::ranges::fill(reference->GetVoxels<short>(step), 7);
  }

  // A ball of 1.2 voxels holds its middle voxel and the six next to it.
  const auto ball = Surface::New();
  ball->SetVtkPolyData(MeshUtil::MeshToPolyData(GeodesicSphere(4)));
  ball->GetGeometry()->SetSpacing(MakeVector(2.4, 2.4, 2.4));
  ball->GetGeometry()->SetOrigin(MakePoint(4, 6, 8));

  const auto filter = SurfaceToImageFilter::New();
  filter->SetInput(ball);
  EXPECT_THROW(filter->Update(), itk::ExceptionObject);
  filter->SetImage(reference);
  filter->SetBackgroundValue(-1e6);
  filter->Update();
  const Image* output = filter->GetOutput();
  EXPECT_EQ(std::ranges::count(output->GetVoxels<short>(2), 7), 7);
  EXPECT_EQ(output->GetPixelValue({2, 3, 5}, 2), 7);
  EXPECT_EQ(output->GetPixelValue({2, 3, 6}, 2), -32768);

  ball->Expand(2);
  filter->MakeOutputBinaryOn();
  filter->Update();
  for (unsigned int step = 0; step < 3; ++step)
    EXPECT_EQ(std::ranges::count(output->GetVoxels<unsigned char>(step), 1), step == 0 ? 7 : 0);
}

} // namespace
} // namespace vesk
