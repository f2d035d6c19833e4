#include "batch/TransformApplier.h"
#include "mesh/Overlap.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/batch/BatchFixture.h"
#include "tests/support/Environment.h"

namespace itk::test
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Size<3> kSize{8, 8, 3};
constexpr const char* kShiftBy5 = "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0]";
constexpr const char* kQuarterTurn = "[0, -1, 0, 1, 0, 0, 0, 0, 1, 7, 0, 1]";

/// A value of its own for each voxel of the scan, and 0 outside it.
double Scan(IndexValueType x, IndexValueType y, IndexValueType z)
{
  return ImageRegion<3>(kSize).IsInside(Index<3>{x, y, z}) ? 1 + x + 10 * y + 100 * z : 0;
}

FloatImage::Pointer ScanShiftedBy(int dx)
{
  return MakeImage(kSize, [=](const Index<3>& i) { return Scan(i[0] + dx, i[1], i[2]); });
}

vesk::DataNode::Pointer NodeOf(FloatImage* image)
{
  auto node = vesk::DataNode::New();
  node->SetData(vesk::ITKImageImport(image));
  return node;
}

class StoredTransforms : public BatchFixture
{
protected:
  StoredTransforms()
  {
    m_Applier->SetInputAffine(m_Input.Path());
    m_Applier->SetReferenceNode(NodeOf(MakeImage(kSize, 0)));
  }

  void StoreAffine(std::string_view text, const std::string& name = "sub01") const
  {
    vesk::WriteFile(m_Input / ("Affine" + name + ".txt"), text);
  }

  /// The same displacement at every voxel.
  void StoreField(const std::vector<float>& vector) const
  {
    std::string bytes;
    for (std::size_t voxel = 0; voxel < ImageRegion<3>(kSize).GetNumberOfPixels(); ++voxel)
      bytes.append(reinterpret_cast<const char*>(vector.data()), vector.size() * sizeof(float));
    vesk::WriteFile(m_Output / "field.raw", bytes);
    vesk::WriteFile(m_Output / "DeformationFieldsub01.mhd",
                    "NDims = 3\nDimSize = 8 8 3\nElementNumberOfChannels = " + std::to_string(vector.size()) +
                      "\nElementType = MET_FLOAT\nElementDataFile = field.raw\n");
  }

  void ExpectResult(const std::string& fileName, const FloatImage* expected) const
  {
    EXPECT_EQ(ValuesOf(Result(fileName)), ValuesOf(expected)) << fileName;
  }

  std::string m_Scan = Input("sub01", ScanShiftedBy(0));
  TransformApplier::Pointer m_Applier = BatchOf<TransformApplier>({m_Scan});
};

TEST_F(StoredTransforms, AShiftSaysWhereEachVoxelSamplesTheImage)
{
  StoreAffine(kShiftBy5);
  ASSERT_TRUE(m_Applier->ApplyAffine());
  ExpectResult("sub01AffineTransformed.mhd", ScanShiftedBy(5));

  m_Applier->SetUseInvertedAffine(true);
  ASSERT_TRUE(m_Applier->ApplyAffine());
  ExpectResult("sub01AffineTransformed.mhd", ScanShiftedBy(-5));
  EXPECT_THAT(m_Log.Messages(), IsEmpty());
}

TEST_F(StoredTransforms, TheInverseUndoesATurnWithAShift)
{
  StoreAffine(kQuarterTurn);
  ASSERT_TRUE(m_Applier->ApplyAffine());
  ExpectResult("sub01AffineTransformed.mhd",
               MakeImage(kSize, [](const Index<3>& i) { return Scan(7 - i[1], i[0], i[2] + 1); }));

  Input("sub01", Result("sub01AffineTransformed.mhd"));
  m_Applier->SetUseInvertedAffine(true);
  ASSERT_TRUE(m_Applier->ApplyAffine());
  ExpectResult("sub01AffineTransformed.mhd",
               MakeImage(kSize, [](const Index<3>& i) { return i[2] > 0 ? Scan(i[0], i[1], i[2]) : 0; }));
}

TEST_F(StoredTransforms, AnAffineResultLiesOnTheReferenceGrid)
{
  const auto reference = MakeImage({2, 3, 1}, 0);
  reference->SetOrigin(vesk::MakePoint(2, 1, 2));
  reference->SetSpacing(vesk::MakeVector(3, 2, 1));
  reference->SetDirection(
    vesk::MatrixFromColumns(vesk::MakeVector(0, 1, 0), vesk::MakeVector(-1, 0, 0), vesk::MakeVector(0, 0, 1)));
  m_Applier->SetReferenceNode(NodeOf(reference));
  StoreAffine(kShiftBy5);
  ASSERT_TRUE(m_Applier->ApplyAffine());

  EXPECT_TRUE(vesk::HaveSameGrid(*Result("sub01AffineTransformed.mhd"), *reference));
  ExpectResult("sub01AffineTransformed.mhd",
               MakeImage({2, 3, 1}, [](const Index<3>& i) { return Scan(7 - 2 * i[1], 1 + 3 * i[0], 2); }));
}

TEST_F(StoredTransforms, ParametersAreReadInAnyLocaleAndWithEitherLineEnd)
{
  for (const char* text : {"(1.0 0 0,0 1 0 ,, 0 0 1e0 +0.52e1 0 0)\r\nignored\r\n",
                           "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0] \n", "  [1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0]\t \r\n",
                           "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5mm, 0, 0]", "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5-2, 0x, 0]"})
  {
    StoreAffine(text);
    {
      const vesk::test::DecimalCommaLocale german;
      ASSERT_TRUE(m_Applier->ApplyAffine()) << text;
    }
    ExpectResult("sub01AffineTransformed.mhd", ScanShiftedBy(5));
  }
}

TEST_F(StoredTransforms, AFileWithoutAUsableTransformIsSkipped)
{
  m_Applier->SetFilenames({Input("bad", ScanShiftedBy(0)), m_Scan});
  m_Applier->SetUseInvertedAffine(true);
  StoreAffine(kShiftBy5);
  StoreField({0, 0, 0});
  EXPECT_FALSE(m_Applier->ApplyAffine()) << "no file";
  for (const char* line : {"", "[", "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0]", "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0, 0]",
                           "[1, 0, 0, 0, 1, 0, 0, 0, 1, x, 0, 0]", "[1, 0, 0, 0, 1, 0, 0, 0, 1, -x, 0, 0]",
                           "[1, 0, 0, 0, 1, 0, 0, 0, 1, nan, 0, 0]", "[1, 0, 0, 0, 1, 0, 0, 0, 1, inf5, 0, 0]",
                           "1.02, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 12", "[1, 0, 0, 2, 0, 0, 0, 0, 1, 5, 0, 0]"})
  {
    const vesk::test::LogCapture log;
    StoreAffine(line, "bad");
    EXPECT_FALSE(m_Applier->ApplyDeformableAfterAffine()) << line;
    EXPECT_THAT(log.Messages(), ElementsAre("Failed to read affine parameters file")) << line;
  }
  EXPECT_THAT(ResultImages(),
              ElementsAre("DeformationFieldsub01.mhd", "sub01AffineTransformed.mhd", "sub01BSplineTransformed.mhd"));
}

TEST_F(StoredTransforms, AConstantFieldIsAShiftAndFollowsTheAffineTransform)
{
  StoreField({2, 0, 0});
  ASSERT_TRUE(m_Applier->ApplyDeformable());
  ExpectResult("BSplineTransformedsub01.mhd", ScanShiftedBy(2));

  StoreAffine(kQuarterTurn);
  ASSERT_TRUE(m_Applier->ApplyDeformableAfterAffine());
  ExpectResult("sub01BSplineTransformed.mhd",
               MakeImage(kSize, [](const Index<3>& i) { return Scan(7 - i[1], i[0] + 2, i[2] + 1); }));
}

TEST_F(StoredTransforms, TheReferenceCanStandInForEveryFile)
{
  m_Applier->SetReferenceNode(NodeOf(ScanShiftedBy(0)));
  m_Applier->SetReferenceToImages(true);
  Input("sub01", MakeImage(kSize, -1));
  StoreAffine(kShiftBy5);
  StoreField({2, 0, 0});

  ASSERT_TRUE(m_Applier->ApplyAffine());
  ExpectResult("sub01AffineTransformed.mhd", ScanShiftedBy(5));
  ASSERT_TRUE(m_Applier->ApplyDeformable());
  ExpectResult("BSplineTransformedsub01.mhd", ScanShiftedBy(2));
  ASSERT_TRUE(m_Applier->ApplyDeformableAfterAffine());
  ExpectResult("sub01BSplineTransformed.mhd", ScanShiftedBy(7));
}

TEST_F(StoredTransforms, AMissingImageOrReferenceEndsTheRun)
{
  StoreAffine(kShiftBy5);
  const auto start = [&](auto operation, const char* message) {
    const vesk::test::LogCapture log;
    EXPECT_FALSE((m_Applier->*operation)());
    EXPECT_THAT(log.Messages(), Contains(message));
  };
  for (const auto operation : {&TransformApplier::ApplyAffine, &TransformApplier::ApplyDeformable,
                               &TransformApplier::ApplyDeformableAfterAffine})
  {
    m_Applier->SetFilenames({m_Input / "missing.mhd", m_Scan});
    m_Applier->SetReferenceNode(NodeOf(MakeImage(kSize, 0)));
    m_Applier->SetReferenceToImages(false);
    start(operation, "Failed to read image");

    m_Applier->SetFilenames({m_Scan});
    m_Applier->SetReferenceNode(vesk::DataNode::New());
    m_Applier->SetReferenceToImages(true);
    start(operation, "Reference image is null");
  }
  EXPECT_THAT(ResultImages(), IsEmpty());
}

TEST_F(StoredTransforms, AFieldThatIsMissingScalarCutShortOrNotFiniteThrows)
{
  const vesk::test::StreamCapture complaints(std::cerr);
  const auto warp = [&] { m_Applier->ApplyDeformable(); };
  EXPECT_THAT(warp, vesk::test::ThrowsError("DeformationFieldsub01.mhd"));
  StoreField({2});
  EXPECT_THAT(warp, vesk::test::ThrowsError("DeformationFieldsub01.mhd"));
  StoreField({2, 0, 0});
  std::filesystem::resize_file(m_Output / "field.raw", 100);
  EXPECT_THAT(warp, vesk::test::ThrowsError("DeformationFieldsub01.mhd"));
  for (const float damaged : {NAN, INFINITY})
  {
    StoreField({2, 0, damaged});
    EXPECT_THAT(warp, vesk::test::ThrowsError("not finite")) << damaged;
  }
  EXPECT_THAT(ResultImages(), ElementsAre("DeformationFieldsub01.mhd"));
}

} // namespace
} // namespace itk::test
