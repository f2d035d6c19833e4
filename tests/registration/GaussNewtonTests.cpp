#include "registration/GaussNewtonMAPOptimizer.h"
#include "tests/support/Capture.h"

#include <vnl/algo/vnl_svd.h>

#include <cmath>

namespace
{

using Matrix = vnl_matrix<double>;
using Vector = vnl_vector<double>;
using Array = itk::Array<double>;
using vesk::test::ThrowsError;

/// The residuals A p − y, with a parameter for each column of A.
class LinearResiduals : public itk::GaussNewtonOptimizedCostFunction
{
public:
  VESK_CLASS(LinearResiduals, GaussNewtonOptimizedCostFunction);
  VESK_NEW();

  unsigned GetNumberOfParameters() const override { return a.columns(); }
  unsigned GetNumberOfValues() const override { return a.rows(); }
  MeasureType GetValue(const ParametersType& p) const override { return MeasureType(a * p - y); }
  void GetDerivative(const ParametersType&, DerivativeType& d) const override { d = transposed ? a.transpose() : a; }

  Matrix a{std::array{1.0, 2.0, -3.0, 0.5, 4.0, 1.0}.data(), 3, 2};
  Vector y{std::array{7.0, -1.0, 2.0}.data(), 3};
  bool transposed = false;
};

Vector Pair(double first, double second)
{
  return Vector(std::array{first, second}.data(), 2);
}

class GaussNewton : public testing::Test
{
protected:
  GaussNewton()
  {
    m_Optimizer->SetCostFunction(m_Residuals);
    m_Optimizer->SetInitialPosition(Array(m_Start));
    SetPrior(Matrix(2, 2).set_identity(), Pair(1, -2));
  }

  /// The prior whose residuals are root (p − mean).
  void SetPrior(const Matrix& root, const Vector& mean)
  {
    m_Optimizer->SetAprioriInvCovariance(root.transpose() * root);
    m_Optimizer->SetAprioriParameterMean(Array(mean));
  }

  double DistanceToStackedSolution(const Matrix& root, const Vector& mean) const
  {
    const Matrix system = Matrix(5, 2).update(m_Residuals->a).update(root, 3, 0);
    const Vector target = Vector(5).update(m_Residuals->y).update(root * mean, 3);
    return (vnl_svd<double>(system).solve(target) - m_Optimizer->GetCurrentPosition()).two_norm();
  }

  void ExpectRefusal(const std::string& reason)
  {
    EXPECT_THAT([&] { m_Optimizer->StartOptimization(); }, ThrowsError(reason));
    EXPECT_EQ(m_Optimizer->GetCurrentPosition(), m_Optimizer->GetInitialPosition());
  }

  vesk::test::StreamCapture m_Printed{std::cout};
  Vector m_Start = Pair(40, -17);
  LinearResiduals::Pointer m_Residuals = LinearResiduals::New();
  itk::GaussNewtonMAPOptimizer::Pointer m_Optimizer = itk::GaussNewtonMAPOptimizer::New();
};

TEST_F(GaussNewton, OneStepSolvesALinearProblemStackedWithItsPrior)
{
  const std::pair<Matrix, Vector> priors[] = {{Matrix(std::array{2.0, 1.0, 0.0, 3.0}.data(), 2, 2), Pair(1, -2)},
                                              {Matrix(2, 2, 0.0), Pair(5, 5)},
                                              {Matrix(2, 2).set_identity() * 10.0, Pair(-4, 9)}};
  for (const auto& [root, mean] : priors)
  {
    SetPrior(root, mean);
    m_Optimizer->CalcIc0p0();
    m_Optimizer->StartOptimization();
    EXPECT_LT(DistanceToStackedSolution(root, mean), 1e-9) << root;
    EXPECT_EQ(m_Optimizer->GetCurrentIteration(), 1u);
  }
}

TEST_F(GaussNewton, WithoutDataGoesToTheMeanThatWasLastMultipliedOut)
{
  m_Residuals->a.fill(0.0);
  m_Optimizer->StartOptimization();
  EXPECT_EQ(m_Printed.Text(), "New p(n+1):\n\n1.0\n-2.0\n\n");

  m_Optimizer->SetAprioriParameterMean(Array(Pair(8, 8)));
  m_Optimizer->StartOptimization();
  EXPECT_EQ(Vector(m_Optimizer->GetCurrentPosition()), Pair(1, -2));
}

TEST_F(GaussNewton, StopsOnRequestAndOnceTheCountIsReachedOrPassed)
{
  int steps = 0;
  m_Optimizer->AddObserver(itk::IterationEvent(), [&](const itk::EventObject&) {
    if (++steps == 2)
      m_Optimizer->StopOptimization();
  });
  m_Optimizer->SetNumberOfIterations(5);
  m_Optimizer->StartOptimization();
  EXPECT_EQ(steps, 2);
  m_Optimizer->ResumeOptimization();
  EXPECT_EQ(steps, 5);
  m_Optimizer->ResumeOptimization();
  EXPECT_EQ(steps, 6);
}

TEST_F(GaussNewton, RefusesSizesThatDoNotFit)
{
  m_Optimizer->SetAprioriParameterMean(Array(Vector(3, 0.0)));
  ExpectRefusal("differ in size");
  SetPrior(Matrix(3, 3).set_identity(), Vector(3, 0.0));
  ExpectRefusal("The prior must have 2 parameters");
  m_Residuals->transposed = true;
  ExpectRefusal("one row per residual");
  m_Optimizer->SetInitialPosition(Array(Vector(3, 0.0)));
  ExpectRefusal("The position has 3 parameters");

  m_Residuals->transposed = false;
  m_Residuals->a = Matrix(3, 0);
  m_Optimizer->SetInitialPosition(Array(0));
  SetPrior(Matrix(0, 0), Vector(0));
  ExpectRefusal("no parameters");
  m_Optimizer->SetCostFunction(nullptr);
  ExpectRefusal("No cost function");
}

TEST_F(GaussNewton, RefusesAProblemWithoutAUniqueFiniteSolution)
{
  const vesk::test::StreamCapture warnings(std::cerr);
  m_Residuals->y[0] = NAN;
  ExpectRefusal("no finite solution");
  m_Residuals->a.set_column(1, 0.0);
  SetPrior(Matrix(2, 2, 0.0), Pair(0, 0));
  ExpectRefusal("not positive definite");
}

} // namespace
