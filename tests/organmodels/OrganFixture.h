#pragma once

#include "organs/Organs.h"
#include "phantoms/Painting.h"
#include "platform/interaction/ToolManager.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

namespace vesk
{
class Image;
}

namespace vesk::test
{

/// A small scan with a bright, lopsided blob that is as large as the organ's model starts out.
struct BlobPhantom
{
  /// The blob lies a little beside the default placement, and a further `shift` millimetres away. No model has been
  /// trained on it.
  explicit BlobPhantom(const Organ& organ, const Vector3D& shift = MakeVector(0, 0, 0));

  itk::SmartPointer<Image> scan;
  phantoms::MaskImage::Pointer truth;
};

/// Writes a model of such blobs under the organ's file names. Each is trained once in a process.
void WriteBlobModel(const Organ& organ, const std::filesystem::path& directory);

/// Of one time step of a result.
double DiceOf(const Image* result, const phantoms::MaskImage& truth, unsigned timeStep = 0);

/// A workbench without a window: an empty option directory, a data storage, and a manager with the organ tools.
class OrganFixture : public testing::Test
{
protected:
  OrganFixture();
  ~OrganFixture() override;

  /// Adds the scan to the storage, and makes it the reference.
  DataNode* Open(Image* scan);

  /// The name of every node, in the order in which they were added.
  std::vector<std::string> NodeNames() const;

  template <class TTool>
  TTool* GetTool() const
  {
    return static_cast<TTool*>(manager->GetToolById(manager->GetToolIdByToolType<TTool>()));
  }

  template <class TTool>
  TTool* Activate()
  {
    manager->ActivateTool(manager->GetToolIdByToolType<TTool>());
    return GetTool<TTool>();
  }

  const TemporaryDirectory options;
  const ScopedVariable optionVariable{"VANTOR_OPTION_DIR", options.Path()};
  const LogCapture log;
  const StreamCapture output{std::cout};
  const DataStorage::Pointer storage = DataStorage::New();
  const ToolManager::Pointer manager = ToolManager::New(storage);

  /// What the progress bar has shown, as steps done and all steps.
  std::vector<std::pair<unsigned, unsigned>> progress;
};

} // namespace vesk::test
