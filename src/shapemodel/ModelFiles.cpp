#include "shapemodel/ModelFiles.h"

#include "platform/common/Files.h"
#include "shapemodel/LandmarkAppearanceModel.h"
#include "shapemodel/Requirements.h"

#include <bit>
#include <cstring>
#include <map>
#include <tuple>

namespace vesk
{
namespace
{

static_assert(std::endian::native == std::endian::little, "The files are little-endian.");

using Signature = std::array<char, 4>;
constexpr Signature kShapeSignature{'V', 'S', 'S', 'M'};
constexpr Signature kAppearanceSignature{'V', 'B', 'A', 'P'};
/// Version 2 has the training stamp after the version; version 1 had none.
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kVersionWithoutStamp = 1;

using Count = std::uint32_t;
using Record = std::shared_ptr<const itk::LandmarkAppearanceModel>;
constexpr Count kNoRecord = ~Count{0};

/// A level as it is stored: its landmarks name their records by number.
struct StoredLandmark
{
  Count record;
  float minValue, maxValue, reliability;
};

struct StoredLevel
{
  double step;
  std::vector<Record> records;
  std::vector<StoredLandmark> landmarks;
};

template <class T>
concept Number = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T, class TBase>
concept Is = std::derived_from<std::remove_const_t<T>, TBase>;

// The fields of everything that is stored, in file order. The reader and the writer both follow these lists.

auto Fields(Is<ShapeMode> auto& m)
{
  return std::tie(m.variance, m.component);
}
auto Fields(Is<ShapeStatistics> auto& s)
{
  return std::tie(s.triangles, s.mean, s.modes);
}
auto Fields(Is<StoredLandmark> auto& l)
{
  return std::tie(l.record, l.minValue, l.maxValue, l.reliability);
}
auto Fields(Is<StoredLevel> auto& l)
{
  return std::tie(l.step, l.records, l.landmarks);
}
auto Fields(Is<itk::FeatureDistribution<float>> auto& d)
{
  return std::tie(d.mean, d.inverseCovariance);
}
auto Fields(Is<itk::FeatureDistribution<double>> auto& d)
{
  return std::tie(d.mean, d.inverseCovariance);
}
auto Fields(Is<itk::GaussianProfileModel> auto& m)
{
  return std::tie(m.size, m.spacing, m.normalised, m.distribution);
}
auto Fields(Is<itk::NeighbourProfileModel> auto& m)
{
  return std::tie(m.size, m.spacing, m.normalised, m.profiles);
}
auto Fields(Is<itk::LandmarkSimpleGradientModel> auto& m)
{
  return std::tie(m.profileLength, m.sigma);
}
auto Fields(Is<itk::WindowedEdgeModel> auto& m)
{
  return std::tie(m.profileLength, m.sigma, m.lowerGreyValue, m.upperGreyValue);
}
auto Fields(Is<itk::JetModel> auto& m)
{
  return std::tie(m.size, m.featureSet, m.scales, m.samples);
}
auto Fields(Is<itk::RegionMeanModel> auto& m)
{
  return std::tie(m.regions, m.distribution);
}
auto Fields(Is<itk::RegionHistogramModel> auto& m)
{
  return std::tie(m.maskSize, m.regions, m.bins, m.lowestGreyValue, m.greyValueRange, m.histograms);
}
auto Fields(Is<itk::SingleCubeModel> auto& m)
{
  return std::tie(m.cubeSize, m.features, m.means, m.deviations);
}
auto Fields(Is<itk::CubeRowModel> auto& m)
{
  return std::tie(m.cubeSize, m.features, m.positions, m.distribution);
}
auto Fields(Is<itk::CubeClassifierModel> auto& m)
{
  return std::tie(m.cubeSize, m.features, m.mode, m.spacing, m.labels, m.object, m.background, m.bias);
}

template <class T>
concept Structure = requires(T& structure)
{
  Fields(structure);
};

class Writer
{
public:
  const std::string& Bytes() const { return m_Bytes; }

  void Put(Number auto value) { m_Bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }

  void Put(const Structure auto& structure)
  {
    std::apply([this](const auto&... fields) { (Put(fields), ...); }, Fields(structure));
  }

  template <class T, std::size_t N>
  void Put(const std::array<T, N>& values)
  {
    PutEach(values);
  }

  template <class T>
  void Put(const std::vector<T>& values)
  {
    PutCounted(values);
  }

  template <class T>
  void Put(const vnl_vector<T>& values)
  {
    PutCounted(values);
  }

  template <class T>
  void Put(const vnl_matrix<T>& squareMatrix)
  {
    PutCounted(squareMatrix);
  }

  void Put(const itk::TrainingSet& set)
  {
    Put(set.Dimension());
    Put(set.Positives());
    const std::vector<double>& coordinates = set.GetKdTree()->GetCoordinates();
    Put(std::vector<float>(coordinates.begin(), coordinates.end()));
  }

  void Put(const Record& record)
  {
    Put(record->GetType());
    const auto putContents = [&]<class TModel>() { Put(dynamic_cast<const TModel&>(*record)); };
    RequireOfModel(itk::DispatchAppearanceType(record->GetType(), putContents), "An appearance type is unknown");
  }

private:
  void PutEach(const auto& values)
  {
    for (const auto& value : values)
      Put(value);
  }

  void PutCounted(const auto& values)
  {
    Put(static_cast<Count>(values.size()));
    PutEach(values);
  }

  std::string m_Bytes;
};

class Reader
{
public:
  explicit Reader(std::string_view bytes) : m_Rest(bytes) {}

  bool AtEnd() const { return m_Rest.empty(); }

  template <class T>
  T Next()
  {
    T value{};
    Get(value);
    return value;
  }

private:
  void Get(Number auto& value)
  {
    RequireOfModel(m_Rest.size() >= sizeof value, "The file is cut short");
    std::memcpy(&value, m_Rest.data(), sizeof value);
    m_Rest.remove_prefix(sizeof value);
  }

  void Get(bool& flag) { flag = Next<std::uint8_t>() == 1; }

  void Get(Structure auto& structure)
  {
    std::apply([this](auto&... fields) { (Get(fields), ...); }, Fields(structure));
  }

  template <class T, std::size_t N>
  void Get(std::array<T, N>& values)
  {
    for (T& value : values)
      Get(value);
  }

  /// Grows as it reads, so a false count runs into the end of the file before it can claim memory.
  template <class T>
  void Get(std::vector<T>& values)
  {
    for (auto count = Next<Count>(); count > 0; --count)
      values.push_back(Next<T>());
  }

  template <class T>
  void Get(vnl_vector<T>& vector)
  {
    const auto values = Next<std::vector<T>>();
    vector.set_size(values.size());
    std::ranges::copy(values, vector.begin());
  }

  template <class T>
  void Get(vnl_matrix<T>& squareMatrix)
  {
    const auto values = Next<std::vector<T>>();
    const auto side = static_cast<unsigned int>(std::lround(std::sqrt(values.size())));
    RequireOfModel(side > 0 && std::size_t{side} * side == values.size(), "A matrix is not square");
    squareMatrix = vnl_matrix<T>(values.data(), side, side);
  }

  void Get(itk::TrainingSet& set)
  {
    const auto dimension = Next<std::uint32_t>();
    const auto positives = Next<std::uint32_t>();
    set = itk::TrainingSet(Next<std::vector<float>>(), dimension, positives);
  }

  void Get(Record& record)
  {
    const auto getContents = [&]<class TModel>() { record = std::make_shared<TModel>(Next<TModel>()); };
    RequireOfModel(itk::DispatchAppearanceType(Next<itk::AppearanceType>(), getContents),
                   "An appearance type is unknown");
  }

  std::string_view m_Rest;
};

template <class TContents>
void Write(const std::filesystem::path& path, const Signature& signature, const TContents& contents,
           TrainingStamp stamp)
{
  Writer writer;
  writer.Put(signature);
  writer.Put(kVersion);
  writer.Put(stamp);
  writer.Put(contents);
  WriteFile(path, writer.Bytes());
}

template <class TContents>
TContents Read(const std::filesystem::path& path, const Signature& signature, TrainingStamp* stamp)
{
  const std::string bytes = ReadFile(path);
  Reader reader(bytes);
  RequireOfModel(reader.Next<Signature>() == signature, "The file is of another kind");
  const auto version = reader.Next<std::uint32_t>();
  RequireOfModel(version == kVersion || version == kVersionWithoutStamp, "The file's version is unknown");
  const auto stored = version == kVersion ? reader.Next<TrainingStamp>() : TrainingStamp{0};
  if (stamp)
    *stamp = stored;
  auto contents = reader.Next<TContents>();
  RequireOfModel(reader.AtEnd(), "The file goes on after its contents");
  return contents;
}

StoredLevel Pack(const AppearanceLevel& level)
{
  StoredLevel stored{level.step, {}, {}};
  std::map<Record, Count> numbers{{nullptr, kNoRecord}};
  for (const auto& [record, minValue, maxValue, reliability] : level.landmarks)
  {
    const auto [entry, isNew] = numbers.emplace(record, stored.records.size());
    if (isNew)
      stored.records.push_back(record);
    stored.landmarks.push_back({entry->second, minValue, maxValue, reliability});
  }
  return stored;
}

AppearanceLevel Unpack(const StoredLevel& stored)
{
  AppearanceLevel level{stored.step, {}};
  for (const auto& [number, minValue, maxValue, reliability] : stored.landmarks)
  {
    RequireOfModel(number == kNoRecord || number < stored.records.size(), "A landmark's record is missing");
    level.landmarks.push_back(
      {number == kNoRecord ? nullptr : stored.records[number], minValue, maxValue, reliability});
  }
  return level;
}

std::vector<StoredLevel> Packed(const Appearance& appearance)
{
  std::vector<StoredLevel> levels;
  std::ranges::transform(appearance, std::back_inserter(levels), Pack);
  return levels;
}

/// 64-bit FNV-1a.
TrainingStamp Hash(std::string_view bytes, TrainingStamp hash = 0xcbf29ce484222325)
{
  for (const char byte : bytes)
    hash = (hash ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
  return hash;
}

} // namespace

TrainingStamp StampOf(const ShapeStatistics& statistics, const Appearance& appearance)
{
  Writer shape, looks;
  shape.Put(statistics);
  looks.Put(Packed(appearance));
  return std::max(Hash(looks.Bytes(), Hash(shape.Bytes())), TrainingStamp{1});
}

ShapeStatistics ReadShapeFile(const std::filesystem::path& path, TrainingStamp* stamp)
{
  auto statistics = Read<ShapeStatistics>(path, kShapeSignature, stamp);
  Validate(statistics);
  return statistics;
}

void WriteShapeFile(const std::filesystem::path& path, const ShapeStatistics& statistics, TrainingStamp stamp)
{
  Validate(statistics);
  Write(path, kShapeSignature, statistics, stamp);
}

Appearance ReadAppearanceFile(const std::filesystem::path& path, TrainingStamp* stamp)
{
  Appearance appearance;
  std::ranges::transform(Read<std::vector<StoredLevel>>(path, kAppearanceSignature, stamp),
                         std::back_inserter(appearance), Unpack);
  Validate(appearance);
  return appearance;
}

void WriteAppearanceFile(const std::filesystem::path& path, const Appearance& appearance, TrainingStamp stamp)
{
  Validate(appearance);
  Write(path, kAppearanceSignature, Packed(appearance), stamp);
}

} // namespace vesk
