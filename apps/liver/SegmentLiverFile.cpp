#include "apps/liver/SegmentLiverFile.h"

#include "liver/ShapeBasedPellisFilter.h"
#include "mesh/Overlap.h"
#include "mesh/ScanEdge.h"
#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/common/Log.h"
#include "platform/common/Settings.h"
#include "platform/common/Stopwatch.h"
#include "platform/io/ImageFileSet.h"
#include "platform/io/ImageFiles.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ImageCast.h"
#include "shapemodel/OrganModels.h"

#include <iostream>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using Mask = itk::Image<unsigned char, 3>;

constexpr const char* kOrigin = "liver";

void PrintUnlessInfo(const LogRecord& record)
{
  if (record.level == LogLevel::Output)
    std::cout << record.message << std::endl;
  else if (record.level != LogLevel::Info)
    std::cerr << record.message << std::endl;
}

void LoadModel(ShapeBasedPellisFilter& driver, const fs::path& directory)
{
  // The driver would go on along its search path, and take some other model without a word.
  if (!HasLiverModel(directory))
    VESK_THROW_FROM(kOrigin, "There is no liver model in " << directory << "; make one with ./run train liver");

  std::vector<std::string> reasons;
  const ScopedLogSink sink([&](const LogRecord& record) {
    if (record.level == LogLevel::Output)
      PrintUnlessInfo(record);
    else
      reasons.push_back(record.message);
  });
  StandardFileLocations::GetInstance()->AddDirectoryForSearch(directory);
  const bool loaded = driver.LoadShapeModel();
  StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(directory);
  if (!loaded)
    VESK_THROW_FROM(kOrigin, reasons.at(0));
}

void Segment(ShapeBasedPellisFilter& driver, const Image& scan)
{
  std::cout << "Placing the liver model" << std::endl;
  try
  {
    driver.SetInput(&scan);
    driver.InitializeLiverTransform();
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_THROW_FROM(kOrigin, "Cannot place the liver: " << MessageOf(error));
  }
  std::cout << "Fitting it, in nine stages from coarse to fine" << std::endl;
  driver.Update();
}

/// Before any work, since a save would replace what it reads without a word.
void RequireMaskApart(const fs::path& ct, const fs::path& mask, const fs::path& models)
{
  const std::vector<fs::path> written = FilesWrittenAs(mask);
  if (const auto clash = FindOverwritten(FilesReadFrom(ct), written))
    VESK_THROW_FROM(kOrigin, "The mask would overwrite the CT's file " << clash->string());
  if (const auto clash =
        FindOverwritten({models / kLiverModel.shapeFileAlias, models / kLiverModel.appearanceFile}, written))
    VESK_THROW_FROM(kOrigin, "The mask would overwrite the liver model's file " << clash->string());
  for (const fs::path& file : written)
    RequireWritable(file);
}

} // namespace

bool HasLiverModel(const fs::path& directory)
{
  return fs::is_regular_file(directory / kLiverModel.shapeFileAlias) &&
         fs::is_regular_file(directory / kLiverModel.appearanceFile);
}

Mask::Pointer SegmentLiverFile(const fs::path& ct, const fs::path& mask, const std::optional<fs::path>& models)
{
  const fs::path modelDirectory = models.value_or(settings::OptionDirectory());
  RequireMaskApart(ct, mask, modelDirectory);

  const ScopedLogSink sink(PrintUnlessInfo);
  const auto driver = ShapeBasedPellisFilter::New();
  LoadModel(*driver, modelDirectory);

  std::cout << "Reading " << ct.string() << std::endl;
  const Image::Pointer scan = ReadImageFile(ct);
  if (scan->GetTimeSteps() > 1)
    std::cout << "Using the first of its " << scan->GetTimeSteps() << " time steps" << std::endl;

  const Stopwatch stopwatch;
  Segment(*driver, *scan);
  const double seconds = stopwatch.Seconds();

  const auto liver = ImageToItk<Mask>(driver->GetOutputImage());
  const double millilitres = MaskVolume(*liver) / kCubicMillimetresPerMillilitre;
  if (millilitres == 0)
    VESK_THROW_FROM(kOrigin, "The search lost the liver: its surface encloses no voxel");
  WriteImageFile(*driver->GetOutputImage(), mask);

  std::cout << "CT " << ct.string() << "\nMask " << mask.string() << "\nVolume " << FormatFixed(millilitres, 0)
            << " ml\nTime " << FormatFixed(seconds, 1) << " s" << std::endl;
  if (ReachesEdgeOfScan(*driver->GetOutputImage(), *scan->GetGeometry()))
    std::cerr << "Warning: the liver reaches the edge of the scan, so the volume may be only part of it" << std::endl;
  return liver;
}

} // namespace vesk
