#include "formats/images/GEFileReader.h"

#include "platform/common/Log.h"
#include "platform/data/Properties.h"
#include "platform/io/FileErrors.h"

#include <cmath>

namespace vesk
{
namespace
{

constexpr double kMillimetresPerMetre = 1000;

constexpr std::pair<enumCapsulation, const char*> kDopplerModalities[] = {{kColorDopplerVolume, "Color Doppler"},
                                                                          {kPowerDopplerVolume, "Power Doppler"}};

const stVOLUME*& RememberedVolume(enumCapsulation capsulation)
{
  static std::map<enumCapsulation, const stVOLUME*> volumes = {
    {kGreyVolume, nullptr}, {kColorDopplerVolume, nullptr}, {kPowerDopplerVolume, nullptr}};
  if (!volumes.contains(capsulation))
    ThrowReaderError("not a grey US image, either ANGIO or CFM, see GEimportvol.h");
  return volumes[capsulation];
}

KretzFile Open(const std::string& fileName)
{
  try
  {
    return KretzFile(fileName);
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_ERROR << fileName << ": " << MessageOf(error);
    ThrowReaderError("GE Voluson File read open file error");
  }
}

AffineTransform3D IndexToWorldOf(const stVOLUME& grey)
{
  const auto spacing = static_cast<float>(grey.voxelSize * kMillimetresPerMetre);
  if (!std::isfinite(spacing) || spacing <= 0)
    ThrowReaderError("its grey volume has no usable voxel size");
  return {.matrix =
            MatrixFromColumns(MakeVector(0, 0, -spacing), MakeVector(0, spacing, 0), MakeVector(spacing, 0, 0))};
}

Image::Pointer MakeImage(const stVOLUME& volume, const AffineTransform3D& indexToWorld)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<unsigned char>(), {volume.extents.begin(), volume.extents.end()});
  image->SetVolume(volume.voxels.data());
  image->GetGeometry()->SetIndexToWorldTransform(indexToWorld);
  return image;
}

std::string NameUpToFirstDot(const std::filesystem::path& path)
{
  const std::string name = path.filename();
  return name.substr(0, name.find('.'));
}

} // namespace

bool GEFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string& filePattern)
{
  if (!filePattern.empty())
    return false;
  try
  {
    const KretzFile file(fileName);
    return true;
  }
  catch (const itk::ExceptionObject&)
  {
    return false;
  }
}

void GEFileReader::ReadVolume(const stVOLUME* volume, enumCapsulation capsulation)
{
  RememberedVolume(capsulation) = volume;
}

const stVOLUME* GEFileReader::GetVolume(enumCapsulation capsulation)
{
  return RememberedVolume(capsulation);
}

void GEFileReader::GenerateData()
{
  ResizeOutputs(1);
  GetOutput()->Clear();
  if (m_FileName.empty())
    ThrowReaderError("One of FileName must be non-empty");

  const auto volumes = Open(m_FileName).ReadVolumes();
  if (!volumes.contains(kGreyVolume))
    ThrowReaderError("it has no whole grey volume");

  const AffineTransform3D indexToWorld = IndexToWorldOf(volumes.at(kGreyVolume));
  GetOutput()->Graft(MakeImage(volumes.at(kGreyVolume), indexToWorld));
  for (const auto& [capsulation, modality] : kDopplerModalities)
    if (volumes.contains(capsulation))
      AppendDopplerOutput(MakeImage(volumes.at(capsulation), indexToWorld), modality);
}

void GEFileReader::AppendDopplerOutput(Image* image, const std::string& modality)
{
  image->SetProperty("modality", StringProperty::New(modality));
  image->SetProperty("name", StringProperty::New(NameUpToFirstDot(m_FileName) + ' ' + modality));
  SetNthOutput(GetNumberOfIndexedOutputs(), image);
}

} // namespace vesk
