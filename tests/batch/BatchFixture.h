#pragma once

#include "batch/Batch.h"
#include "platform/common/Files.h"
#include "platform/common/Volumes.h"
#include "tests/support/Capture.h"

namespace itk::test
{

using vesk::volumes::Voxels;
using FloatImage = Batch::ImageType;
using VoxelFunction = std::function<double(const Index<3>&)>;

FloatImage::Pointer MakeImage(const Size<3>& size, const VoxelFunction& value);
FloatImage::Pointer MakeImage(const Size<3>& size, double value);

/// One row of voxels.
FloatImage::Pointer MakeRow(const std::vector<float>& values);

std::vector<float> ValuesOf(const FloatImage* image);
FloatImage::Pointer LoadImage(const std::string& path);

/// Gives a test a folder for its input files and one for the results, and collects what is logged and printed.
class BatchFixture : public testing::Test
{
protected:
  template <class TBatch>
  typename TBatch::Pointer BatchOf(const std::vector<std::string>& files) const
  {
    auto batch = TBatch::New();
    batch->SetFilenames(files);
    batch->SetOutputFolder(m_Output.Path());
    return batch;
  }

  /// Returns the path of the new file `<name>.mhd`.
  std::string Input(const std::string& name, FloatImage* image) const;

  FloatImage::Pointer Result(const std::string& fileName) const { return LoadImage(m_Output / fileName); }
  std::string Report(const std::string& fileName) const { return vesk::ReadFile(m_Output / fileName); }

  /// The ".mhd" files among the results, sorted.
  std::vector<std::string> ResultImages() const;

  vesk::TemporaryDirectory m_Input;
  vesk::TemporaryDirectory m_Output;
  vesk::test::LogCapture m_Log;
  vesk::test::StreamCapture m_Printed{std::cout};
};

} // namespace itk::test
