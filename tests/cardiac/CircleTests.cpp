#include "cardiac/circle/PointSetToCircleFitting.h"
#include "cardiac/circle/PointTable.h"
#include "platform/common/Angles.h"
#include "platform/data/Space.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <random>

namespace
{

using namespace vesk::test;
using testing::HasSubstr;
using vesk::kDegree;
using vesk::MakePoint;
using vesk::MakeVector;
using Fitting = itk::PointSetToCircleFitting;
using Metric = itk::PointSetToCircleMetric;
using Point = Fitting::PointType;

constexpr double kRadius = 15.0;

struct Arc
{
  double tiltX, tiltY; ///< degrees
  Point center;
  double degrees;

  Fitting::PointListType Points(double noise) const
  {
    const auto pose = itk::Euler3DTransform<double>::New();
    pose->SetRotation(tiltX * kDegree, tiltY * kDegree, 0.0);
    pose->SetTranslation(center.GetVectorFromOrigin());

    std::mt19937 random(1);
    std::normal_distribution<double> normal;
    Fitting::PointListType points;
    for (int i = 0; i < 24; ++i)
    {
      const double angle = degrees * kDegree * i / 24;
      points.push_back(pose->TransformPoint(MakePoint(kRadius * std::cos(angle), kRadius * std::sin(angle), 0.0)));
      for (double& coordinate : points.back())
        coordinate += noise * normal(random);
    }
    return points;
  }
};

std::vector<Arc> Arcs()
{
  std::vector<Arc> arcs;
  for (const auto& [tiltX, tiltY] : {std::pair{0, 0}, {20, 30}, {60, 45}, {85, 0}, {90, 0}, {0, 90}})
    for (const Point& center : {MakePoint(5, -3, 8), MakePoint(100, -80, 150)})
      for (const double degrees : {360.0, 240.0})
        arcs.push_back({1.0 * tiltX, 1.0 * tiltY, center, degrees});
  return arcs;
}

class CircleFit : public testing::Test
{
protected:
  Fitting::FittingStatistics Statistics() const
  {
    Fitting::FittingStatistics statistics;
    fitting->ComputeFittingStatistics(statistics);
    return statistics;
  }

  StreamCapture console{std::cout};
  vesk::TemporaryDirectory directory;
  Fitting::Pointer fitting = Fitting::New();
};

TEST_F(CircleFit, FindsCirclesAndArcsInAnyPose)
{
  for (const Arc& arc : Arcs())
  {
    SCOPED_TRACE(testing::Message() << arc.tiltX << ' ' << arc.tiltY << ' ' << arc.center << ' ' << arc.degrees);
    fitting->SetPointSet(arc.Points(0.0));
    fitting->StartRegistration();

    Point center;
    EXPECT_NEAR(fitting->GetTransformedPoint(arc.center, center), kRadius, 0.005);
    EXPECT_LT(center.GetVectorFromOrigin().GetNorm(), 0.005);
    EXPECT_NEAR(Statistics().Radius, kRadius, 0.005);
    EXPECT_LT(Statistics().Max, 0.005);

    fitting->SetPointSet(arc.Points(0.2));
    fitting->StartRegistration();
    EXPECT_NEAR(Statistics().Radius, kRadius, 0.25);
  }
}

TEST_F(CircleFit, FindsTheRadiusOfAShortArc)
{
  for (const auto& [tiltX, tiltY, degrees] : {std::tuple{0.0, 0.0, 45.0}, {90.0, 0.0, 30.0}, {-40.0, 130.0, 60.0}})
  {
    fitting->SetPointSet(Arc{tiltX, tiltY, MakePoint(100, -80, 1500), degrees}.Points(0.0));
    fitting->StartRegistration();
    EXPECT_NEAR(Statistics().Radius, kRadius, 0.005) << degrees;
  }
}

TEST_F(CircleFit, StartsFlatAroundTheCentreOfMass)
{
  const auto metric = Metric::New();
  metric->SetPointSet({MakePoint(11, 2, 5), MakePoint(1, 12, 5), MakePoint(-9, 2, 5), MakePoint(1, -8, 5)});
  Metric::ParametersType circle;
  metric->GetInitialParameters(circle, 0.0);
  EXPECT_THAT(std::vector(circle.begin(), circle.end()), testing::ElementsAre(0, 0, -1, -2, -5, 10));
  EXPECT_EQ(console.Text(), "Initial radius: 10\n");

  EXPECT_THAT([&] { metric->GetValue(circle); }, ThrowsError("Transform has not been assigned"));
  metric->Initialize();
  Metric::FittingStatistics statistics;
  metric->ComputeFittingStatistics(circle, statistics);
  EXPECT_EQ(statistics.RMS, 0.0);
  EXPECT_EQ(statistics.Max, std::numeric_limits<double>::min());

  // Distances 0, 3, 4 and, on the axis, 26.
  metric->SetPointSet({MakePoint(11, 2, 5), MakePoint(14, 2, 5), MakePoint(1, 12, 9), MakePoint(1, 2, 29)});
  metric->ComputeFittingStatistics(circle, statistics);
  EXPECT_DOUBLE_EQ(statistics.Mean, 8.25);
  EXPECT_DOUBLE_EQ(statistics.RMS, std::sqrt(701.0 / 4));
  EXPECT_DOUBLE_EQ(statistics.SD, std::sqrt((701.0 - 4 * 8.25 * 8.25) / 3));
  EXPECT_DOUBLE_EQ(statistics.Max, 26.0);
}

TEST_F(CircleFit, NeverPassesAGuessAsAFit)
{
  Point transformed;
  EXPECT_THAT([&] { fitting->StartRegistration(); }, ThrowsError("MovingPointSet is not present"));
  vesk::WriteFile(directory / "points.txt", "header\n1,10,0,0\n0,1,1,1\n1,0,10,0\n1,-10,0,0\n");
  fitting->SetPointSet(directory / "points.txt", 0, 0);
  fitting->Initialize();
  EXPECT_TRUE(std::isnan(fitting->GetTransformedPoint(MakePoint(0, 0, 0), transformed)));
  EXPECT_EQ(Statistics().NumberOfPoints, 0.0);

  // The circle around the centre of mass is only the optimizer's start: its radius used to be reported as the fit's.
  EXPECT_THAT([&] { fitting->StartRegistration(); }, ThrowsError("at least 6 points"));
  const auto& last = fitting->GetLastTransformParameters();
  EXPECT_TRUE(
    std::equal(last.begin(), last.begin() + Metric::kRadius, fitting->GetInitialTransformParameters().begin()));
  EXPECT_TRUE(std::isnan(Statistics().Radius));
  EXPECT_TRUE(std::isnan(Statistics().Max));
  EXPECT_EQ(Statistics().NumberOfPoints, 4.0);
  EXPECT_EQ(Statistics().InvalidPercentage, 25.0);

  fitting->SetPointSet(Fitting::PointListType(6, MakePoint(1, std::nan(""), 3)));
  EXPECT_THAT([&] { fitting->StartRegistration(); }, ThrowsError("not finite"));
}

TEST_F(CircleFit, PointsThatFixNoCircleGiveNone)
{
  const auto along = [](const Point& from, const itk::Vector<double, 3>& step, const std::vector<double>& at) {
    Fitting::PointListType points;
    for (const double k : at)
      points.push_back(from + step * k);
    return points;
  };
  const Point far = MakePoint(-212.5, 148, 1031);
  const struct
  {
    const char* what;
    Fitting::PointListType points;
  } cases[] = {
    {"six on a line", along(far, MakeVector(0.6, -0.8, 0.7), {0, 1, 2, 3, 4, 5})},
    {"eight at one place", Fitting::PointListType(8, far)},
    {"two places", along(far, MakeVector(3, 0, 0), {0, 1, 0, 1, 0, 1, 1})},
    {"unevenly on a line", along(far, MakeVector(0, 0, 2.5), {-7, 0.3, 0.31, 2, 11, 40})},
  };
  for (const auto& [what, points] : cases)
  {
    SCOPED_TRACE(what);
    fitting->SetPointSet(points);
    EXPECT_THAT([&] { fitting->StartRegistration(); }, ThrowsError("fix no circle"));
    const Fitting::FittingStatistics statistics = Statistics();
    EXPECT_TRUE(std::isnan(statistics.Radius));
    EXPECT_TRUE(std::isnan(statistics.RMS));
    EXPECT_TRUE(std::isnan(statistics.Max));
    EXPECT_EQ(statistics.NumberOfPoints, points.size());

    // No column may read as a distance: the largest used to be the smallest double, a perfect fit.
    Fitting::WriteFittingStatistics(statistics, "line.txt", directory / "fit.csv");
    EXPECT_THAT(vesk::ReadFile(directory / "fit.csv"),
                testing::EndsWith("Radius: ;MEAN: ;SD: ;RMS: ;MAX: \nline.txt;" + std::to_string(points.size()) +
                                  ";0;0%;nan;nan;nan;nan;nan\n"));
  }

  // Three points do fix a circle, even when the others repeat them.
  const Point a = MakePoint(15, 0, 0), b = MakePoint(0, 15, 0), c = MakePoint(-15, 0, 0);
  fitting->SetPointSet({a, b, c, a, b, c, a});
  fitting->StartRegistration();
  EXPECT_NEAR(Statistics().Radius, kRadius, 1e-3);
}

TEST_F(CircleFit, WritesItsStatisticsInAnyLocale)
{
  const DecimalCommaLocale locale;
  Fitting::FittingStatistics statistics{0.5, 0.25, 0.75, 1.5, 15.125, 4, 1, 25};
  Fitting::WriteFittingStatistics(statistics, "ring.txt", directory / "fit.csv");
  EXPECT_EQ(vesk::ReadFile(directory / "fit.csv"),
            "Data File: ;Number of points: ;Invalid points: ;Invalid percentage;Radius: ;MEAN: ;SD: ;RMS: ;MAX: \n"
            "ring.txt;4;1;25%;15.125;0.5;0.25;0.75;1.5\n");

  statistics.Radius = 0.0;
  Fitting::WriteFittingStatistics(statistics, "ring.txt", directory / "fit.csv");
  EXPECT_THAT(vesk::ReadFile(directory / "fit.csv"),
              testing::EndsWith("percentage;MEAN: ;SD: ;RMS: ;MAX: \nring.txt;4;1;25%;0.5;0.25;0.75;1.5\n"));
}

TEST_F(CircleFit, ReportsFilesThatFail)
{
  const StreamCapture errors(std::cerr);
  fitting->SetPointSet({MakePoint(1, 2, 3)});
  fitting->SetPointSet(directory / "absent.txt", 0, 0);
  EXPECT_THAT(errors.Text(), HasSubstr("absent.txt does not exist"));
  Fitting::PointListType points;
  fitting->GetPointSetAsVector(points);
  EXPECT_EQ(points.size(), 1u);

  Fitting::WriteFittingStatistics({}, "ring.txt", directory / "absent" / "fit.csv");
  EXPECT_THAT(errors.Text(), HasSubstr("fit.csv"));
  EXPECT_THAT(console.Text(), HasSubstr("STATISTICS: \nData File: ring.txt\n"));
}

TEST(PointTable, KeepsOnlyLinesThatAreValidAndReadable)
{
  const std::string good = "7;3.5;1;0;10.0;20.0;30.0";
  const struct
  {
    std::string lines;
    std::size_t points;
    unsigned int invalid;
  } cases[] = {
    {good, 1, 0},
    {" 7 , 3.5 | 1 ; 0 : 10 / 20 / 30\r\n" + good + "\r\n", 2, 0},
    {"7;3.5;0;0;10.0;20.0;30.0\n" + good, 1, 1},
    {good + "\n\n" + good, 1, 0},
    {"7;3.5;1;0;10.0;abc;30.0\n7;3.5;1;0;10.0;nan;30.0\n7;3.5;1;0;10.0\n" + good, 1, 3},
    {"7;3.5;1;0;10.5 20.5 30.5\n7;3.5;1;0;-10 -20 -30\n7;3.5;1;0;.1 .2 .3\n" + good, 1, 3},
    {"7-3.5-1-0-10 - 20-30\n7.0;3.5;1.0;0.0;10.0;20.0;30.0", 2, 0},
    {good + std::string(1000, ' ') + "\n" + good, 1, 1},
  };
  for (const auto& [lines, points, invalid] : cases)
  {
    SCOPED_TRACE(lines);
    const auto table = vesk::ParsePointTable("header\n" + lines, 2, 1);
    EXPECT_EQ(table.points, std::vector(points, MakePoint(10, 20, 30)));
    EXPECT_EQ(table.invalidLines, invalid);
  }
}

} // namespace
