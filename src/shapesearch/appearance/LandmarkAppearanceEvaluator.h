#pragma once

#include "platform/common/Object.h"
#include "shapemodel/LandmarkAppearanceModel.h"
#include "shapesearch/appearance/FeatureImages.h"

#include <itkAffineTransform.h>
#include <itkImage.h>
#include <itkLinearInterpolateImageFunction.h>

#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace itk
{

/// Scores candidate positions of one landmark by how much the image there looks like the landmark's appearance model.
///
/// A score is made in three steps: Measure() reads features from the image, Compare() holds them against the model
/// and gives a raw value, and the range from m_MinValue to m_MaxValue maps that to a cost. The trainer uses the first
/// two, so a model learns from exactly what the search will see.
///
/// Points are in world millimetres; normals have length 1 and point out of the organ. The images, the transform and
/// the model are borrowed, and scoring throws while one that it needs is missing. An evaluator reuses its buffers, so
/// it serves one thread.
class LandmarkAppearanceEvaluator : public LightObject
{
public:
  VESK_CLASS(LandmarkAppearanceEvaluator, LightObject);

  using ImageType = Image<short, 3>;
  using PointType = Point<double, 3>;
  using VectorType = Vector<double, 3>;
  using TransformType = AffineTransform<double, 3>;
  using InterpolatorType = LinearInterpolateImageFunction<ImageType, double>;
  using Features = std::span<const float>;

  /// The raw value that costs 1 whatever the range.
  static constexpr float kNoMatch = std::numeric_limits<float>::infinity();

  /// Sets m_Image, the interpolator's input and m_WorldToIndexTransform.
  void SetImage(const ImageType* image, const TransformType* worldToIndex);

  /// A model of another class than the evaluator's own counts as none.
  virtual void SetAppearanceModel(const LandmarkAppearanceModel* model) = 0;

  /// Valid until the evaluator's next use. Needs only the model's sampling settings, not its statistics.
  virtual Features Measure(const PointType& point, const VectorType& normal) = 0;

  /// Grows as the features look less like the model, up to kNoMatch.
  virtual float Compare(Features features) = 0;

  /// From 0, where the image looks like the training data, to 1, where it does not at all. Never NaN.
  virtual float GetCost(const PointType& point, const VectorType& normal);

  /// Not normalised; 0 from an evaluator that has no such notion.
  virtual double GetLikelihood(const PointType& point, const VectorType& normal);

  /// Millimetres along the normal to the cheapest of the candidates within m_SearchSteps steps. Ties go inward.
  virtual double FindBestDisplacement(const PointType& point, const VectorType& normal);

  /// The same, and how far the answer can be trusted, in [0, 1].
  virtual double FindBestDisplacementAndReliability(const PointType& point, const VectorType& normal,
                                                    float& reliability);

  const ImageType* m_Image = nullptr;
  const TransformType* m_WorldToIndexTransform = nullptr;
  const vesk::FeatureImages* m_FeatureImages = nullptr; ///< read only by the local-jet evaluator
  InterpolatorType::Pointer m_Interpolator;
  float m_StepSize = 1; ///< millimetres between candidates
  int m_SearchSteps = 3;
  float m_MinValue = 0;
  float m_MaxValue = 1;

protected:
  LandmarkAppearanceEvaluator();

  /// Trilinear and truncated toward zero; 0 outside the image.
  short SampleImage(const PointType& point) const;

  /// The `index`th of `count` points that run from inside to outside along the normal, `spacing` millimetres apart and
  /// centred on `point`.
  static PointType PointOnLine(const PointType& point, const VectorType& normal, double spacing, std::size_t index,
                               std::size_t count);

  /// Samples such a line into m_Samples.
  void SampleLine(const PointType& point, const VectorType& normal, double spacing, std::size_t count);

  /// The offset in millimetres, among the candidates, whose number from 0 has the lowest score. Ties go inward.
  double OffsetOfLowest(const std::function<float(int candidate)>& score) const;

  /// 1 − exp(−exponent), the raw value of the evaluators that compare with one normal distribution.
  static float Saturate(double exponent);

  const ImageType& RequireImage() const;
  [[noreturn]] void ThrowMissing(const char* what) const;

  std::vector<float> m_Samples;
  std::vector<float> m_Features;
};

/// An evaluator of one class of models.
template <class TModel>
class TypedAppearanceEvaluator : public LandmarkAppearanceEvaluator
{
public:
  using ModelType = TModel;

  void SetAppearanceModel(const LandmarkAppearanceModel* model) override
  {
    m_Model = dynamic_cast<const TModel*>(model);
  }

protected:
  const TModel& Model() const
  {
    if (!m_Model)
      ThrowMissing("Appearance model");
    return *m_Model;
  }

  const TModel* m_Model = nullptr;
};

} // namespace itk
