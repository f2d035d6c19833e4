#pragma once

#include "shapesearch/appearance/LandmarkAppearanceEvaluator.h"

#include <optional>

namespace itk
{

/// Base of the evaluators that need no statistics: they look for one dominant edge at the candidate. The features are
/// the smoothed grey values along the normal, one step apart and two more than the profile's length.
///
/// The smoothing spreads even an ideal step, so that only about a third of its change falls on the centre.
class LandmarkEdgeEvaluator : public LandmarkAppearanceEvaluator
{
public:
  /// Builds the Gaussian kernel; `sigma` is in samples. Throws unless it is finite and at least about 0.33.
  void Init(unsigned int profileLength, float sigma);
  const std::vector<float>& GetKernel() const { return m_Kernel; }

  Features Measure(const PointType& point, const VectorType& normal) override;

protected:
  /// The share of all change along the profile that is a fall at its centre, in [−1, 1]. Empty for a flat profile.
  static std::optional<float> CentreShare(Features smoothed);

  virtual void ReportSmallKernel(const std::string& values) const = 0;

private:
  std::vector<float> m_Kernel;
  unsigned int m_ProfileLength = 0;
};

/// Wants the image to be brighter on the inner side. Works without a model.
class LandmarkSimpleGradientEvaluator : public LandmarkEdgeEvaluator
{
public:
  VESK_CLASS(LandmarkSimpleGradientEvaluator, LandmarkEdgeEvaluator);
  VESK_NEW();
  using ModelType = LandmarkSimpleGradientModel;

  void SetAppearanceModel(const LandmarkAppearanceModel* model) override;
  float Compare(Features features) override;

protected:
  LandmarkSimpleGradientEvaluator();

  void ReportSmallKernel(const std::string& values) const override;
};

/// Takes an edge of either sign, and wants the inner side within the model's grey window and the outer side outside it.
/// The raw value is the cost; m_MinValue and m_MaxValue are not used.
class LandmarkConstrainedGradientEvaluator : public LandmarkEdgeEvaluator
{
public:
  VESK_CLASS(LandmarkConstrainedGradientEvaluator, LandmarkEdgeEvaluator);
  VESK_NEW();
  using ModelType = LandmarkConstrainedGradientModel;

  void SetAppearanceModel(const LandmarkAppearanceModel* model) override;
  float Compare(Features features) override;
  float GetCost(const PointType& point, const VectorType& normal) override;

protected:
  LandmarkConstrainedGradientEvaluator();

  void ReportSmallKernel(const std::string& values) const override;

private:
  const ModelType* m_Model = nullptr;
};

} // namespace itk
