#include "tests/images/RleDicom.h"

#include <gdcmDICOMDIRGenerator.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmReader.h>
#include <gdcmTrace.h>
#include <gdcmWriter.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace vesk::test
{

namespace
{

std::string InSyntax(const std::filesystem::path& path, gdcm::TransferSyntax::TSType syntax, const char* name)
{
  gdcm::ImageReader reader;
  reader.SetFileName(path.c_str());
  if (!reader.Read())
    throw std::runtime_error("GDCM cannot read " + path.string());
  gdcm::ImageChangeTransferSyntax change;
  change.SetTransferSyntax(syntax);
  change.SetInput(reader.GetImage());
  if (!change.Change())
    throw std::runtime_error("GDCM cannot code " + path.string() + " in " + name);

  std::ostringstream bytes;
  gdcm::ImageWriter writer;
  writer.SetFile(reader.GetFile());
  writer.SetImage(change.GetOutput());
  writer.SetStream(bytes);
  if (!writer.Write())
    throw std::runtime_error("GDCM cannot write " + path.string() + " in " + name);
  return bytes.str();
}

std::string Written(gdcm::Writer& writer)
{
  std::ostringstream bytes;
  writer.SetStream(bytes);
  if (!writer.Write())
    throw std::runtime_error("GDCM cannot write the file");
  return bytes.str();
}

/// An element that a test's file states as it stands.
struct StatedElement
{
  gdcm::Tag tag;
  gdcm::VR::VRType representation;
  std::string text;
};

/// Gives the writer's image a monochrome picture of these dimensions and uncompressed pixels, and states the elements.
/// GDCM's writer looks for the photometric interpretation among the elements, and warns where it is missing.
gdcm::Image& DescribeMonochrome(gdcm::ImageWriter& writer, std::initializer_list<unsigned> dimensions,
                                const gdcm::PixelFormat& format, gdcm::TransferSyntax::TSType syntax,
                                const std::array<double, 3>& spacing, const std::array<double, 3>& origin,
                                std::string_view pixels, std::initializer_list<StatedElement> elements)
{
  gdcm::Image& image = writer.GetImage();
  image.SetNumberOfDimensions(static_cast<unsigned>(dimensions.size()));
  unsigned axis = 0;
  for (const unsigned dimension : dimensions)
    image.SetDimension(axis++, dimension);
  image.SetPixelFormat(format);
  image.SetPhotometricInterpretation(gdcm::PhotometricInterpretation::MONOCHROME2);
  image.SetTransferSyntax(syntax);
  image.SetSpacing(spacing.data());
  image.SetOrigin(origin.data());
  gdcm::DataElement data(gdcm::Tag(0x7FE0, 0x0010));
  data.SetByteValue(pixels.data(), static_cast<std::uint32_t>(pixels.size()));
  image.SetDataElement(data);
  for (const StatedElement& stated : elements)
  {
    gdcm::DataElement element(stated.tag, 0, stated.representation);
    element.SetByteValue(stated.text.data(), static_cast<std::uint32_t>(stated.text.size()));
    writer.GetFile().GetDataSet().Replace(element);
  }
  return image;
}

} // namespace

LossyJpegSlice ExtendedJpegSlice()
{
  // A soft-edged disc of 1,200 HU in 200 HU, with noise, far from the origin; stored as CT values plus 1,024.
  constexpr unsigned kColumns = 37, kRows = 21;
  std::mt19937 random(22);
  std::normal_distribution<double> noise(0, 15);
  std::vector<std::uint16_t> values(kColumns * kRows);
  for (unsigned pixel = 0; pixel < values.size(); ++pixel)
  {
    const double distance = std::hypot(pixel % kColumns - 18.3, pixel / kColumns - 9.6) - 7;
    values[pixel] = static_cast<std::uint16_t>(std::lround(1224 + 1000 / (1 + std::exp(2 * distance)) + noise(random)));
  }
  // The writer's image, with these pixels uncompressed.
  const auto slice = [&](gdcm::ImageWriter& writer, const char* pixels, std::size_t bytes) -> gdcm::Image& {
    return DescribeMonochrome(writer, {kColumns, kRows}, gdcm::PixelFormat(1, 16, 12, 11, 0),
                              gdcm::TransferSyntax::ImplicitVRLittleEndian, {0.7, 0.7, 1}, {-180.5, 95.25, 1210},
                              std::string_view(pixels, bytes),
                              {{gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, std::string("1.2.840.10008.5.1.4.1.1.2", 26)},
                               {gdcm::Tag(0x0008, 0x0018), gdcm::VR::UI, std::string("1.2.3.4.5.6", 12)},
                               {gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, std::string("MONOCHROME2 ")}});
  };

  gdcm::ImageWriter lossy;
  gdcm::ImageChangeTransferSyntax change;
  change.SetTransferSyntax(gdcm::TransferSyntax::JPEGExtendedProcess2_4);
  change.SetInput(slice(lossy, reinterpret_cast<const char*>(values.data()), 2 * values.size()));
  if (!change.Change())
    throw std::runtime_error("GDCM cannot code the slice in JPEG's extended process");
  lossy.SetImage(change.GetOutput());
  LossyJpegSlice written{.coded = Written(lossy), .decoded = ""};

  gdcm::ImageReader reader;
  std::istringstream coded(written.coded);
  reader.SetStream(coded);
  if (!reader.Read())
    throw std::runtime_error("GDCM cannot read the slice that it coded");
  std::vector<char> decoded(reader.GetImage().GetBufferLength());
  reader.GetImage().GetBuffer(decoded.data());
  gdcm::ImageWriter plain;
  slice(plain, decoded.data(), decoded.size());
  written.decoded = Written(plain);
  return written;
}

std::string RtDose(const std::string& offsets, bool counted, const std::array<double, 6>& orientation)
{
  constexpr unsigned kColumns = 5, kRows = 4, kFrames = 3;
  std::vector<std::uint32_t> values(kColumns * kRows * kFrames);
  for (unsigned pixel = 0; pixel < values.size(); ++pixel)
    values[pixel] = 100 * (pixel / (kColumns * kRows)) + 10 * (pixel / kColumns % kRows) + pixel % kColumns;

  gdcm::ImageWriter writer;
  gdcm::Image& image =
    DescribeMonochrome(writer, {kColumns, kRows, kFrames}, gdcm::PixelFormat(1, 32, 32, 31, 0),
                       gdcm::TransferSyntax::ExplicitVRLittleEndian, {2.5, 3, 2.5}, {-210.5, 140.25, 905},
                       std::string_view(reinterpret_cast<const char*>(values.data()), 4 * values.size()),
                       {{gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, std::string("1.2.840.10008.5.1.4.1.1.481.2", 30)},
                        {gdcm::Tag(0x0008, 0x0018), gdcm::VR::UI, std::string("1.2.3.4.5.7", 12)},
                        {gdcm::Tag(0x0008, 0x0060), gdcm::VR::CS, std::string("RTDOSE")},
                        {gdcm::Tag(0x0020, 0x000E), gdcm::VR::UI, std::string("1.2.3.9", 8)},
                        {gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, std::string("MONOCHROME2 ")}});
  image.SetDirectionCosines(orientation.data());
  std::istringstream written(Written(writer));

  // The writer sets the grid's elements from the image's spacing; they are stated here as the file is to have them.
  gdcm::Reader reader;
  reader.SetStream(written);
  if (!reader.Read())
    throw std::runtime_error("GDCM cannot read the dose grid that it wrote");
  gdcm::DataSet& elements = reader.GetFile().GetDataSet();
  gdcm::DataElement grid(gdcm::Tag(0x3004, 0x000C), 0, gdcm::VR::DS);
  const std::string even = offsets.size() % 2 == 0 ? offsets : offsets + ' ';
  grid.SetByteValue(even.data(), static_cast<std::uint32_t>(even.size()));
  elements.Replace(grid);
  if (!counted)
    elements.Remove(gdcm::Tag(0x0028, 0x0008));
  gdcm::Writer rewriter;
  rewriter.SetFile(reader.GetFile());
  return Written(rewriter);
}

std::string GreyFrames()
{
  constexpr unsigned kColumns = 37, kRows = 21, kFrames = 3;
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 20);
  std::vector<std::uint16_t> values(kColumns * kRows * kFrames);
  for (unsigned pixel = 0; pixel < values.size(); ++pixel)
  {
    const unsigned frame = pixel / (kColumns * kRows), x = pixel % kColumns, y = pixel / kColumns % kRows;
    const double distance = std::hypot(x - 18.3, y - 9.6) - 3.0 - 2.0 * frame;
    values[pixel] = static_cast<std::uint16_t>(std::lround(1224 + 800 / (1 + std::exp(2 * distance)) + noise(random)));
  }
  gdcm::ImageWriter writer;
  DescribeMonochrome(writer, {kColumns, kRows, kFrames}, gdcm::PixelFormat(1, 16, 12, 11, 0),
                     gdcm::TransferSyntax::ExplicitVRLittleEndian, {0.7, 0.7, 1.5}, {-120.5, 80.25, 1402},
                     std::string_view(reinterpret_cast<const char*>(values.data()), 2 * values.size()),
                     {{gdcm::Tag(0x0008, 0x0016), gdcm::VR::UI, std::string("1.2.840.10008.5.1.4.1.1.7.3", 28)},
                      {gdcm::Tag(0x0008, 0x0018), gdcm::VR::UI, std::string("1.2.3.4.5.8", 12)},
                      {gdcm::Tag(0x0028, 0x0004), gdcm::VR::CS, std::string("MONOCHROME2 ")}});
  return Written(writer);
}

std::string WithPlaneOrientationPerFrame(const std::string& frames, unsigned without)
{
  std::istringstream in(frames);
  gdcm::Reader reader;
  reader.SetStream(in);
  if (!reader.Read())
    throw std::runtime_error("GDCM cannot read the frames");
  gdcm::DataSet& elements = reader.GetFile().GetDataSet();
  gdcm::DataSet& shared =
    elements.GetDataElement(gdcm::Tag(0x5200, 0x9229)).GetValueAsSQ()->GetItem(1).GetNestedDataSet();
  const gdcm::DataElement orientation = shared.GetDataElement(gdcm::Tag(0x0020, 0x9116));
  shared.Remove(orientation.GetTag());
  const gdcm::SmartPointer<gdcm::SequenceOfItems> perFrame =
    elements.GetDataElement(gdcm::Tag(0x5200, 0x9230)).GetValueAsSQ();
  for (unsigned frame = 1; frame <= perFrame->GetNumberOfItems(); ++frame)
    if (frame != without)
      perFrame->GetItem(frame).GetNestedDataSet().Insert(orientation);
  gdcm::Writer writer;
  writer.SetFile(reader.GetFile());
  return Written(writer);
}

std::string AsLosslessJpeg(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::JPEGLosslessProcess14_1, "lossless JPEG");
}

std::string AsRle(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::RLELossless, "RLE");
}

std::string AsJpegLs(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::JPEGLSLossless, "JPEG-LS");
}

std::string AsJpeg2000(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::JPEG2000Lossless, "JPEG 2000");
}

std::string AsBigEndian(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::ExplicitVRBigEndian, "explicit big-endian");
}

std::string AsExplicit(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::ExplicitVRLittleEndian, "explicit little-endian");
}

std::string DicomDirectory(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
  // Its writer warns that a directory names no class of its own, which it keeps among the file's meta elements alone.
  const bool warning = gdcm::Trace::GetWarningFlag();
  gdcm::Trace::WarningOff();
  gdcm::DICOMDIRGenerator generator;
  gdcm::DICOMDIRGenerator::FilenamesType files;
  for (const std::string& name : names)
    files.push_back((folder / name).string());
  generator.SetFilenames(files);
  generator.SetRootDirectory(folder.string());
  generator.SetDescriptor("SCANS");
  std::ostringstream bytes;
  gdcm::Writer writer;
  writer.SetStream(bytes);
  const bool generated = generator.Generate();
  writer.SetFile(generator.GetFile());
  const bool written = generated && writer.Write();
  gdcm::Trace::SetWarning(warning);
  if (!written)
    throw std::runtime_error("GDCM cannot make a directory of " + folder.string());
  return bytes.str();
}

std::string IconOfTwoRows(const char* representation, bool delimited)
{
  const std::string rows = std::string("\x28\x00\x10\x00", 4) + representation + std::string("\x02\x00\x02\x00", 4);
  if (!delimited)
    return std::string("\x88\x00\x00\x02SQ\0\0\x12\0\0\0", 12) + std::string("\xFE\xFF\x00\xE0\x0A\0\0\0", 8) + rows;
  const std::string sequence("\x88\x00\x00\x02SQ\0\0\xFF\xFF\xFF\xFF", 12), item("\xFE\xFF\x00\xE0\xFF\xFF\xFF\xFF", 8);
  const std::string ends("\xFE\xFF\x0D\xE0\0\0\0\0\xFE\xFF\xDD\xE0\0\0\0\0", 16);
  return sequence + item + rows + ends;
}

std::size_t RleHeader(const std::string& dicom)
{
  const std::string pixelData("\xE0\x7F\x10\x00OB\0\0\xFF\xFF\xFF\xFF", 12), item("\xFE\xFF\x00\xE0", 4);
  const std::size_t pixels = dicom.rfind(pixelData);
  if (pixels == dicom.npos)
    throw std::logic_error("The file holds no encapsulated pixels.");
  // Past the table of offsets, which is the first item, to the first frame's.
  const std::size_t table = pixels + pixelData.size();
  const std::uint32_t tableLength = static_cast<unsigned char>(dicom[table + 4]) |
                                    static_cast<unsigned char>(dicom[table + 5]) << 8 |
                                    static_cast<unsigned char>(dicom[table + 6]) << 16 |
                                    static_cast<std::uint32_t>(static_cast<unsigned char>(dicom[table + 7])) << 24;
  return table + 8 + tableLength + 8;
}

} // namespace vesk::test
