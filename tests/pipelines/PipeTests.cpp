#include "pipelines/pipes/ItkProcessObjectAdapter.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/images/ObliqueImage.h"
#include "tests/pipelines/ItemFixture.h"
#include "tests/support/Capture.h"

#include <itkCastImageFilter.h>
#include <itkShrinkImageFilter.h>
#include <itkThresholdImageFilter.h>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

constexpr Index3D kCentre{12, 12, 12};

std::vector<Value> GrowFromCentre(short label)
{
  return {label, short{150}, short{250}, Points{}, kCentre};
}

/// An adapter around a pipe of short images, which counts the runs of each filter.
class Pipes : public testing::Test
{
protected:
  Pipes()
  {
    adapter->SetInput(image);
    adapter->SetFilter(pipe);
    adapter->SetInputImageType(Pipe::InputImageType::Short);
  }

  void Add(const itk::ProcessObject::Pointer& filter)
  {
    filter->AddObserver(itk::StartEvent(), [this, i = runs.size()](const itk::EventObject&) { ++runs[i]; });
    runs.push_back(0);
    filters.push_back(filter);
    pipe->AddProcessObject(filter);
    pipe->SetInputFilterObject(filters.front());
  }

  std::vector<short> Result() const
  {
    adapter->Update();
    return VoxelsOf(ImageToItk<ShortImage>(adapter->GetOutput()));
  }

  short ResultAtCentre() const { return Result()[image->ComputeOffset(kCentre)]; }

  const Image::Pointer image = ITKImageImport(LesionScan());
  const itk::PipeObject::Pointer pipe = itk::PipeObject::New();
  const ItkProcessObjectAdapter::Pointer adapter = ItkProcessObjectAdapter::New();
  std::vector<itk::ProcessObject::Pointer> filters;
  std::vector<int> runs;
  const StreamCapture out{std::cout};
  const StreamCapture errors{std::cerr};
};

TEST_F(Pipes, EqualTheDirectChainAndCopyNoVolume)
{
  image->GetGeometry()->Compose(AffineTransform3D::Rotation(MakePoint(1, 2, 3), MakeVector(1, 1, 0), 0.5));
  Add(Configured("MedianImageFilterFFI", {1}));
  Add(Configured("ConnectedThresholdFFI", GrowFromCentre(7)));
  adapter->Update();

  const ShortImage::Pointer direct = LesionScan();
  for (const auto& filter :
       {Configured("MedianImageFilterFFI", {1}), Configured("ConnectedThresholdFFI", GrowFromCentre(7))})
    std::ranges::copy(Filtered(filter, direct), direct->GetBufferPointer());
  ExpectSameImage(*adapter->GetOutput(), *ITKImageImport(direct, image->GetGeometry()), 0);

  EXPECT_EQ(dynamic_cast<ShortImage&>(*filters[0]->GetInputs()[0]).GetBufferPointer(), image->GetVolumeData());
  EXPECT_EQ(dynamic_cast<ShortImage&>(*pipe->GetOutput(3)).GetBufferPointer(), adapter->GetOutput()->GetVolumeData());
}

TEST_F(Pipes, RunAgainOnlyWhatHasChanged)
{
  Add(Configured("MedianImageFilterFFI", {1}));
  Add(Configured("OtsuThresholdConnectedFFI", {short{7}, false, Points{}, kCentre}));
  EXPECT_EQ(ResultAtCentre(), 7);
  const itk::ModifiedTimeType delivered = adapter->GetOutput()->GetMTime();
  adapter->Update();
  EXPECT_EQ(adapter->GetOutput()->GetMTime(), delivered);

  const Image::Pointer earlier = adapter->GetOutput()->GetTimeStepImage(0);
  Configure("OtsuThresholdConnectedFFI", filters[1], {short{9}, false, Points{}, kCentre});
  EXPECT_EQ(ResultAtCentre(), 9);
  EXPECT_EQ(earlier->GetPixelValue(kCentre), 7);
  EXPECT_EQ(runs, (std::vector{1, 2}));

  image->Modified();
  adapter->Update();
  EXPECT_EQ(runs, (std::vector{2, 3}));
}

TEST_F(Pipes, OverwriteNeitherTheInputNorAnEarlierResult)
{
  const auto threshold = itk::ThresholdImageFilter<ShortImage>::New();
  threshold->InPlaceOn();
  threshold->ThresholdAbove(0);
  threshold->SetOutsideValue(5);
  Add(threshold);
  adapter->Update();
  const Image::Pointer earlier = adapter->GetOutput()->GetTimeStepImage(0);

  threshold->SetOutsideValue(6);
  EXPECT_EQ(ResultAtCentre(), 6);
  EXPECT_EQ(earlier->GetPixelValue(kCentre), 5);
  ExpectSameImage(*image, *ITKImageImport(LesionScan()), 0);
}

TEST_F(Pipes, NeverShareTheInputsVoxelsWithTheResult)
{
  // A switched-off hole filler passes its input through.
  Add(Configured("FillholesFFI", {false}));
  adapter->Update();
  ASSERT_NE(adapter->GetOutput()->GetVolumeData(), image->GetVolumeData());
  ExpectSameImage(*adapter->GetOutput(), *image, 0);

  adapter->GetOutput()->GetVoxels<short>()[image->ComputeOffset(kCentre)] = -7;
  ExpectSameImage(*image, *ITKImageImport(LesionScan()), 0);
}

TEST_F(Pipes, StayConnectedWhenAMiddleResultIsShown)
{
  Add(Configured("ConnectedThresholdFFI", GrowFromCentre(7)));
  Add(Configured("MedianImageFilterFFI", {1}));
  pipe->SetOutputFilterObject(filters[0]);
  adapter->Update();

  Configure("ConnectedThresholdFFI", filters[0], GrowFromCentre(9));
  pipe->SetOutputFilterObject(filters[1]);
  EXPECT_EQ(ResultAtCentre(), 9);
}

TEST_F(Pipes, GiveTheRelabelerTheImageThatEntered)
{
  Add(Configured("ConnectedThresholdFFI", GrowFromCentre(1)));
  Add(Configured("RelabelImageForBoundingObjectsFFI", {true}));
  pipe->SetRelabeler(filters[1]);
  EXPECT_EQ(ResultAtCentre(), image->GetPixelValue(kCentre));
  EXPECT_EQ(Result().front(), -32766);
}

TEST_F(Pipes, DeliverTheWholeFirstTimeStepWhateverRanBefore)
{
  Add(Configured("MedianImageFilterFFI", {0}));
  for (const std::vector<unsigned>& extents : {std::vector{4u, 3u, 2u, 2u}, {6, 5, 4}, {3, 2, 2}})
  {
    const Image::Pointer series = ObliqueImage(extents);
    adapter->SetInput(series);
    adapter->Update();
    ExpectSameImage(*adapter->GetOutput(), *series->GetTimeStepImage(0), 0);
  }
}

TEST_F(Pipes, LeaveAResampledResultInItsPlace)
{
  const auto shrink = itk::ShrinkImageFilter<ShortImage, ShortImage>::New();
  shrink->SetShrinkFactors(2);
  Add(shrink);
  adapter->Update();
  EXPECT_EQ(adapter->GetOutput()->GetGeometry()->GetSpacing(), MakeVector(1, 1, 4));
}

TEST_F(Pipes, ConvertTheInputToTheChainsType)
{
  auto& item = *FilterFactoryItem<itk::Image<double, 3>>::GetRegistry().front();
  Add(item.CreateFilter());
  EXPECT_THAT([&] { adapter->Update(); }, ThrowsError("does not make a 3-D image of short"));
  EXPECT_EQ(runs.front(), 0);

  adapter->SetInputImageType(Pipe::InputImageType::Double);
  adapter->Update();
  EXPECT_TRUE(adapter->GetOutput()->GetPixelType() == typeid(double));
}

TEST_F(Pipes, RefuseToGiveAFilterAnotherPixelType)
{
  using Double = itk::Image<double, 3>;
  const auto gradient = FilterFactoryItem<Double>::GetRegistry().front()->CreateFilter();
  Add(itk::CastImageFilter<Double, ShortImage>::New().GetPointer());
  EXPECT_THAT([&] { pipe->AddProcessObject(gradient); }, ThrowsError("needs a 3-D image of double"));
  EXPECT_EQ(pipe->GetProcessObjects().size(), 1u);
  EXPECT_THAT([&] { adapter->Update(); }, ThrowsError("needs a 3-D image of double"));

  const auto doubles = itk::PipeObject::New();
  doubles->AddProcessObject(gradient);
  for (auto* item : FilterFactoryItem<ShortImage>::GetRegistry())
    EXPECT_THAT([&] { doubles->AddProcessObject(item->CreateFilter()); }, ThrowsError("needs a 3-D image of short"))
      << item->GetName();
  EXPECT_NO_THROW(doubles->AddProcessObject(filters.front()));
}

TEST_F(Pipes, RefuseToGiveTheRelabelerAnotherPixelType)
{
  using Bytes = itk::Image<unsigned char, 3>;
  Add(itk::CastImageFilter<Bytes, ShortImage>::New().GetPointer());
  Add(Configured("RelabelImageForBoundingObjectsFFI", {true}));
  Add(itk::CastImageFilter<ShortImage, Bytes>::New().GetPointer());
  pipe->SetRelabeler(filters[1]);
  adapter->SetInputImageType(Pipe::InputImageType::UnsignedChar);
  EXPECT_THAT([&] { adapter->Update(); }, ThrowsError("pixel type"));
}

TEST_F(Pipes, RunInEveryPixelTypeThatTheyCanName)
{
  const auto expectRunAs = [&]<class T>(Pipe::InputImageType type, T) {
    const auto identity = itk::CastImageFilter<itk::Image<T, 3>, itk::Image<T, 3>>::New();
    const auto chain = itk::PipeObject::New();
    chain->AddProcessObject(identity);
    chain->SetInputFilterObject(identity);
    adapter->SetFilter(chain);
    adapter->SetInputImageType(type);
    adapter->Update();
    EXPECT_TRUE(adapter->GetOutput()->GetPixelType() == typeid(T));
    EXPECT_EQ(adapter->GetOutput()->GetPixelValue({0, 0, 0}), image->GetPixelValue({0, 0, 0}));
  };
  using enum Pipe::InputImageType;
  expectRunAs(UnsignedShort, std::uint16_t{});
  expectRunAs(Float, float{});
  expectRunAs(Char, char{});
  expectRunAs(UnsignedChar, std::uint8_t{});
}

TEST_F(Pipes, ThrowWithTheOutputUntouchedAndRecover)
{
  Add(Configured("ThresholdFFI", {3, 150, 250}));
  Add(Configured("MedianImageFilterFFI", {1}));
  EXPECT_EQ(ResultAtCentre(), 3);

  Configure("ThresholdFFI", filters[0], {4, 250, 150});
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THROW(adapter->Update(), itk::ExceptionObject);
  EXPECT_THAT(errors.Text(), HasSubstr("vesk::ItkImageToImageFilterAdapter: Exception while executing ITK filter\n"));
  EXPECT_EQ(adapter->GetOutput()->GetPixelValue(kCentre), 3);

  Configure("ThresholdFFI", filters[0], {5, 150, 250});
  EXPECT_EQ(ResultAtCentre(), 5);
}

TEST_F(Pipes, RefuseToRunWhileIncomplete)
{
  EXPECT_THAT([&] { pipe->Update(); }, ThrowsError("output filter object is not set"));
  pipe->AddProcessObject(Item("MedianImageFilterFFI").CreateFilter());
  EXPECT_THAT([&] { adapter->Update(); }, ThrowsError("input filter object is not set"));

  pipe->SetNthInput(1, image);
  adapter->SetInputImageType(Pipe::InputImageType::None);
  EXPECT_THAT([&] { adapter->Update(); }, ThrowsError("not supported"));
  EXPECT_EQ(out.Text(),
            "adapter accepts only one input!\nPlease add missing data type in veskItkProcessObjectAdapter\n");

  adapter->SetFilter(nullptr);
  adapter->Update();
  EXPECT_FALSE(adapter->GetOutput()->IsInitialized());
  EXPECT_NO_THROW(ItkProcessObjectAdapter::New()->Update());
}

} // namespace
} // namespace vesk::test
