#include "apps/train/TrainCommand.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/io/ImageFileSet.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using Mask = itk::Image<unsigned char, 3>;

constexpr const char* kOrigin = "train";

struct Case
{
  std::string image;
  std::string mask;
};

struct Request
{
  OrganModel organ;
  std::string directory;
  std::optional<int> label;
  std::vector<Case> cases;
};

const OrganModel& OrganNamed(const std::string& name)
{
  if (const OrganModel* organ = FindOrganModel(name))
    return *organ;

  std::string names;
  for (const OrganModel& known : kOrganModels)
    names += std::string(" ") + known.organ;
  VESK_THROW_FROM(kOrigin, "Unknown organ \"" << name << "\"; choose from:" << names);
}

Request ParseRequest(const Arguments& arguments)
{
  const CommandLine line(arguments, {"--label", "--out"});
  const Arguments& operands = line.Operands();
  if (!line.Option("--out") || operands.size() < 3 || operands.size() % 2 == 0)
    VESK_THROW_FROM(kOrigin, "usage: ./run train ORGAN --out DIR [--label N] IMAGE MASK [IMAGE MASK ...]");

  Request request{OrganNamed(operands[0]), *line.Option("--out"), std::nullopt, {}};
  if (const auto label = line.Option("--label"))
  {
    request.label = ParseNumber<int>(*label);
    if (!request.label)
      VESK_THROW_FROM(kOrigin, "The label \"" << *label << "\" is not a whole number");
  }
  for (std::size_t i = 1; i < operands.size(); i += 2)
    request.cases.push_back({operands[i], operands[i + 1]});
  return request;
}

/// 1 where the file has that label or, without one, anything but 0. A voxel that is not a number is neither inside
/// nor outside: the mask is damaged, and taking it either way would teach the model a surface nobody drew.
Mask::Pointer ReadMask(const std::string& path, std::optional<int> label)
{
  const Image::Pointer labels = ReadImageFile(path);
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), *labels->GetGeometry());
  std::size_t damaged = 0;
  labels->VisitVoxels([&](auto voxels) {
    damaged = std::ranges::count_if(voxels, [](double value) { return std::isnan(value); });
    std::ranges::transform(voxels, mask->GetVoxels<unsigned char>().begin(),
                           [&](double value) { return label ? value == *label : value != 0; });
  });
  if (damaged == 1)
    VESK_THROW_FROM(kOrigin, "The mask is damaged: 1 of its voxels is not a number");
  if (damaged > 1)
    VESK_THROW_FROM(kOrigin, "The mask is damaged: " << damaged << " of its voxels are not numbers");
  return ImageToItk<Mask>(mask);
}

void TryCase(ShapeModelTrainer& trainer, const Case& files, std::optional<int> label, const std::string& name)
{
  try
  {
    const auto scan = CastToItkImage<SearchImage>(ReadImageFile(files.image));
    const double dice = trainer.AddCase(*scan, *ReadMask(files.mask, label));
    std::cout << name << ": the template fits with Dice " << FormatFixed(dice, 3) << std::endl;
  }
  catch (const itk::ExceptionObject& error)
  {
    std::cerr << name << ": left out. " << MessageOf(error) << std::endl;
  }
}

/// The model's files may be written where the command asks, and none of them is a case's file.
void RequireOutputApart(const Request& request)
{
  const std::vector<fs::path> written = ModelFiles(request.organ, request.directory);
  std::vector<fs::path> read;
  for (const Case& files : request.cases)
    for (const std::string& file : {files.image, files.mask})
      std::ranges::copy(FilesReadFrom(file), std::back_inserter(read));
  if (const auto clash = FindOverwritten(read, written))
    VESK_THROW_FROM(kOrigin, "The model would overwrite " << clash->string() << ", which is a case's file");

  std::error_code error;
  if (fs::is_directory(request.directory, error))
  {
    for (const fs::path& file : written)
      RequireWritable(file);
    return;
  }
  fs::path existing = fs::absolute(request.directory);
  while (!fs::exists(existing, error) && existing.has_relative_path())
    existing = existing.parent_path();
  if (!fs::is_directory(existing, error))
    VESK_THROW_FROM(kOrigin, "Cannot make the directory " << request.directory << ": " << existing << " is a file");
  if (access(existing.c_str(), W_OK) != 0)
    VESK_THROW_FROM(kOrigin, "Cannot make the directory " << request.directory << ": "
                                                          << std::generic_category().message(errno));
}

void Train(const Request& request)
{
  RequireOutputApart(request);

  const std::size_t count = request.cases.size();
  ShapeModelTrainer trainer(TrainingSettings::For(request.organ));
  for (std::size_t i = 0; i < count; ++i)
    TryCase(trainer, request.cases[i], request.label,
            VESK_TEXT("Case " << i + 1 << " of " << count << ", " << request.cases[i].mask));

  const TrainedShapeModel model = trainer.Train();
  std::cout << "Learned " << model.shape.modes.size() << " shape modes from " << trainer.GetNumberOfCases() << " of "
            << count << " cases" << std::endl;
  for (const std::filesystem::path& path : model.Write(request.organ, request.directory))
    std::cout << "Wrote " << path.string() << std::endl;
}

} // namespace

int RunTrainCommand(const Arguments& arguments)
{
  return RunCommand([&] { Train(ParseRequest(arguments)); });
}

} // namespace vesk
