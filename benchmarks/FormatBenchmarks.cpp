#include "benchmarks/Comparison.h"
#include "formats/surface/URIFileReader.h"
#include "platform/common/Files.h"
#include "platform/common/Settings.h"

#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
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
void ExpectSameSurface(vtkPolyData& ours, vtkPolyData& peer)
{
  const auto points = [](vtkPolyData& surface) {
    const auto* data = static_cast<const float*>(surface.GetPoints()->GetVoidPointer(0));
    return std::span(data, 3 * static_cast<std::size_t>(surface.GetNumberOfPoints()));
  };
  ExpectSame<float>("scrambled-surface", points(ours), points(peer));
  const vtkIdType cells[] = {ours.GetNumberOfPolys(), peer.GetNumberOfPolys()};
  ExpectSame<vtkIdType>("scrambled-surface", std::span(cells, 1), std::span(cells + 1, 1));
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
          .check = [=] { ExpectSameSurface(**ours, **peer); }};
}

const Comparison kScrambledSurface("scrambled-surface", /*target=*/1.5, ScrambledSurface);

} // namespace
} // namespace vesk::bench
