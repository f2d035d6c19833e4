#include "formats/transform/XMLTransformsIO.h"

#include "formats/XmlValues.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <iostream>
#include <numbers>

namespace vesk
{
namespace
{

using ElementPointer = XMLTransformsIO::ElementPointer;

constexpr char kOrigin[] = "XMLTransformsIO";

constexpr unsigned kPolarIterations = 100;
constexpr double kPolarTolerance = 1e-10;
constexpr unsigned kFirstReportedIteration = 3;

/// Below this cosine of the angle about x, the turns about y and z share one axis.
constexpr double kGimbalLockCosine = 1e-8;

constexpr const char* kMatrixNames[] = {"d11", "d12", "d13", "d21", "d22", "d23", "d31", "d32", "d33"};
constexpr const char* kTranslationNames[] = {"x", "y", "z"};
constexpr const char* kQuaternionNames[] = {"x", "y", "z", "r"};
constexpr const char* kEulerAngleNames[] = {"alpha", "beta", "gamma"};

template <class T, std::size_t N>
ElementPointer MakeElement(const char* name, const char* const (&attributes)[N], const T* values)
{
  auto element = std::make_unique<TiXmlElement>(name);
  for (std::size_t i = 0; i < N; ++i)
    SetDecimalAttribute(*element, attributes[i], values[i]);
  return element;
}

/// Radians about x, y and z, for the rotation Rz Rx Ry. `itk::Euler3DTransform` means the same angles, but finds the
/// one about y with the wrong sign when the one about x is -90 degrees.
Vector3D EulerAngles(const Matrix3D& rotation)
{
  const double cosineX = std::hypot(rotation(2, 0), rotation(2, 2));
  const double aboutX = std::atan2(rotation(2, 1), cosineX);
  if (cosineX < kGimbalLockCosine)
    return MakeVector(aboutX, std::atan2(rotation(0, 2), rotation(0, 0)), 0);
  return MakeVector(aboutX, std::atan2(-rotation(2, 0), rotation(2, 2)), std::atan2(-rotation(0, 1), rotation(1, 1)));
}

const TiXmlElement& RequiredChild(const TiXmlNode& parent, const std::string& name)
{
  const TiXmlElement* child = parent.FirstChildElement(name.c_str());
  if (!child)
    VESK_THROW_FROM(kOrigin, "The element \"" << name << "\" is missing.");
  return *child;
}

Matrix3D ParseMatrix(const TiXmlElement& element)
{
  Matrix3D matrix;
  std::ranges::transform(kMatrixNames, matrix.GetVnlMatrix().data_block(),
                         [&](const char* name) { return NumberAttribute<double>(element, name).value_or(0); });
  return matrix;
}

Vector3D ParseTranslation(const TiXmlElement& element)
{
  Vector3D translation;
  std::ranges::transform(kTranslationNames, translation.begin(), [&](const char* name) {
    const std::optional<double> value = FiniteAttribute<double>(element, name);
    if (!value && element.Attribute(name))
      VESK_THROW_FROM(kOrigin, "The translation's \"" << name << "\" is not a number.");
    return value.value_or(0);
  });
  return translation;
}

itk::Versor<double> ParseQuaternion(const TiXmlElement& element)
{
  // In single precision's range, so that the norm cannot overflow.
  if (!FiniteAttributes<float>(&element, kQuaternionNames))
    VESK_THROW_FROM(kOrigin, "The quaternion lacks one of its four numbers.");

  const auto [x, y, z, r] = *FiniteAttributes<double>(&element, kQuaternionNames);
  itk::Versor<double> versor;
  versor.Set(x, y, z, r);
  return versor;
}

} // namespace

void XMLTransformsIO::InitializeDocument()
{
  m_Document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
  m_Root = nullptr;
}

void XMLTransformsIO::InitializeDocument(const std::string& rootName)
{
  InitializeDocument();
  m_Root = &AddElement(m_Document, rootName.c_str());
}

TiXmlElement* XMLTransformsIO::GetFirstElement(const std::string& name)
{
  return m_Document.FirstChildElement(name.c_str());
}

void XMLTransformsIO::AddXMLData(ElementPointer element, TiXmlElement* parent)
{
  if (!element)
    return;
  TiXmlNode* holder = parent ? parent : m_Root;
  (holder ? *holder : m_Document).LinkEndChild(element.release());
}

bool XMLTransformsIO::OpenDocument(const std::string& fileName)
{
  if (fileName.empty())
  {
    std::cerr << "No filename given. Not possible to load transforms." << std::endl;
    return false;
  }
  try
  {
    m_Root = nullptr;
    LoadXml(m_Document, fileName);
    return true;
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cerr << "Could not open/read/parse " << fileName << '\n' << MessageOf(error) << std::endl;
    return false;
  }
}

bool XMLTransformsIO::SaveDocument(const std::string& fileName) const
{
  if (fileName.empty())
  {
    std::cerr << "No filename given. Not possible to save data." << std::endl;
    return false;
  }
  try
  {
    SaveXml(m_Document, fileName);
    return true;
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cerr << MessageOf(error) << std::endl;
    return false;
  }
}

ElementPointer XMLTransformsIO::SerializeTransform(const AffineTransformType* transform, bool writeEulerAngles,
                                                   bool inDegrees) const
{
  if (!transform)
    return nullptr;
  if (Determinant(transform->GetMatrix()) < 0)
    VESK_THROW("The transform mirrors, which no rotation does.");
  if (!std::isfinite(transform->GetTranslation().GetNorm()))
    VESK_THROW("The translation is not finite.");

  Matrix3D rotation = transform->GetMatrix();
  PolarDecomposition(rotation, kPolarIterations);
  itk::Versor<double> versor;
  versor.Set(rotation);

  auto element = std::make_unique<TiXmlElement>("Transform");
  element->SetAttribute("TransformType", "QuaternionTransform");
  element->LinkEndChild(SerializeTranslation(transform->GetTranslation()).release());
  element->LinkEndChild(SerializeQuaternion(versor).release());
  if (writeEulerAngles)
  {
    const Vector3D radians = EulerAngles(rotation);
    element->LinkEndChild(SerializeEulerAngles(inDegrees ? radians * 180.0 / std::numbers::pi : radians).release());
  }
  return element;
}

ElementPointer XMLTransformsIO::SerializeTransform(const AffineTransformType* transform, const std::string& name) const
{
  if (!transform)
    return nullptr;
  auto named = std::make_unique<TiXmlElement>(name.c_str());
  named->LinkEndChild(SerializeTransform(transform, /*writeEulerAngles=*/false, /*inDegrees=*/false).release());
  return named;
}

void XMLTransformsIO::ParseTransform(RigidTransformType::Pointer& transform, const TiXmlElement* element) const
{
  if (!element || !element->Attribute("TransformType"))
    VESK_THROW("There is no element with a \"TransformType\".");
  const std::string type = TextAttribute(*element, "TransformType");
  VESK_PRINT << "TransformType" << type;

  const auto parsed = RigidTransformType::New();
  if (type == "MatrixTransform")
  {
    Matrix3D matrix = ParseMatrix(RequiredChild(*element, "VnlMatrix"));
    // A versor cannot hold a mirror: the transform would mirror while its parameters, and every copy made from them,
    // turn the other way.
    if (Determinant(matrix) < 0)
      VESK_THROW("The matrix mirrors, which no rotation does.");
    PolarDecomposition(matrix, kPolarIterations);
    parsed->SetMatrix(matrix);
    parsed->SetTranslation(ParseTranslation(RequiredChild(*element, "Translation")));
  }
  else if (type == "QuaternionTransform")
  {
    parsed->SetRotation(ParseQuaternion(RequiredChild(*element, "Quaternion")));
    parsed->SetTranslation(ParseTranslation(RequiredChild(*element, "Translation")));
  }
  transform = parsed;
}

void XMLTransformsIO::ParseTransform(RigidTransformType::Pointer& transform, const std::string& name) const
{
  ParseTransform(transform, &RequiredChild(RequiredChild(m_Document, name), "Transform"));
}

void XMLTransformsIO::ParseTransforms(RigidTransformList& transforms, const std::string& name) const
{
  transforms.clear();
  RigidTransformList parsed;
  for (const TiXmlElement* element : ChildElements(RequiredChild(m_Document, name), "Transform"))
    ParseTransform(parsed.emplace_back(), element);
  transforms = std::move(parsed);
}

// Higham's iteration: the mean of a matrix and its inverse transpose is nearer to the orthogonal factor of both.
void XMLTransformsIO::PolarDecomposition(Matrix3D& matrix, unsigned maximumIterations)
{
  Matrix3D factor = matrix;
  for (unsigned iteration = 0; iteration < maximumIterations; ++iteration)
  {
    const Matrix3D previous = factor;
    const Matrix3D inverse = AffineTransform3D{.matrix = previous}.GetInverse().matrix;
    factor = (previous + Matrix3D(inverse.GetTranspose())) * 0.5;
    if ((factor - previous).GetVnlMatrix().frobenius_norm() >= kPolarTolerance)
      continue;

    if (iteration >= kFirstReportedIteration)
      VESK_PRINT << VESK_TEXT(" Input Matrix = \n"
                              << matrix << "\nPolar decomposition used " << iteration << " iterations\n"
                              << "Output Matrix = \n"
                              << factor);
    break;
  }
  matrix = factor;
}

template <class T>
ElementPointer XMLTransformsIO::SerializeVnlMatrix(const itk::Matrix<T, 3, 3>& matrix)
{
  return MakeElement("VnlMatrix", kMatrixNames, matrix.GetVnlMatrix().data_block());
}

template <class T>
ElementPointer XMLTransformsIO::SerializeTranslation(const itk::Vector<T, 3>& translation)
{
  return MakeElement("Translation", kTranslationNames, translation.data());
}

template <class T>
ElementPointer XMLTransformsIO::SerializeQuaternion(const itk::Versor<T>& versor)
{
  const T components[] = {versor.GetX(), versor.GetY(), versor.GetZ(), versor.GetW()};
  return MakeElement("Quaternion", kQuaternionNames, components);
}

template <class T>
ElementPointer XMLTransformsIO::SerializeEulerAngles(const itk::Vector<T, 3>& angles)
{
  return MakeElement("EulerAngles", kEulerAngleNames, angles.data());
}

template ElementPointer XMLTransformsIO::SerializeVnlMatrix(const itk::Matrix<float, 3, 3>&);
template ElementPointer XMLTransformsIO::SerializeVnlMatrix(const itk::Matrix<double, 3, 3>&);
template ElementPointer XMLTransformsIO::SerializeTranslation(const itk::Vector<float, 3>&);
template ElementPointer XMLTransformsIO::SerializeTranslation(const itk::Vector<double, 3>&);
template ElementPointer XMLTransformsIO::SerializeQuaternion(const itk::Versor<float>&);
template ElementPointer XMLTransformsIO::SerializeQuaternion(const itk::Versor<double>&);
template ElementPointer XMLTransformsIO::SerializeEulerAngles(const itk::Vector<float, 3>&);
template ElementPointer XMLTransformsIO::SerializeEulerAngles(const itk::Vector<double, 3>&);

} // namespace vesk
