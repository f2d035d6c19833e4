#include "picture/ImagePicture.h"
#include "pipelines/labels/FillHolesInSlices.h"
#include "pipelines/labels/UnitBallMorphology.h"
#include "platform/pipeline/ImageCast.h"

#include <gtest/gtest.h>
#include <itkBinaryBallStructuringElement.h>
#include <itkBinaryFillholeImageFilter.h>
#include <itkGrayscaleMorphologicalClosingImageFilter.h>
#include <itkGrayscaleMorphologicalOpeningImageFilter.h>

#include <random>

namespace vesk::test
{
namespace
{

using Byte = unsigned char;

Image::Pointer RandomImage(const std::vector<unsigned>& extents, const std::function<Byte(unsigned)>& valueOf)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<Byte>(), extents);
  std::mt19937 random(1);
  std::ranges::generate(image->GetVoxels<Byte>(), [&] { return valueOf(random() % 100); });
  return image;
}

template <class TFilter>
std::vector<Byte> Filtered(TFilter& filter, const Image& image)
{
  filter.SetInput(ImageToItk<typename TFilter::InputImageType>(&image));
  filter.Update();
  const Byte* voxels = filter.GetOutput()->GetBufferPointer();
  return {voxels, voxels + image.GetNumberOfVoxels()};
}

TEST(FillHolesInSlices, AgreesWithItkOnEachSlice)
{
  using Slice = itk::Image<Byte, 2>;
  for (const std::vector<unsigned>& extents : {std::vector{32u, 24u, 4u}, {1, 9, 2}, {9, 1, 2}})
    for (const unsigned percentObject : {0, 35, 55, 90})
    {
      const Image::Pointer mask = RandomImage(extents, [=](unsigned roll) { return roll < percentObject ? 255 : 0; });
      const Image::Pointer filled = mask->Clone();
      veskIpPicDescriptor picture = PictureOfVolume(*filled);
      FillHolesInSlices(&picture);

      const auto slice = Image::New();
      slice->Initialize(PixelType::Of<Byte>(), {extents[0], extents[1]});
      for (unsigned z = 0; z < extents[2]; ++z)
      {
        const std::size_t size = slice->GetNumberOfVoxels();
        slice->SetVolume(&mask->GetVoxels<Byte>()[z * size]);
        EXPECT_TRUE(std::ranges::equal(filled->GetVoxels<Byte>().subspan(z * size, size),
                                       Filtered(*itk::BinaryFillholeImageFilter<Slice>::New(), *slice),
                                       [](Byte ours, Byte itks) { return ours == itks / 255; }))
          << extents[0] << " wide, " << percentObject << " %, slice " << z;
      }
    }
}

template <class T>
std::vector<T> FilledDiamond(std::uint32_t type)
{
  std::vector<T> pixels{0, 0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 9, 0, 2, 0, 9, 3, 9, 0};
  veskIpPicDescriptor picture{pixels.data(), nullptr, type, 8 * sizeof(T), 3, {3, 3, 2}};
  FillHolesInSlices(&picture);
  return {pixels.begin() + 9, pixels.end()};
}

TEST(FillHolesInSlices, TakesEveryElementWidthAndNoOtherType)
{
  const std::vector filled{0, 1, 0, 1, 1, 1, 0, 1, 0};
  EXPECT_TRUE(std::ranges::equal(FilledDiamond<std::int16_t>(kPicSigned), filled));
  EXPECT_TRUE(std::ranges::equal(FilledDiamond<std::int64_t>(kPicSigned), filled));
  EXPECT_TRUE(std::ranges::equal(FilledDiamond<double>(kPicFloat), filled));
  EXPECT_EQ(FilledDiamond<std::int16_t>(kPicFloat)[1], 9);
}

template <template <class, class, class> class TFilter, unsigned Dimension>
void ExpectSameAsItk(MorphologyOperation operation, const std::vector<unsigned>& extents)
{
  using Grey = itk::Image<Byte, Dimension>;
  itk::BinaryBallStructuringElement<Byte, Dimension> ball;
  ball.SetRadius(1);
  ball.CreateStructuringElement();
  const auto filter = TFilter<Grey, Grey, decltype(ball)>::New();
  filter->SetKernel(ball);

  const Image::Pointer image = RandomImage(extents, [](unsigned roll) { return 2 * roll + 20; });
  EXPECT_TRUE(std::ranges::equal(ApplyUnitBall(operation, *image)->GetVoxels<Byte>(), Filtered(*filter, *image)))
    << "operation " << static_cast<int>(operation) << " on " << testing::PrintToString(extents);
}

TEST(UnitBallMorphology, AgreesWithItkUpToTheBorder)
{
  using enum MorphologyOperation;
  for (const std::vector<unsigned>& extents : {std::vector{13u, 9u, 7u}, {6, 5, 1}, {1, 4, 5}})
  {
    ExpectSameAsItk<itk::BasicDilateImageFilter, 3>(Dilation, extents);
    ExpectSameAsItk<itk::BasicErodeImageFilter, 3>(Erosion, extents);
    ExpectSameAsItk<itk::GrayscaleMorphologicalClosingImageFilter, 3>(Closing, extents);
    ExpectSameAsItk<itk::GrayscaleMorphologicalOpeningImageFilter, 3>(Opening, extents);
  }
  ExpectSameAsItk<itk::GrayscaleMorphologicalClosingImageFilter, 2>(Closing, {13, 9});
}

} // namespace
} // namespace vesk::test
