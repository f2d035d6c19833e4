#include "formats/images/DFFileReader.h"

#include "formats/images/BinaryFile.h"
#include "platform/common/Log.h"
#include "platform/io/FileErrors.h"

#include <cstdlib>
#include <iostream>

namespace vesk
{
namespace
{

constexpr std::uint32_t kMagic = 0xDEADFACE;
constexpr std::uint64_t kHeaderBytes = 16;
constexpr std::uint64_t kBytesPerPixel = 2 * sizeof(float);
constexpr double kSpacingMM = 4;

[[noreturn]] void Refuse(const std::string& reason)
{
  std::cerr << reason << std::endl;
  ThrowReaderError(reason);
}

BinaryFile Open(const std::string& fileName)
{
  try
  {
    return BinaryFile(fileName);
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_PRINT << "file '" << fileName << "':";
    Refuse("<read3DComplex> reading data file: " + MessageOf(error));
  }
}

std::endian ByteOrderOf(BinaryFile& file)
{
  if (file.GetSize() >= kHeaderBytes)
    for (const std::endian order : {std::endian::little, std::endian::big})
      if (file.Read<std::uint32_t>(0, order) == kMagic)
        return order;
  Refuse("illegal file type");
}

/// A file that holds all the slices that its header announces. Any other is refused, on standard error and with an
/// exception.
class DFFile
{
public:
  explicit DFFile(const std::string& fileName) : m_File(Open(fileName)), m_Order(ByteOrderOf(m_File))
  {
    m_File.Read<std::uint32_t>(sizeof kMagic, m_Sizes, m_Order);
    if (std::ranges::count(m_Sizes, 0u) > 0)
      Refuse("the header gives a size of 0");

    // By division, since the product of three sizes can overflow.
    const std::uint64_t storedPixels = (m_File.GetSize() - kHeaderBytes) / kBytesPerPixel;
    if (storedPixels / PixelsPerSlice() < Slices())
      Refuse("the file is shorter than its header says");
  }

  const std::array<std::uint32_t, 3>& Sizes() const { return m_Sizes; }
  std::uint64_t PixelsPerSlice() const { return std::uint64_t{m_Sizes[0]} * m_Sizes[1]; }
  std::uint32_t Slices() const { return m_Sizes[2]; }

  void ReadFromSlice(std::uint32_t slice, std::span<float> blocks)
  {
    m_File.Read(kHeaderBytes + slice * PixelsPerSlice() * kBytesPerPixel, blocks, m_Order);
  }

private:
  BinaryFile m_File;
  std::endian m_Order;
  std::array<std::uint32_t, 3> m_Sizes{};
};

/// Slice by slice, so that the complex volume is never in memory.
Image::Pointer ReadAmplitudes(DFFile& file)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<float>(), {file.Sizes().begin(), file.Sizes().end()});

  const std::size_t pixels = file.PixelsPerSlice();
  std::vector<float> blocks(2 * pixels);
  float* amplitudes = image->GetVoxels<float>().data();
  for (std::uint32_t slice = 0; slice < file.Slices(); ++slice)
  {
    file.ReadFromSlice(slice, blocks);
    ComplexBlocks::CalculateAmplitudeImage(blocks.data(), pixels, 1);
    amplitudes = std::copy_n(blocks.data(), pixels, amplitudes);
  }
  return image;
}

} // namespace

bool DFFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string& filePattern)
{
  return filePattern.empty() && HasExtension(fileName, ".df");
}

float* DFFileReader::read3DComplex(unsigned& size1, unsigned& size2, unsigned& size3, const std::string& fileName,
                                   int sliceIndex)
{
  try
  {
    DFFile file(fileName);
    size1 = file.Sizes()[0];
    size2 = file.Sizes()[1];
    size3 = file.Sizes()[2];
    if (std::cmp_greater_equal(sliceIndex, file.Slices()))
      Refuse(VESK_TEXT("the file has no slice " << sliceIndex));

    const std::size_t values = 2 * file.PixelsPerSlice() * (sliceIndex < 0 ? file.Slices() : 1);
    std::unique_ptr<float, void (*)(void*)> blocks(static_cast<float*>(std::malloc(values * sizeof(float))), std::free);
    if (!blocks)
      Refuse("there is no memory for the slices");
    file.ReadFromSlice(std::max(sliceIndex, 0), {blocks.get(), values});
    return blocks.release();
  }
  catch (const itk::ExceptionObject&)
  {
    return nullptr;
  }
}

void DFFileReader::GenerateData()
{
  GetOutput()->Clear();
  if (m_FileName.empty())
    ThrowReaderError("One of FileName must be non-empty");

  DFFile file(m_FileName);
  const Image::Pointer image = ReadAmplitudes(file);
  const Matrix3D axes = MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, 0, 1), MakeVector(0, 1, 0));
  image->GetGeometry()->SetIndexToWorldTransform({.matrix = axes * kSpacingMM});
  GetOutput()->Graft(image);
}

} // namespace vesk
