#include "apps/train/TrainCommand.h"
#include "phantoms/Painting.h"
#include "platform/common/Files.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapemodel/StatisticalShapeModel3D.h"
#include "tests/support/Capture.h"

namespace vesk
{
namespace
{

using testing::HasSubstr;

class TrainCommand : public testing::Test
{
protected:
  /// Gives a file that serves as both scan and labels: the organ is 300, and a slab beside it 44.
  std::string WriteCase(unsigned int seed) const
  {
    const phantoms::Grid grid{{{40, 40, 40}}, Vector3D(2.0)};
    const auto scan = phantoms::UniformScan(grid, 0);
    phantoms::Paint(*scan, *MaskOf(grid, phantoms::Blob(Point3D(44.0), MakeVector(24, 20, 18)).Varied(seed)), 300);
    phantoms::Paint(*scan, *MaskOf(grid, [](const Point3D& point) { return point[0] < 8; }), 44);

    const auto path = directory / ("case" + std::to_string(seed) + ".nii");
    WriteImageFile(*ITKImageImport(scan), path);
    return path;
  }

  /// Gives the case as a float mask in which `count` voxels, inside the organ and out, are not numbers.
  std::string WriteDamagedMask(const std::string& scan, unsigned count) const
  {
    const auto mask = CastToItkImage<itk::Image<float, 3>>(ReadImageFile(scan));
    for (unsigned i = 0; i < count; ++i)
      mask->SetPixel({{static_cast<long>(4 + 9 * i), 22, 22}}, std::numeric_limits<float>::quiet_NaN());

    const auto path = directory / ("nan" + std::to_string(count) + ".mhd");
    WriteImageFile(*ITKImageImport(mask), path);
    return path;
  }

  TemporaryDirectory directory;
  const std::filesystem::path models = directory / "new" / "models";
  test::StreamCapture output{std::cout};
  test::StreamCapture errors{std::cerr};
};

TEST_F(TrainCommand, WritesTheOrgansFilesAndNamesTheCaseThatItLeavesOut)
{
  const std::string first = WriteCase(1);
  const std::string second = WriteCase(2);
  ASSERT_EQ(RunTrainCommand(
              {"heart-lv", "--out", models, "--label", "300", first, first, first, "missing.nii", second, second}),
            0)
    << errors.Text();
  EXPECT_THAT(output.Text(), HasSubstr("Case 3 of 3, " + second + ": the template fits with Dice 0.9"));
  EXPECT_THAT(errors.Text(), testing::StartsWith("Case 2 of 3, missing.nii: left out."));

  const auto model = itk::StatisticalShapeModel3D::New();
  ASSERT_TRUE(model->LoadShapeData(models / "LV_L750_T23.bsm"));
  ASSERT_TRUE(model->LoadAppearanceData(models / "LV_L750_T23-Gauss_GP7n_cl.bap"));
  EXPECT_EQ(model->GetNumberOfLandmarks(), 812u);
  EXPECT_EQ(model->GetNumberOfResolutions(), 3u);
  EXPECT_EQ(model->GetNumberOfParameters(), 1u);
}

TEST_F(TrainCommand, FailsWithAReasonAndWritesNothing)
{
  const std::string scan = WriteCase(1);
  const std::string bytes = ReadFile(scan);
  const std::string oneNaN = WriteDamagedMask(scan, 1);
  const std::string threeNaN = WriteDamagedMask(scan, 3);
  // The model's shape file would be the case itself.
  std::filesystem::create_symlink(scan, directory / "LV_L750_T23.bsm");
  const std::pair<Arguments, const char*> cases[] = {
    {{"liver", scan, scan}, "usage:"},
    {{"liver", "--out", models, scan, scan, scan}, "usage:"},
    {{"liver", scan, scan, "--out"}, "--out takes one value"},
    {{"liver", "--output", models, scan, scan}, "Unknown option --output"},
    {{"spleen", "--out", models, scan, scan}, "choose from: liver heart-lv"},
    {{"liver", "--out", models, "--label", "x", scan, scan}, "not a whole number"},
    {{"liver", "--out", models, "--label", "7", scan, scan}, "The mask is empty"},
    {{"liver", "--out", models, scan, oneNaN}, "damaged: 1 of its voxels is not a number"},
    {{"liver", "--out", models, "--label", "300", scan, threeNaN}, "damaged: 3 of its voxels are not numbers"},
    {{"prostate", "--out", scan, "--label", "300", scan, scan}, "Cannot make the directory"},
    {{"prostate", "--out", scan + "/models", "--label", "300", scan, scan}, "is a file"},
    {{"heart-lv", "--out", directory.Path(), "--label", "300", scan, scan}, "which is a case's file"}};

  for (const auto& [arguments, text] : cases)
  {
    SCOPED_TRACE(arguments.at(2));
    const test::StreamCapture message(std::cerr);
    const test::StreamCapture progress(std::cout);
    EXPECT_EQ(RunTrainCommand(arguments), 1);
    EXPECT_THAT(message.Text(), HasSubstr(text));
    EXPECT_THAT(progress.Text(), testing::Not(HasSubstr("the template fits"))) << "it trained first";
    EXPECT_FALSE(std::filesystem::exists(models));
    EXPECT_EQ(ReadFile(scan), bytes);
  }
}

} // namespace
} // namespace vesk
