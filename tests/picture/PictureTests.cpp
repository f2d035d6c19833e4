#include "picture/ContourTracer.h"
#include "picture/ImagePicture.h"
#include "picture/PictureFunctions.h"
#include "platform/data/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{

using vesk::PicturePointer;

template <class T>
PicturePointer MakePicture(std::uint32_t type, const std::vector<T>& values, std::uint32_t height = 1)
{
  PicturePointer pic(veskIpPicNew());
  pic->type = type;
  pic->bpe = 8 * sizeof(T);
  pic->dim = 2;
  pic->n[0] = values.size() / height;
  pic->n[1] = height;
  pic->data = std::memcpy(std::malloc(values.size() * sizeof(T)), values.data(), values.size() * sizeof(T));
  return pic;
}

template <class T>
std::vector<T> Converted(const PicturePointer& pic, std::uint32_t type)
{
  const PicturePointer converted(veskIpFuncConvert(pic.get(), type, 8 * sizeof(T)));
  const auto* values = static_cast<const T*>(converted->data);
  return {values, values + _veskIpPicElements(converted.get())};
}

veskIpPicTag* MakeTag(const char* name, std::uint32_t type, void* value, std::uint32_t bytes)
{
  auto* tag = static_cast<veskIpPicTag*>(std::calloc(1, sizeof(veskIpPicTag)));
  std::strcpy(tag->name, name);
  tag->type = type;
  tag->bpe = 8;
  tag->dim = 1;
  tag->n[0] = bytes;
  tag->value = value;
  return tag;
}

TEST(Picture, CloneOutlivesItsSourceWithDataAndNestedTags)
{
  PicturePointer pic = MakePicture<std::int16_t>(kPicSigned, {1, 2, 3, 4, 5, 6}, 2);
  veskIpPicTagNode* inner = veskIpPicAddTag(nullptr, MakeTag("PATIENT", kPicUnsigned, strdup("abc"), 4));
  pic->info->tags = veskIpPicAddTag(nullptr, MakeTag("GROUP", kPicTagList, inner, 1));
  pic->info->tags = veskIpPicAddTag(pic->info->tags, MakeTag("EMPTY", kPicSigned, nullptr, 0));
  pic->info->flag = 7;

  const PicturePointer clone(veskIpPicClone(pic.get()));
  pic.reset();

  EXPECT_EQ(_veskIpPicSize(clone.get()), 12u);
  EXPECT_EQ(static_cast<std::int16_t*>(clone->data)[5], 6);
  EXPECT_EQ(clone->info->version, "PIC VERSION 3.00" + std::string(16, ' '));
  EXPECT_EQ(clone->info->flag, 7u);
  const veskIpPicTagNode* tags = clone->info->tags;
  const veskIpPicTag* patient = static_cast<veskIpPicTagNode*>(tags->tag->value)->tag;
  EXPECT_EQ(patient->name, "PATIENT" + std::string(25, ' '));
  EXPECT_STREQ(static_cast<char*>(patient->value), "abc");
  EXPECT_EQ(tags->next->tag->name, "EMPTY" + std::string(27, ' '));
  EXPECT_EQ(tags->next->previous, tags);
}

TEST(Picture, SizesDoNotWrap)
{
  const PicturePointer pic = MakePicture<std::uint8_t>(kPicUnsigned, {0});
  pic->n[0] = pic->n[1] = 1u << 16;
  EXPECT_EQ(_veskIpPicSize(pic.get()), std::size_t{1} << 32);

  pic->dim = 4;
  pic->n[2] = pic->n[3] = 1u << 16;
  EXPECT_EQ(veskIpPicClone(pic.get()), nullptr);
  EXPECT_EQ(veskIpFuncConvert(pic.get(), kPicFloat, 32), nullptr);
  EXPECT_EQ(_veskIpFuncGetErrno(), 6);
}

using PixelTypes =
  std::tuple<std::int8_t, std::int16_t, std::int32_t, std::uint8_t, std::uint16_t, std::uint32_t, float, double>;

template <class T>
constexpr std::uint32_t kTypeCode = std::is_floating_point_v<T> ? kPicFloat
                                    : std::is_signed_v<T>       ? kPicSigned
                                                                : kPicUnsigned;

/// The range of a pixel type in this format: signed integers are symmetric, reals end at the float maximum.
template <class T>
std::pair<double, double> RangeOf()
{
  const double highest =
    std::is_floating_point_v<T> ? double{FLT_MAX} : static_cast<double>(std::numeric_limits<T>::max());
  return {std::is_signed_v<T> ? -highest : 0.0, highest};
}

/// Every value of a list that the type holds exactly, and the type's extremes.
template <class T>
std::vector<T> SamplesOf()
{
  std::vector<T> samples{std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()};
  for (const double value : {-1e39, -3e9, -40000.0, -200.0, -2.5, -1.0, 0.0, 1.0, 2.5, 200.0, 40000.0, 3e9, 1e39})
    if (value >= std::numeric_limits<T>::lowest() && value <= std::numeric_limits<T>::max() &&
        static_cast<double>(static_cast<T>(value)) == value)
      samples.push_back(static_cast<T>(value));
  return samples;
}

template <class Source, class Target>
void ExpectConversion()
{
  const std::vector<Source> samples = SamplesOf<Source>();
  const PicturePointer pic = MakePicture(kTypeCode<Source>, samples);
  pic->dim = 3;
  pic->n[2] = 1;
  pic->info->flag = 5;
  const PicturePointer converted(veskIpFuncConvert(pic.get(), kTypeCode<Target>, 8 * sizeof(Target)));
  ASSERT_TRUE(converted);

  const auto header = [](const veskIpPicDescriptor& p) {
    return std::tuple(p.type, p.bpe, p.dim, p.n[0], p.n[1], p.n[2], p.n[3], p.info->flag);
  };
  EXPECT_EQ(header(*converted), std::tuple(kTypeCode<Target>, 8 * sizeof(Target), 3u, samples.size(), 1u, 1u, 0u, 5u));
  const auto [lowest, highest] = RangeOf<Target>();
  std::vector<Target> expected;
  for (const Source value : samples)
    expected.push_back(static_cast<Target>(std::clamp<double>(value, lowest, highest)));
  const auto* values = static_cast<const Target*>(converted->data);
  EXPECT_EQ(std::vector<Target>(values, values + samples.size()), expected)
    << typeid(Source).name() << " to " << typeid(Target).name();
  EXPECT_EQ(std::memcmp(pic->data, samples.data(), samples.size() * sizeof(Source)), 0);
}

template <class Source, class... Targets>
void ExpectConversionsFrom(std::tuple<Targets...>*)
{
  (ExpectConversion<Source, Targets>(), ...);
}

template <class... Sources>
void ExpectAllConversions(std::tuple<Sources...>*)
{
  (ExpectConversionsFrom<Sources>(static_cast<PixelTypes*>(nullptr)), ...);
}

TEST(Picture, ConvertsBetweenAllEightPixelTypes)
{
  ExpectAllConversions(static_cast<PixelTypes*>(nullptr));
}

TEST(Picture, ConversionTruncatesAndLimitsToTheTargetRange)
{
  const PicturePointer reals = MakePicture<double>(kPicFloat, {NAN, 1.7, -1.7, 1e300, -1e300});
  EXPECT_EQ(Converted<std::int16_t>(reals, kPicSigned), (std::vector<std::int16_t>{0, 1, -1, 32767, -32767}));
  EXPECT_EQ(Converted<std::uint32_t>(reals, kPicUnsigned), (std::vector<std::uint32_t>{0, 1, 0, 4294967295u, 0}));
  EXPECT_TRUE(std::isnan(Converted<float>(reals, kPicFloat)[0]));
  EXPECT_EQ(Converted<double>(reals, kPicFloat)[3], FLT_MAX);
  EXPECT_EQ(Converted<std::int8_t>(MakePicture<std::int8_t>(kPicSigned, {-128, 5}), kPicSigned),
            (std::vector<std::int8_t>{-127, 5}));

  double min = 0;
  double max = 0;
  ASSERT_TRUE(veskIpFuncExtr(reals.get(), &min, &max));
  EXPECT_EQ(std::pair(min, max), std::pair(-1e300, 1e300));
}

TEST(Picture, UnusablePicturesLeaveTheirErrorCode)
{
  const struct
  {
    void (*spoil)(veskIpPicDescriptor&);
    std::uint32_t targetBits;
    int code;
  } cases[] = {
    {[](veskIpPicDescriptor& pic) { std::free(std::exchange(pic.data, nullptr)); }, 8, 2},
    {[](veskIpPicDescriptor& pic) { pic.dim = 9; }, 8, 3},
    {[](veskIpPicDescriptor& pic) { pic.n[1] = 0; }, 8, 4},
    {[](veskIpPicDescriptor& pic) { pic.type = kPicFloat; }, 8, 8},
    {[](veskIpPicDescriptor&) {}, 64, 11},
  };
  for (const auto& [spoil, targetBits, code] : cases)
  {
    const PicturePointer pic = MakePicture<std::uint8_t>(kPicUnsigned, {1, 2});
    spoil(*pic);
    EXPECT_EQ(veskIpFuncConvert(pic.get(), kPicSigned, targetBits), nullptr);
    EXPECT_EQ(_veskIpFuncGetErrno(), code);
  }
}

TEST(Picture, DescribesTheVoxelsOfAnImageWithoutACopy)
{
  const auto image = vesk::Image::New();
  image->Initialize(vesk::PixelType::Of<short>(), {4, 3, 2, 2});

  const veskIpPicDescriptor volume = vesk::PictureOfVolume(*image, 1);
  EXPECT_EQ(volume.data, image->GetVolumeData(1));
  EXPECT_EQ(std::tuple(volume.type, volume.bpe, volume.dim), std::tuple(kPicSigned, 16u, 3u));
  EXPECT_EQ(_veskIpPicSize(PicturePointer(veskIpPicClone(&volume)).get()), 48u);

  const veskIpPicDescriptor slice = vesk::PictureOfSlice(*image, 1);
  EXPECT_EQ(slice.data, &image->GetVoxels<short>()[12]);
  EXPECT_EQ(_veskIpPicElements(&slice), 12u);
  EXPECT_THROW(vesk::PictureOfSlice(*image, 2), itk::ExceptionObject);
}

std::vector<float> Trace(const PicturePointer& pic, int start)
{
  int count = 0;
  int capacity = 0;
  float* points = veskIpTraceContour8(pic.get(), start, &count, &capacity, nullptr);
  std::vector<float> contour(points, points + 2 * count);
  std::free(points);
  return contour;
}

double Area(const std::vector<float>& contour)
{
  double twice = 0;
  for (std::size_t i = 0; i + 3 < contour.size(); i += 2)
    twice += contour[i] * contour[i + 3] - contour[i + 2] * contour[i + 1];
  return std::abs(twice) / 2;
}

/// The 8-component of `start` with its holes filled: all that a 4-connected flood from outside does not reach.
struct FilledComponent
{
  int area = 0;
  int perimeter = 0; ///< cracks between the component and the outside
};

FilledComponent Fill(const std::vector<std::uint8_t>& pixels, int width, int height, int start)
{
  std::set<std::pair<int, int>> component;
  std::set<std::pair<int, int>> outside;
  const auto flood = [&](auto& self, int x, int y, bool inComponent) -> void {
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    const bool open = inComponent ? inside && pixels[x + width * y]
                                  : x >= -1 && y >= -1 && x <= width && y <= height && !component.contains({x, y});
    if (!open || !(inComponent ? component : outside).insert({x, y}).second)
      return;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inComponent || dx == 0 || dy == 0)
          self(self, x + dx, y + dy, inComponent);
  };
  flood(flood, start % width, start / width, true);
  flood(flood, -1, -1, false);

  FilledComponent filled;
  filled.area = (width + 2) * (height + 2) - static_cast<int>(outside.size());
  for (const auto& [x, y] : outside)
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
      filled.perimeter +=
        x + dx >= -1 && y + dy >= -1 && x + dx <= width && y + dy <= height && !outside.contains({x + dx, y + dy});
  return filled;
}

/// A closed polygon round the filled component, of unit steps along the pixel edges, that passes each crack once.
void ExpectOuterBorder(const std::vector<std::uint8_t>& pixels, int width, int height)
{
  const int start = std::ranges::find(pixels, 1) - pixels.begin();
  const std::vector<float> contour = Trace(MakePicture(kPicUnsigned, pixels, height), start);
  const FilledComponent filled = Fill(pixels, width, height, start);
  ASSERT_EQ(Area(contour), filled.area) << testing::PrintToString(pixels);
  ASSERT_EQ(contour.size() / 2, filled.perimeter + 1u) << testing::PrintToString(pixels);
  ASSERT_EQ(contour[0], contour[contour.size() - 2]);
  ASSERT_EQ(contour[1], contour.back());
  for (std::size_t i = 2; i < contour.size(); i += 2)
    ASSERT_EQ(std::abs(contour[i] - contour[i - 2]) + std::abs(contour[i + 1] - contour[i - 1]), 1)
      << testing::PrintToString(pixels);
}

TEST(ContourTracer, EnclosesTheFilledComponentOfTheFirstPixel)
{
  std::mt19937 random(1);
  for (const auto& [width, height] : {std::pair{7, 7}, {2, 5}, {1, 4}, {5, 1}})
    for (int trial = 0; trial < 1000; ++trial)
    {
      std::vector<std::uint8_t> pixels(width * height);
      std::ranges::generate(pixels, [&] { return random() % 2; });
      pixels.back() = 1;
      ExpectOuterBorder(pixels, width, height);
    }

  for (int bits = 1; bits < 1 << 16; ++bits)
  {
    std::vector<std::uint8_t> pixels(16);
    for (int i = 0; i < 16; ++i)
      pixels[i] = bits >> i & 1;
    ExpectOuterBorder(pixels, 4, 4);
  }
}

TEST(ContourTracer, RunsAlongPixelCorners)
{
  const PicturePointer pic = MakePicture<float>(kPicFloat, {0, 0, 0, 0, 0, NAN}, 2);
  EXPECT_EQ(Trace(pic, 5), (std::vector<float>{3, 2, 3, 1, 2, 1, 2, 2, 3, 2}));
}

TEST(ContourTracer, TracesNothingWithoutABorderPixel)
{
  std::vector<std::int16_t> pixels(12, 256);
  pixels[3] = 0;
  const PicturePointer pic = MakePicture(kPicSigned, pixels, 3);
  for (const int start : {-1, 12, 3, 5})
    EXPECT_TRUE(Trace(pic, start).empty()) << start;
  EXPECT_EQ(Area(Trace(pic, 6)), 11) << "touches the background by a corner only";

  int count = -1;
  EXPECT_EQ(veskIpTraceContour8(MakePicture<std::int64_t>(kPicSigned, {1}).get(), 0, &count, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(count, -1);
}

TEST(ContourTracer, GrowsTheCallersBuffer)
{
  const PicturePointer pic = MakePicture(kPicUnsigned, std::vector<std::uint8_t>(10, 1));
  int count = 0;
  int capacity = 0;
  float* points = veskIpTraceContour8(pic.get(), 0, &count, &capacity, static_cast<float*>(std::malloc(1)));
  EXPECT_EQ(count, 23);
  EXPECT_EQ(capacity, 40);
  std::free(points);
}

} // namespace
