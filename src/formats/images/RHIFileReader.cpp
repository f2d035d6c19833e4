#include "formats/images/RHIFileReader.h"

#include "formats/images/BinaryFile.h"
#include "platform/common/Log.h"
#include "platform/io/FileErrors.h"

namespace vesk
{
namespace
{

constexpr unsigned kColumns = 658;
constexpr unsigned kRows = 496;
constexpr std::size_t kPixelsPerFrame = kColumns * kRows;
constexpr std::uint64_t kFrameHeaderBytes = 28;
constexpr std::uint64_t kFrameBytes = kFrameHeaderBytes + kPixelsPerFrame * sizeof(float);

/// Frames of the file for each slice of the image.
constexpr unsigned kUsualRatio = 2;

/// Initializes the image with as many slices as fit into memory, and returns the ratio at which to fill them.
unsigned AllocateSlices(Image& image, std::uint64_t frames)
{
  unsigned ratio = kUsualRatio;
  for (auto slices = static_cast<unsigned>(frames / ratio); slices > 0; slices /= ++ratio)
  {
    try
    {
      image.Initialize(PixelType::Of<float>(), {kColumns, kRows, slices});
      return ratio;
    }
    catch (const itk::ExceptionObject&)
    {
      VESK_WARN << "cant allocate memory buffer, taking higher ratio";
    }
  }
  ThrowReaderError("there is no memory for its frames");
}

Image::Pointer ReadFrames(BinaryFile& file)
{
  const std::uint64_t frames = file.GetSize() / kFrameBytes;
  if (frames < kUsualRatio)
    ThrowReaderError("it has fewer than two frames");

  const auto image = Image::New();
  const unsigned ratio = AllocateSlices(*image, frames);
  for (std::size_t slice = 0; slice < image->GetDimension(2); ++slice)
    file.Read(slice * ratio * kFrameBytes + kFrameHeaderBytes,
              image->GetVoxels<float>().subspan(slice * kPixelsPerFrame, kPixelsPerFrame), std::endian::big);
  return image;
}

} // namespace

bool RHIFileReader::CanReadFile(const std::string& fileName, const std::string& filePrefix,
                                const std::string& filePattern)
{
  return (filePrefix.empty() || filePattern.empty()) && HasExtension(fileName, ".rhi");
}

void RHIFileReader::GenerateData()
{
  GetOutput()->Clear();
  if (m_FileName.empty() && m_FilePrefix.empty())
    ThrowReaderError("One of FileName or FilePrefix must be non-empty");

  BinaryFile file(m_FileName);
  GetOutput()->Graft(ReadFrames(file));
}

} // namespace vesk
