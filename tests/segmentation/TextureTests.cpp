#include "segmentation/regions/NeighborhoodToGreyLevelCooccurrenceMatrixGenerator.h"
#include "segmentation/regions/TextureAnalysisImageFilter.h"
#include "segmentation/regions/TextureFeatures.h"
#include "tests/segmentation/TestVolumes.h"

#include <itkHistogram.h>
#include <itkHistogramToTextureFeaturesFilter.h>

namespace vesk::test
{
namespace
{

using itk::Statistics::CooccurrenceMatrix;
using Window = itk::Neighborhood<unsigned char, 3>;
using Generator = itk::Statistics::NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<Window>;
using TextureFilter = itk::TextureAnalysisImageFilter<ShortVolume, ShortVolume>;

Window WindowAround(const ByteVolume& image, const Index& centre, itk::SizeValueType radius)
{
  Window window;
  window.SetRadius(radius);
  for (unsigned int i = 0; i < window.Size(); ++i)
    window[i] = image.GetPixel(centre + window.GetOffset(i));
  return window;
}

CooccurrenceMatrix::Pointer DenseMatrix(Generator& generator, const Window& window, const itk::Offset<3>& offset)
{
  const auto offsets = Generator::OffsetVector::New();
  offsets->push_back(offset);
  generator.SetOffsets(offsets);
  generator.SetNeighborhood(window);
  generator.Compute();
  return generator.GetOutput();
}

std::array<double, 4> FeaturesByItk(const CooccurrenceMatrix& matrix)
{
  using Histogram = itk::Statistics::Histogram<double>;
  const auto histogram = Histogram::New();
  histogram->SetMeasurementVectorSize(2);
  histogram->Initialize(Histogram::SizeType(2, 256));
  for (int cell = 0; cell < 256 * 256; ++cell)
    histogram->SetFrequency(cell, std::lround(matrix.GetFrequency(cell % 256, cell / 256)));

  const auto filter = itk::Statistics::HistogramToTextureFeaturesFilter<Histogram>::New();
  filter->SetInput(histogram);
  filter->Update();
  return {filter->GetInertia(), filter->GetEntropy(), filter->GetInverseDifferenceMoment(),
          filter->GetHaralickCorrelation()};
}

TEST(CooccurrenceMatrix, CountsPairsBothWaysWithoutTheFirstPlane)
{
  const auto planes = MakeVolume<unsigned char>({3, 3, 3}, [](const Index& p) { return 10 * p[2]; });
  const Window window = WindowAround(*planes, {1, 1, 1}, 1);
  const auto generator = Generator::New();
  const auto counts = DenseMatrix(*generator, window, {0, 0, 1});
  EXPECT_EQ(counts->GetFrequency(10, 20), 9);
  EXPECT_EQ(counts->GetFrequency(20, 10), 9);
  EXPECT_EQ(counts->GetTotalFrequency(), 18);

  generator->NormalizeOn();
  EXPECT_DOUBLE_EQ(DenseMatrix(*generator, window, {1, 0, 0})->GetFrequency(20, 20), 1.0 / 3);
}

TEST(TextureFeatures, AgreeWithItkOnTheDenseMatrix)
{
  const struct
  {
    itk::SizeValueType radius;
    int lowest, highest;
  } cases[] = {{1, 0, 255}, {2, 100, 106}, {3, 0, 255}, {2, 77, 77}};

  const auto generator = Generator::New();
  for (const auto& [radius, lowest, highest] : cases)
  {
    const auto grey = RandomVolume<unsigned char>({9, 10, 11}, lowest, highest, /*seed=*/1, kShiftedStart);
    const auto features = ComputeTextureFeatures(*grey, radius);
    for (const Index& centre :
         {features->GetBufferedRegion().GetIndex(), features->GetBufferedRegion().GetUpperIndex()})
    {
      const double* ours = features->GetPixel(centre).data();
      for (const itk::Offset<3>& offset : {itk::Offset<3>{0, 0, 1}, {1, 0, 0}, {0, 1, 0}})
        for (const double expected :
             FeaturesByItk(*DenseMatrix(*generator, WindowAround(*grey, centre, radius), offset)))
          EXPECT_NEAR(*ours++, expected, 1e-9 * std::abs(expected)) << "radius " << radius << ", offset " << offset;
    }
  }
}

/// A smooth dark half and a rough bright one, which meet between x = 11 and x = 12.
class TwoTextures : public testing::Test
{
protected:
  static constexpr Size kSize{24, 12, 12};

  TwoTextures()
  {
    std::mt19937 random(1);
    image = MakeVolume<short>(
      kSize, [&](const Index& p) { return p[0] < 12 ? 50 + random() % 21 : 160 + random() % 61; }, kShiftedStart);
    filter->SetInput(image);
    filter->SetWindowSize(5);
    filter->SetFirstSampleIndex(kShiftedStart + Size{5, 6, 6});
    filter->SetSecondSampleIndex(kShiftedStart + Size{18, 6, 6});
  }

  /// Of the classified voxels whose window lies in one half.
  double ShareCorrect(int radius)
  {
    filter->Update();
    Region classified(kSize);
    classified.ShrinkByRadius(radius);
    double correct = 0, total = 0;
    for (const Index& p : Indices(Region(kSize)))
    {
      const short value = filter->GetOutput()->GetPixel(kShiftedStart + (p - Index{}));
      EXPECT_EQ(value == kPassThroughMarker, !classified.IsInside(p)) << p;
      if (classified.IsInside(p) && std::abs(p[0] - 11.5) > radius)
      {
        ++total;
        correct += value == (p[0] < 12 ? 0 : kOutsideMarker);
      }
    }
    return correct / total;
  }

  ShortVolume::Pointer image;
  const TextureFilter::Pointer filter = TextureFilter::New();
};

TEST_F(TwoTextures, AreToldApartWithAnyWindow)
{
  for (const int window : {5, 7, 6})
  {
    filter->SetWindowSize(window);
    EXPECT_GE(ShareCorrect((window - 1) / 2), 0.95) << "window " << window;
  }
}

TEST_F(TwoTextures, AreToldApartBesideMarkersAndFromSamplesOutside)
{
  image->GetBufferPointer()[0] = kOutsideMarker;
  image->GetBufferPointer()[1] = kPassThroughMarker;
  filter->SetFirstSampleIndex(kShiftedStart - Size{9, 9, 9});
  filter->SetSecondSampleIndex(kShiftedStart + Size{99, 6, 6});
  EXPECT_GE(ShareCorrect(2), 0.95);
  EXPECT_EQ(filter->GetSecondSampleIndex(), kShiftedStart + (Size{20, 6, 6}));
}

TEST_F(TwoTextures, AreToldApartWithOnlyTwoGreyValues)
{
  for (short& value : Voxels(*image))
    value = value > 100;
  EXPECT_EQ(ShareCorrect(2), 1);
}

TEST_F(TwoTextures, NeedAFittingWindowAndTwoClasses)
{
  for (const unsigned int window : {0, 2, 13})
  {
    filter->SetWindowSize(window);
    EXPECT_THAT([&] { filter->Update(); }, ThrowsError("window size"));
  }
  filter->SetWindowSize(3);
  filter->SetNumberOfClasses(1);
  EXPECT_THAT([&] { filter->Update(); }, ThrowsError("two classes"));
}

} // namespace
} // namespace vesk::test
