#include "benchmarks/Comparison.h"
#include "formats/scene/MorvaneSceneFileReader.h"
#include "formats/surface/URIFileReader.h"
#include "platform/common/Files.h"
#include "platform/common/Settings.h"
#include "platform/io/SurfaceFiles.h"

#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
#include <map>
#include <memory>

namespace vesk::bench
{
namespace
{

vtkSmartPointer<vtkPolyData> ReadWithOurs(const std::string& fileName)
{
  const auto reader = URIFileReader::New();
  reader->SetFileName(fileName);
  reader->Update();
  return reader->GetOutput()->GetVtkPolyData();
}

vtkSmartPointer<vtkPolyData> ReadWithVtk(const std::string& fileName)
{
  const vtkNew<vtkXMLPolyDataReader> reader;
  reader->SetFileName(fileName.c_str());
  reader->Update();
  return reader->GetOutput();
}

/// The same points, and the same number of triangles.
void ExpectSameSurface(const std::string& name, vtkPolyData& ours, vtkPolyData& peer)
{
  const auto points = [](vtkPolyData& surface) {
    const auto* data = static_cast<const float*>(surface.GetPoints()->GetVoidPointer(0));
    return std::span(data, 3 * static_cast<std::size_t>(surface.GetNumberOfPoints()));
  };
  ExpectSame<float>(name, points(ours), points(peer));
  const vtkIdType cells[] = {ours.GetNumberOfPolys(), peer.GetNumberOfPolys()};
  ExpectSame<vtkIdType>(name, std::span(cells, 1), std::span(cells + 1, 1));
}

/// About 50 MB, in the encoding that VTK writes by default.
std::string LargeSurfaceDocument()
{
  constexpr int kResolution = 1280;
  const vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(kResolution);
  sphere->SetPhiResolution(kResolution);
  const vtkNew<vtkXMLPolyDataWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->WriteToOutputStringOn();
  writer->Write();
  return writer->GetOutputString();
}

Contestants ScrambledSurface()
{
  const auto directory = std::make_shared<TemporaryDirectory>();
  std::string document = LargeSurfaceDocument();
  WriteFile(*directory / "sphere.vtp", document);
  std::ranges::for_each(document, [key = settings::SurfaceKey()](char& byte) { byte ^= key; });
  WriteFile(*directory / "sphere.uri", document);
  const auto ours = std::make_shared<vtkSmartPointer<vtkPolyData>>();
  const auto peer = std::make_shared<vtkSmartPointer<vtkPolyData>>();
  return {.ours = [=] { *ours = ReadWithOurs(*directory / "sphere.uri"); },
          .peer = [=] { *peer = ReadWithVtk(*directory / "sphere.vtp"); },
          .check = [=] { ExpectSameSurface("scrambled-surface", **ours, **peer); }};
}

const Comparison kScrambledSurface("scrambled-surface", /*target=*/1.5, ScrambledSurface);

// Ours walks the whole file for the counts and ids that VTK's reader trusts before VTK reads it; the peer is VTK's
// reader alone, on a sphere of two million triangles with normals, in ASCII with offsets and ids.
Contestants LegacySurface()
{
  constexpr int kResolution = 1000;
  const auto directory = std::make_shared<TemporaryDirectory>();
  const vtkNew<vtkSphereSource> sphere;
  sphere->SetThetaResolution(kResolution);
  sphere->SetPhiResolution(kResolution);
  const vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->SetFileName((*directory / "sphere.vtk").c_str());
  writer->Write();
  const auto ours = std::make_shared<vtkSmartPointer<vtkPolyData>>();
  const auto peer = std::make_shared<vtkSmartPointer<vtkPolyData>>();
  return {.ours = [=] { *ours = ReadSurfaceFile(*directory / "sphere.vtk")->GetVtkPolyData(); },
          .peer =
            [=] {
              const vtkNew<vtkPolyDataReader> reader;
              reader->SetFileName((*directory / "sphere.vtk").c_str());
              reader->Update();
              *peer = reader->GetOutput();
            },
          .check = [=] { ExpectSameSurface("legacy-surface", **ours, **peer); }};
}

const Comparison kLegacySurface("legacy-surface", /*target=*/1.5, LegacySurface);

/// A chain of objects without data, each the child of the one before, listed children first or parents first.
std::string ChainScene(int objects, bool childrenFirst)
{
  std::string text;
  for (int k = 0; k < objects; ++k)
  {
    const int i = childrenFirst ? objects - 1 - k : k;
    text += "<SceneObject DependenyUID='o" + std::to_string(i) + "'>";
    if (i > 0)
      text += "<Source UID='o" + std::to_string(i - 1) + "'/>";
    text += "</SceneObject>";
  }
  return text;
}

/// For each node in the order of adding, the place of its parent in that order, or -1.
std::vector<long> ParentsOfLoaded(const std::filesystem::path& scene)
{
  const auto storage = DataStorage::New();
  const auto reader = MorvaneSceneFileReader::New();
  reader->SetFileName(scene.string());
  reader->SetDataStorage(storage);
  reader->Update();

  const DataStorage::Nodes nodes = storage->GetAll();
  std::map<const DataNode*, long> placeOf;
  std::vector<long> parents;
  for (const DataNode::Pointer& node : nodes)
  {
    const DataStorage::Nodes sources = storage->GetSources(node);
    parents.push_back(sources.empty() ? -1 : placeOf.at(sources.front()));
    placeOf[node] = std::ssize(parents) - 1;
  }
  return parents;
}

// The peer is the same reader on the same scene listed parents first, which needs no second walk over the objects
// that wait: ours should not care in which order the file lists them.
Contestants ChildrenFirstScene()
{
  constexpr int kObjects = 20'000;
  const auto directory = std::make_shared<TemporaryDirectory>();
  WriteFile(*directory / "children.mvs", ChainScene(kObjects, true));
  WriteFile(*directory / "parents.mvs", ChainScene(kObjects, false));
  const auto ours = std::make_shared<std::vector<long>>();
  const auto peer = std::make_shared<std::vector<long>>();
  return {.ours = [=] { *ours = ParentsOfLoaded(*directory / "children.mvs"); },
          .peer = [=] { *peer = ParentsOfLoaded(*directory / "parents.mvs"); },
          .check = [=] { ExpectSame<long>("scene-children-first", *ours, *peer); }};
}

const Comparison kChildrenFirstScene("scene-children-first", /*target=*/1.5, ChildrenFirstScene);

} // namespace
} // namespace vesk::bench
