#include "formats/transform/XMLTransformsIO.h"
#include "platform/common/Xml.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkEuler3DTransform.h>
#include <vnl/algo/vnl_svd.h>

#include <numbers>
#include <random>

namespace vesk::test
{
namespace
{

using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pointwise;

using Affine = XMLTransformsIO::AffineTransformType;
using Rigid = XMLTransformsIO::RigidTransformType;

constexpr double kPi = std::numbers::pi;

Matrix3D Rows(std::array<double, 9> elements)
{
  return Matrix3D(vnl_matrix_fixed<double, 3, 3>(elements.data()));
}

Matrix3D EulerMatrix(double aboutX, double aboutY, double aboutZ)
{
  const auto euler = itk::Euler3DTransform<double>::New();
  euler->SetRotation(aboutX, aboutY, aboutZ);
  return euler->GetMatrix();
}

Affine::Pointer MakeAffine(const Matrix3D& matrix, const Vector3D& translation = MakeVector(1, 2, 3))
{
  const auto transform = Affine::New();
  transform->SetMatrix(matrix);
  transform->SetTranslation(translation);
  return transform;
}

double Difference(const Matrix3D& first, const Matrix3D& second)
{
  return (first - second).GetVnlMatrix().frobenius_norm();
}

std::vector<double> NumbersOf(const TiXmlElement& transform, const char* child)
{
  std::vector<double> numbers;
  for (const auto* attribute = transform.FirstChildElement(child)->FirstAttribute(); attribute;
       attribute = attribute->Next())
    numbers.push_back(ParseNumber<double>(attribute->Value()).value());
  return numbers;
}

class TransformFile : public testing::Test
{
protected:
  Rigid::Pointer Parse(const std::string& type, const std::string& children)
  {
    WriteFile(m_Path, "<Pose><Transform " + type + ">" + children + "</Transform></Pose>");
    EXPECT_TRUE(m_IO->OpenDocument(m_Path));
    Rigid::Pointer transform;
    m_IO->ParseTransform(transform, "Pose");
    return transform;
  }

  Matrix3D WrittenAndRead(const Matrix3D& matrix)
  {
    Rigid::Pointer read;
    m_IO->ParseTransform(read, m_IO->SerializeTransform(MakeAffine(matrix), false, false).get());
    return read->GetMatrix();
  }

  const std::string kMatrix = R"(TransformType="MatrixTransform")";
  const std::string kQuaternion = R"(TransformType="QuaternionTransform")";

  const TemporaryDirectory m_Directory;
  const std::string m_Path = m_Directory / "poses.xml";
  const XMLTransformsIO::Pointer m_IO = XMLTransformsIO::New();
  const StreamCapture m_Output{std::cout};
  const StreamCapture m_Errors{std::cerr};
};

TEST_F(TransformFile, HoldsTheRotationAndTheTranslationButNotTheCentre)
{
  const DecimalCommaLocale locale;
  const auto transform = MakeAffine(Rows({0, -2, 0, 2, 0, 0, 0, 0, 2}));
  transform->SetCenter(MakePoint(10, 20, 30));
  m_IO->InitializeDocument("Poses");
  m_IO->AddXMLData(m_IO->SerializeTransform(transform, true, true));
  EXPECT_TRUE(m_IO->SaveDocument(m_Path));

  EXPECT_EQ(ReadFile(m_Path), R"(<?xml version="1.0" ?>
<Poses>
    <Transform TransformType="QuaternionTransform">
        <Translation x="1" y="2" z="3" />
        <Quaternion x="0" y="0" z="0.707107" r="0.707107" />
        <EulerAngles alpha="0" beta="0" gamma="90" />
    </Transform>
</Poses>
)");
  EXPECT_THAT(m_Output.Text(), HasSubstr("Polar decomposition used 5 iterations"));
}

TEST_F(TransformFile, EulerAnglesGiveTheRotationBack)
{
  const auto element = m_IO->SerializeTransform(MakeAffine(EulerMatrix(0.1, 0.2, 0.3)), true, false);
  EXPECT_THAT(NumbersOf(*element, "Quaternion"), ElementsAre(0.0342708, 0.106021, 0.153439, 0.981856));
  EXPECT_THAT(NumbersOf(*element, "EulerAngles"), Pointwise(DoubleNear(1e-6), {0.1, 0.2, 0.3}));
  EXPECT_EQ(m_Output.Text(), "");

  // Half turns, and both sides of the gimbal lock.
  const double angles[] = {-kPi / 2, 0, 0.4, kPi / 2, kPi};
  for (const double x : angles)
    for (const double y : angles)
      for (const double z : angles)
      {
        SCOPED_TRACE(MakeVector(x, y, z));
        const Matrix3D rotation = EulerMatrix(x, y, z);
        const auto written = NumbersOf(*m_IO->SerializeTransform(MakeAffine(rotation), true, false), "EulerAngles");
        EXPECT_LT(Difference(EulerMatrix(written[0], written[1], written[2]), rotation), 2e-5);
        EXPECT_LT(Difference(WrittenAndRead(rotation), rotation), 1e-5);
      }
}

TEST_F(TransformFile, ASkewedMatrixBecomesTheRotationThatItsSingularVectorsGive)
{
  std::mt19937 random(1);
  for (int trial = 0; trial < 100; ++trial)
  {
    std::array<double, 9> elements;
    std::ranges::generate(elements, [&] { return std::uniform_real_distribution(-3.0, 3.0)(random); });
    const Matrix3D matrix = Rows(elements) * (Determinant(Rows(elements)) < 0 ? -1.0 : 1.0);
    vnl_svd<double> svd(matrix.GetVnlMatrix().as_matrix());
    EXPECT_LT(Difference(WrittenAndRead(matrix), Matrix3D(svd.U() * svd.V().transpose())), 1e-5) << matrix;
  }
}

TEST_F(TransformFile, RefusesToWriteWhatIsNoRotation)
{
  const double nan = std::nan("");
  EXPECT_THAT([&] { WrittenAndRead(Rows({-1, 0, 0, 0, 1, 0, 0, 0, 1})); }, ThrowsError("mirrors"));
  EXPECT_THAT([&] { WrittenAndRead(Rows({1, 2, 3, 2, 4, 6, 0, 0, 1})); }, ThrowsError("singular"));
  EXPECT_THAT([&] { WrittenAndRead(Rows({nan, 0, 0, 0, 1, 0, 0, 0, 1})); }, ThrowsError("not finite"));
  EXPECT_THAT([&] { m_IO->SerializeTransform(MakeAffine(EulerMatrix(0, 0, 0), MakeVector(0, nan, 0)), "Pose"); },
              ThrowsError("not finite"));
  EXPECT_EQ(m_IO->SerializeTransform(nullptr, true, true), nullptr);
}

TEST_F(TransformFile, ReadsMatricesAndQuaternions)
{
  const std::tuple<std::string, std::string, Point3D> cases[] = {
    {kMatrix, R"(<VnlMatrix d12="-2" d21="2" d33="2"/><Translation x="10"/>)", MakePoint(8, 1, 3)},
    {kQuaternion, R"(<Quaternion x="0" y="0" z="0" r="2"/><Translation/>)", MakePoint(1, 2, 3)},
    {kQuaternion, R"(<Quaternion x="-1" y="0" z="0" r="-1"/><Translation y="1"/>)", MakePoint(1, -2, 2)},
    {R"(TransformType="Spline")", R"(<Translation x="10"/>)", MakePoint(1, 2, 3)},
  };
  for (const auto& [type, children, expected] : cases)
    EXPECT_LT(Parse(type, children)->TransformPoint(MakePoint(1, 2, 3)).EuclideanDistanceTo(expected), 1e-9)
      << children;
  EXPECT_THAT(m_Output.Text(), testing::EndsWith("TransformTypeQuaternionTransform\nTransformTypeSpline\n"));
}

TEST_F(TransformFile, AReadMatrixTurnsAlikeInItsParametersAndAfterWritingAgain)
{
  const Rigid::Pointer read = Parse(kMatrix, R"(<VnlMatrix d12="-2" d21="2" d33="2"/><Translation x="10" z="0.5"/>)");
  const auto copy = Rigid::New();
  copy->SetParameters(read->GetParameters());
  Rigid::Pointer again;
  m_IO->ParseTransform(again, m_IO->SerializeTransform(copy, false, false).get());
  for (const Rigid* transform : {read.GetPointer(), copy.GetPointer(), again.GetPointer()})
    EXPECT_LT(transform->TransformPoint(MakePoint(1, 2, 3)).EuclideanDistanceTo(MakePoint(8, 1, 3.5)), 1e-5);

  for (const char* mirror : {R"(<VnlMatrix d11="-1" d22="1" d33="1"/><Translation z="0.5"/>)",
                             R"(<VnlMatrix d12="1" d21="1" d33="3"/><Translation/>)"})
    EXPECT_THAT([&] { Parse(kMatrix, mirror); }, ThrowsError("mirrors")) << mirror;
}

TEST_F(TransformFile, RefusesToReadWhatIsIncomplete)
{
  const std::string unit = R"(<Quaternion x="0" y="0" z="0" r="1"/>)";
  const std::pair<std::string, std::string> cases[] = {
    {"", unit + "<Translation/>"},
    {kQuaternion, unit},
    {kQuaternion, unit + R"(<Translation x="12,5"/>)"},
    {kQuaternion, "<Translation/>"},
    {kQuaternion, R"(<Quaternion x="0" y="0" r="1"/><Translation/>)"},
    {kQuaternion, R"(<Quaternion x="0" y="0" z="0" r="0"/><Translation/>)"},
    {kMatrix, "<Translation/>"},
    {kMatrix, R"(<VnlMatrix d11="1" d22="1"/><Translation/>)"},
    {kMatrix, R"(<VnlMatrix d11="1" d22="1" d33="inf"/><Translation/>)"},
  };
  for (const auto& [type, children] : cases)
    EXPECT_THROW(Parse(type, children), itk::ExceptionObject) << children;
}

TEST_F(TransformFile, FindsNamedListsAtDocumentLevel)
{
  m_IO->InitializeDocument();
  m_IO->AddXMLData(std::make_unique<TiXmlElement>("Empty"));
  m_IO->AddXMLData(m_IO->SerializeTransform(MakeAffine(EulerMatrix(0, 0, 0), MakeVector(0, 0, 0)), "Path"));
  for (const double x : {1, 2})
    m_IO->AddXMLData(m_IO->SerializeTransform(MakeAffine(EulerMatrix(0, 0, 0), MakeVector(x, 0, 0)), false, false),
                     m_IO->GetFirstElement("Path"));

  XMLTransformsIO::RigidTransformList list = {Rigid::New()};
  m_IO->ParseTransforms(list, "Path");
  ASSERT_EQ(list.size(), 3u);
  for (const int x : {0, 1, 2})
    EXPECT_EQ(list[x]->GetTranslation()[0], x);
  m_IO->ParseTransforms(list, "Empty");
  EXPECT_TRUE(list.empty());
  EXPECT_THAT([&] { m_IO->ParseTransforms(list, "Transform"); }, ThrowsError("is missing"));
}

TEST_F(TransformFile, ReportsFailedFilesAndForgetsTheOldRoot)
{
  const std::string nowhere = m_Directory / "missing" / "poses.xml";
  m_IO->InitializeDocument("Poses");
  EXPECT_FALSE(m_IO->SaveDocument(nowhere));
  EXPECT_THAT(m_Errors.Text(), HasSubstr(nowhere));
  EXPECT_FALSE(m_IO->SaveDocument("") || m_IO->OpenDocument("") || m_IO->OpenDocument(nowhere));
  EXPECT_THAT(m_Errors.Text(), HasSubstr("No filename given. Not possible to save data.\n"
                                         "No filename given. Not possible to load transforms.\n"
                                         "Could not open/read/parse " +
                                         nowhere + '\n'));

  m_IO->AddXMLData(std::make_unique<TiXmlElement>("Later"));
  EXPECT_NE(m_IO->GetFirstElement("Later"), nullptr);
}

} // namespace
} // namespace vesk::test
