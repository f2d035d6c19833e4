#include "tests/images/RleDicom.h"

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>

#include <sstream>
#include <stdexcept>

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

} // namespace

std::string AsRle(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::RLELossless, "RLE");
}

std::string AsBigEndian(const std::filesystem::path& path)
{
  return InSyntax(path, gdcm::TransferSyntax::ExplicitVRBigEndian, "explicit big-endian");
}

std::string IconOfTwoRows(const char* representation)
{
  const std::string sequence("\x88\x00\x00\x02SQ\0\0\xFF\xFF\xFF\xFF", 12), item("\xFE\xFF\x00\xE0\xFF\xFF\xFF\xFF", 8);
  const std::string rows = std::string("\x28\x00\x10\x00", 4) + representation + std::string("\x02\x00\x02\x00", 4);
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
