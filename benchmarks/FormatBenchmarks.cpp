#include "benchmarks/Comparison.h"
#include "formats/surface/URIFileReader.h"
#include "platform/common/Files.h"
#include "platform/common/Settings.h"

#include <vtkSphereSource.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>

namespace vesk::bench
{
namespace
{

void ReadWithOurs(const std::string& fileName)
{
  const auto reader = URIFileReader::New();
  reader->SetFileName(fileName);
  reader->Update();
}

void ReadWithVtk(const std::string& fileName)
{
  const vtkNew<vtkXMLPolyDataReader> reader;
  reader->SetFileName(fileName.c_str());
  reader->Update();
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
  return {.ours = [=] { ReadWithOurs(*directory / "sphere.uri"); },
          .peer = [=] { ReadWithVtk(*directory / "sphere.vtp"); }};
}

const Comparison kScrambledSurface("scrambled-surface", /*target=*/1.5, ScrambledSurface);

} // namespace
} // namespace vesk::bench
