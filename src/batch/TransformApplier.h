#pragma once

#include "batch/Batch.h"

#include <itkArray.h>

namespace itk
{

/// Applies stored transforms to a list of images, with nearest-neighbour interpolation and 0 outside the image.
///
/// A transform maps each point of the result to the point of the image that it shows. For the file with the base name
/// `<name>` the affine transform is `Affine<name>.txt` in the folder of SetInputAffine, and the displacement field is
/// `DeformationField<name>.mhd` in the **output** folder.
///
/// A file whose affine transform is missing or malformed is logged and skipped. A field that cannot be read throws
/// itk::ExceptionObject, and so does one with a displacement that is not a finite number. Without a reference image, an
/// operation that needs one logs that and does nothing.
class TransformApplier : public Batch
{
public:
  VESK_CLASS(TransformApplier, Batch);
  VESK_NEW();

  itkSetMacro(InputAffine, std::string);

  /// Has no effect on a run.
  itkSetMacro(InputDeformable, std::string);

  /// Applies the inverse of each affine transform. One that has none counts as malformed.
  itkSetMacro(UseInvertedAffine, bool);

  /// Applies each file's transforms to the reference image instead of the file's own.
  itkSetMacro(ReferenceToImages, bool);

  /// Writes `<name>AffineTransformed.mhd`, on the reference image's grid. Every file must hold an image, even if the
  /// reference stands in for it.
  bool ApplyAffine();

  /// Writes `BSplineTransformed<name>.mhd`, with the field's size and the image's origin, spacing and direction.
  bool ApplyDeformable();

  /// Writes `<name>AffineTransformed.mhd`, then warps that into `<name>BSplineTransformed.mhd`.
  bool ApplyDeformableAfterAffine();

protected:
  TransformApplier() = default;

  /// The matrix row by row and then the translation, from the file's first line: twelve numbers between two enclosing
  /// characters, such as "[1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0]", with white space allowed around them. A number is read
  /// from the start of its token, as the C library reads it. Empty when the file is missing or malformed, or a number
  /// is not finite.
  static Array<double> ReadAffineParameters(const std::string& folder, const std::string& baseName);

  /// Logs the reason and returns null when there is no reference image or no usable transform.
  ImageType::Pointer ApplyAffineTransform(const ImageType* image, const std::string& baseName) const;

  static ImageType::Pointer ApplyDeformationField(const ImageType* image, const std::string& fieldPath);

private:
  using ImageStep = std::function<Outcome(const ImageType* image, const std::string& baseName)>;

  /// ForEachFile, with the image to transform. Files for which the reference stands in are not read.
  bool ForEachImage(const ImageStep& process, std::source_location caller = std::source_location::current()) const;

  /// When there is none, logs that in the caller's name and returns null.
  const vesk::Image* ReferenceImage(std::source_location caller = std::source_location::current()) const;

  /// The reference image as floats, if it is to stand in for every file's image.
  ImageType::Pointer SubstituteImage() const;

  /// Null when the transform could not be applied, and nothing was written.
  ImageType::Pointer WriteAffineTransformed(const ImageType* image, const std::string& baseName) const;

  void WriteWarped(const ImageType* image, const std::string& baseName, const std::string& fileName) const;

  std::string m_InputAffine;
  std::string m_InputDeformable;
  bool m_UseInvertedAffine = false;
  bool m_ReferenceToImages = false;
};

} // namespace itk
