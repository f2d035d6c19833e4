#include "platform/common/Files.h"
#include "platform/io/ImageFileSet.h"
#include "platform/io/ImageFiles.h"

#include <gmock/gmock.h>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

std::set<fs::path> FilesIn(const fs::path& folder)
{
  std::set<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files.insert(entry.path());
  return files;
}

TEST(ImageFileSet, NamesWhatTheWriterPutsOnDisk)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), std::vector<unsigned>{3, 2, 2});
  for (const char* name : {"a.hdr", "a.img", "a.hdr.gz", "a.img.gz", "a.mhd", "a.mha", "a.nhdr", "a.nrrd", "a.nii.gz"})
  {
    SCOPED_TRACE(name);
    const TemporaryDirectory directory;
    WriteImageFile(*image, directory / name);
    const std::vector<fs::path> written = FilesWrittenAs(directory / name);
    EXPECT_EQ(std::set(written.begin(), written.end()), FilesIn(directory.Path()));

    const std::vector<fs::path> read = FilesReadFrom(directory / name);
    for (const fs::path& file : FilesIn(directory.Path()))
      EXPECT_THAT(read, testing::Contains(file));
  }
}

TEST(ImageFileSet, FindsAFileUnderAnotherName)
{
  const TemporaryDirectory directory;
  WriteFile(directory / "ct.nii", "voxels");
  fs::create_symlink("ct.nii", directory / "link.nii");
  fs::create_hard_link(directory / "ct.nii", directory / "hard.nii");

  EXPECT_EQ(FindOverwritten({directory / "ct.nii"}, {directory / "new.nii", directory / "link.nii"}),
            directory / "link.nii");
  EXPECT_EQ(FindOverwritten({directory / "link.nii"}, {directory / "hard.nii"}), directory / "hard.nii");
  EXPECT_EQ(FindOverwritten({directory / "ct.nii"}, {directory / "new.nii"}), std::nullopt);
}

} // namespace
} // namespace vesk
