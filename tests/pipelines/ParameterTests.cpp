#include "pipelines/parameters/SliderFromPointsInterpolationParam.h"
#include "tests/pipelines/ItemFixture.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

namespace vesk::test
{
namespace
{

using Slider = SliderFromPointsInterpolationParam;

Slider MakeSlider(const std::string& points, const std::string& ids, unsigned count, FilterDescriptor* descriptor)
{
  return {2, "", "", true, true, 0.125f, points, ids, count, descriptor};
}

template <class T>
T ValueOf(const FilterDescriptor& descriptor, int id)
{
  return dynamic_cast<TypeParam<T>&>(*descriptor.GetParam(id)).GetValue();
}

TEST(Parameters, TakeAnyValueAndGoBackToTheFirst)
{
  TypeParam<float> number(0, "", "", true, true, 0.5f, 0, 1);
  number.SetValue(7);
  EXPECT_EQ(number.GetValue(), 7);
  number.SetDefault();
  EXPECT_EQ(number.GetValue(), 0.5f);
}

TEST(FilterDescriptor, FindsOnlyIdsBelowItsCount)
{
  const auto descriptor = Describe({1, 2});
  descriptor->AddParam(nullptr);
  descriptor->AddParam(new BoolParam(5, "", "", true, true, true));
  EXPECT_EQ(descriptor->GetParamCount(), 3);
  for (const int id : {-1, 2, 3, 5})
    EXPECT_EQ(descriptor->GetParam(id), nullptr) << id;
  EXPECT_EQ(descriptor->GetSliderParam(), nullptr);

  auto* slider = new Slider(MakeSlider("", "", 0, descriptor.get()));
  descriptor->AddParam(slider);
  descriptor->AddParam(slider);
  EXPECT_EQ(descriptor->GetSliderParam(), slider);
}

TEST(FilterDescriptor, HandsAReplacedParameterBack)
{
  const auto descriptor = Describe({1});
  const std::unique_ptr<BaseParam> replaced(descriptor->GetParam(0));
  descriptor->AddParam(new TypeParam<int>(0, "", "", true, true, 2, 0, 9));

  EXPECT_EQ(descriptor->GetParamCount(), 1);
  EXPECT_EQ(ValueOf<int>(*descriptor, 0), 2);
  EXPECT_EQ(dynamic_cast<TypeParam<int>&>(*replaced).GetValue(), 1);
}

TEST(Slider, DrivesParametersAlongCurvesWithLevelEnds)
{
  const auto descriptor = Describe({0.0f, 0.0});
  Slider slider = MakeSlider("(0;1;10)(1;3;30)", "0;1", 2, descriptor.get());
  EXPECT_TRUE(slider.IsMyParam(1));
  EXPECT_FALSE(slider.IsMyParam(2));

  // 1 + 2 (3 t^2 - 2 t^3)
  for (const auto& [position, expected] : {std::pair{0.5f, 2.0}, {0.25f, 1.3125}})
  {
    EXPECT_TRUE(slider.SetParamsFromSliderPos(position));
    EXPECT_NEAR(ValueOf<float>(*descriptor, 0), expected, 1e-6);
    EXPECT_NEAR(ValueOf<double>(*descriptor, 1), 10 * expected, 1e-6);
  }
  EXPECT_EQ(slider.GetValue(), 0.125f);
}

TEST(Slider, PassesThroughAllPointsInAnyLocaleAndTruncatesIntegers)
{
  const DecimalCommaLocale locale;
  const auto descriptor = Describe({0, 0.0});
  for (const auto& [position, value] : {std::pair{0.0f, 2.9}, {0.5f, -2.9}, {1.0f, 7.25}})
  {
    for (const char* id : {"0", "1"})
      MakeSlider("(0;2.9)(0.5;-2.9)(1;7.25)", id, 1, descriptor.get()).SetParamsFromSliderPos(position);
    EXPECT_EQ(ValueOf<int>(*descriptor, 0), static_cast<int>(value));
    EXPECT_NEAR(ValueOf<double>(*descriptor, 1), value, 1e-6);
  }
}

TEST(Slider, ReportsWhatItCannotDriveAndDrivesTheRest)
{
  const std::string line = "invalid param: vesk::SliderFromPointsInterpolationParam::SetParamsFromSliderPos\n";
  const std::pair<const char*, const char*> secondIsFaulty[] = {{"(0;1;10)(1;3;30)", "1;2"},
                                                                {"(0;1;10)(1;3;30)", "1;9"},
                                                                {"(0;1;10)(1;3;30)", "1"},
                                                                {"(0;1;10)(1;3)", "1;0"},
                                                                {"(0;1)(1;3", "1;0"}};
  for (const auto& [points, ids] : secondIsFaulty)
  {
    SCOPED_TRACE(std::string(points) + " " + ids);
    const auto descriptor = Describe({-1.0, -1.0, short{-1}});
    const StreamCapture out(std::cout);
    EXPECT_TRUE(MakeSlider(points, ids, 2, descriptor.get()).SetParamsFromSliderPos(1));
    EXPECT_EQ(out.Text(), line);
    EXPECT_EQ(ValueOf<double>(*descriptor, 0), -1);
    EXPECT_NEAR(ValueOf<double>(*descriptor, 1), 3, 1e-6);
  }

  const StreamCapture out(std::cout);
  MakeSlider("(0;1)(1;3)", "0", 1, nullptr).SetParamsFromSliderPos(1);
  EXPECT_EQ(out.Text(), line);
}

} // namespace
} // namespace vesk::test
