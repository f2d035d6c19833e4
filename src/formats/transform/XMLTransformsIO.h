#pragma once

#include "platform/common/Object.h"
#include "platform/data/Space.h"

#include <itkVersorRigid3DTransform.h>
#include <tinyxml.h>

#include <memory>
#include <vector>

namespace vesk
{

/// Keeps rigid transforms in an XML document, as a translation and a unit quaternion with six significant digits.
///
/// **A transform's centre is not stored.** What is written is its translation, not its offset, so a transform with a
/// centre maps points as before only when the caller sets that centre again after reading.
class XMLTransformsIO : public itk::Object
{
public:
  VESK_CLASS(XMLTransformsIO, itk::Object);
  VESK_NEW();

  using AffineTransformType = itk::MatrixOffsetTransformBase<double, 3, 3>;
  using RigidTransformType = itk::VersorRigid3DTransform<double>;
  using RigidTransformList = std::vector<RigidTransformType::Pointer>;
  using ElementPointer = std::unique_ptr<TiXmlElement>;

  /// Appends an XML declaration. There is no root element afterwards.
  void InitializeDocument();
  /// Appends a declaration and a new root element. Transforms below it are not found by their names.
  void InitializeDocument(const std::string& rootName);

  /// At document level; null when there is none.
  TiXmlElement* GetFirstElement(const std::string& name);

  /// Appends to the parent, or else to the root element, or else to the document. Ignores a null element.
  void AddXMLData(ElementPointer element, TiXmlElement* parent = nullptr);

  /// Replaces the content, and leaves none when the file cannot be read. Both report a failure on standard error, and
  /// return false.
  bool OpenDocument(const std::string& fileName);
  bool SaveDocument(const std::string& fileName) const;

  /// A "Transform" element with the rotation that is nearest to the matrix: scale and shear are dropped. The Euler
  /// angles are those of `itk::Euler3DTransform` in its default order. Null for a null transform.
  ///
  /// Throws `itk::ExceptionObject` for a transform that mirrors, is singular or is not finite.
  ElementPointer SerializeTransform(const AffineTransformType* transform, bool writeEulerAngles, bool inDegrees) const;
  /// The same without Euler angles, inside an element of that name.
  ElementPointer SerializeTransform(const AffineTransformType* transform, const std::string& name) const;

  /// Makes a new transform from a "Transform" element; the identity for an unknown "TransformType". A matrix loses its
  /// scale and shear. A missing number of a matrix or a translation is 0.
  ///
  /// Throws `itk::ExceptionObject` for a matrix that mirrors, and when anything else is missing or damaged, or the
  /// rotation is undefined.
  void ParseTransform(RigidTransformType::Pointer& transform, const TiXmlElement* element) const;
  /// From the first "Transform" in the element of that name at document level.
  void ParseTransform(RigidTransformType::Pointer& transform, const std::string& name) const;
  /// From all of them, in order. The list is empty after an exception.
  void ParseTransforms(RigidTransformList& transforms, const std::string& name) const;

protected:
  XMLTransformsIO() = default;

  /// Replaces the matrix by its orthogonal factor, and prints both when that takes four steps or more. Throws for a
  /// matrix that is singular or not finite.
  static void PolarDecomposition(Matrix3D& matrix, unsigned maximumIterations);

  // For `float` and `double`.
  template <class T>
  static ElementPointer SerializeVnlMatrix(const itk::Matrix<T, 3, 3>& matrix);
  template <class T>
  static ElementPointer SerializeTranslation(const itk::Vector<T, 3>& translation);
  template <class T>
  static ElementPointer SerializeQuaternion(const itk::Versor<T>& versor);
  template <class T>
  static ElementPointer SerializeEulerAngles(const itk::Vector<T, 3>& angles);

private:
  TiXmlDocument m_Document;
  TiXmlElement* m_Root = nullptr; ///< within the document
};

} // namespace vesk
