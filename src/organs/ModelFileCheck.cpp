#include "organs/ModelFileCheck.h"

#include "platform/common/Error.h"
#include "shapemodel/ModelFiles.h"
#include "shapemodel/StatisticalShapeModel3D.h"

namespace vesk
{

std::vector<std::string> RequiredModelFiles(const OrganModel& model)
{
  return {model.shapeFile, model.appearanceFile};
}

std::vector<std::string> OptionalModelFiles(const OrganModel& model)
{
  if (!model.shapeFileAlias)
    return {};
  return {model.shapeFileAlias};
}

void CheckModelFiles(const OrganModel& model, const std::filesystem::path& directory)
{
  const auto check = [&](const char* kind, const char* name, const auto& load) {
    try
    {
      load(directory / name);
    }
    catch (const std::exception& error)
    {
      VESK_THROW_FROM("CheckModelFiles",
                      "The " << kind << " file \"" << name << "\" cannot be loaded: " << MessageOf(error));
    }
  };

  // As the model's loaders do, which only log the reason.
  const auto sameTraining = [](TrainingStamp stamp, TrainingStamp ofShape) {
    if (stamp != ofShape)
      VESK_THROW_FROM("CheckModelFiles", "it comes from another training than the shape file");
  };

  const auto statistical = itk::StatisticalShapeModel3D::New();
  TrainingStamp ofShape = 0, stamp = 0;
  check("shape", model.shapeFile, [&](const auto& path) { statistical->SetShapeData(ReadShapeFile(path, &ofShape)); });
  check("appearance", model.appearanceFile, [&](const auto& path) {
    statistical->SetAppearanceData(ReadAppearanceFile(path, &stamp));
    sameTraining(stamp, ofShape);
  });
  if (model.shapeFileAlias && std::filesystem::exists(directory / model.shapeFileAlias))
    check("shape", model.shapeFileAlias, [&](const auto& path) {
      ReadShapeFile(path, &stamp);
      sameTraining(stamp, ofShape);
    });
}

} // namespace vesk
