#include "tests/batch/BatchFixture.h"

#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"

#include <itkIndexRange.h>

namespace itk::test
{

FloatImage::Pointer MakeImage(const Size<3>& size, const VoxelFunction& value)
{
  auto image = FloatImage::New();
  image->SetRegions(size);
  image->Allocate();
  for (const Index<3>& voxel : ZeroBasedIndexRange<3>(size))
    image->SetPixel(voxel, static_cast<float>(value(voxel)));
  return image;
}

FloatImage::Pointer MakeImage(const Size<3>& size, double value)
{
  return MakeImage(size, [=](const Index<3>&) { return value; });
}

FloatImage::Pointer MakeRow(const std::vector<float>& values)
{
  return MakeImage({values.size(), 1, 1}, [&](const Index<3>& voxel) { return values[voxel[0]]; });
}

std::vector<float> ValuesOf(const FloatImage* image)
{
  return {Voxels(*image).begin(), Voxels(*image).end()};
}

FloatImage::Pointer LoadImage(const std::string& path)
{
  return vesk::CastToItkImage<FloatImage>(vesk::ReadImageFile(path));
}

std::string BatchFixture::Input(const std::string& name, FloatImage* image) const
{
  const std::string path = m_Input / (name + ".mhd");
  vesk::WriteImageFile(*vesk::ITKImageImport(image), path);
  return path;
}

std::vector<std::string> BatchFixture::ResultImages() const
{
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_Output.Path()))
    if (entry.path().extension() == ".mhd")
      names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

} // namespace itk::test
