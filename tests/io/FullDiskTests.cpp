#include "platform/io/ImageFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <random>

namespace vesk
{
namespace
{

TEST(FullDisk, NamesItselfAsTheReasonAndKeepsTheEarlierImage)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), std::vector<unsigned>{64, 64, 32});
  // Noise, which does not shrink much when compressed.
  std::ranges::generate(image->GetVoxels<short>(), std::minstd_rand(1));
  for (const char* name : {"mask.nii", "mask.nii.gz", "mask.mhd", "mask.nrrd", "mask.hdr"})
  {
    SCOPED_TRACE(name);
    const TemporaryDirectory directory;
    WriteFile(directory / name, "earlier");
    {
      const test::FileSizeLimit full(10'000);
      EXPECT_THAT([&] { WriteImageFile(*image, directory / name); }, test::ThrowsError("File too large"));
    }
    EXPECT_EQ(ReadFile(directory / name), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.Path()), {}), 1);
  }
}

} // namespace
} // namespace vesk
