#include "platform/io/SurfaceFiles.h"

#include "platform/io/ClassicLocale.h"
#include "platform/io/FileErrors.h"

#include <itksys/SystemTools.hxx>
#include <vtkErrorCode.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkStringOutputWindow.h>
#include <vtkXMLPolyDataReader.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
#include <fstream>

namespace vesk
{
namespace
{

/// Collects VTK's errors and warnings while it lives. For most damaged files they are the only sign of trouble, and
/// some go to the output window alone, past every observer.
class VtkComplaints
{
public:
  VtkComplaints() { vtkOutputWindow::SetInstance(m_Window); }
  ~VtkComplaints() { vtkOutputWindow::SetInstance(m_Previous); }

  bool Any() const { return !m_Window->GetOutput().empty(); }

private:
  vtkSmartPointer<vtkOutputWindow> m_Previous = vtkOutputWindow::GetInstance();
  vtkNew<vtkStringOutputWindow> m_Window;
};

/// VTK's readers take point ids as they come.
bool RefersOnlyToItsPoints(vtkPolyData& polyData)
{
  return std::ranges::all_of(
    std::array{polyData.GetVerts(), polyData.GetLines(), polyData.GetPolys(), polyData.GetStrips()},
    [&](vtkCellArray* cells) {
      const double* ids = cells->GetConnectivityArray()->GetRange();
      return cells->GetNumberOfCells() == 0 ||
             (cells->IsValid() && ids[0] >= 0 && ids[1] < polyData.GetNumberOfPoints());
    });
}

template <class TReader>
vtkSmartPointer<vtkPolyData> CheckedOutputOf(TReader& reader)
{
  const VtkComplaints complaints;
  reader.Update();
  if (complaints.Any() || reader.GetErrorCode() != vtkErrorCode::NoError)
    throw std::runtime_error("it is damaged, or of another format");
  if (!RefersOnlyToItsPoints(*reader.GetOutput()))
    throw std::runtime_error("its cells refer to points that it does not hold");
  return reader.GetOutput();
}

template <class TReader>
vtkSmartPointer<vtkPolyData> ReadWith(const std::filesystem::path& path)
{
  const vtkNew<TReader> reader;
  reader->SetFileName(path.c_str());
  return CheckedOutputOf(*reader);
}

/// VTK itself reads only from a named file, or from a string that it copies twice.
class PolyDataStreamReader : public vtkXMLPolyDataReader
{
public:
  static PolyDataStreamReader* New() { VTK_STANDARD_NEW_BODY(PolyDataStreamReader); }

  void SetDocument(std::istream& document)
  {
    m_Document = &document;
    ReadFromInputStringOn();
  }

private:
  int OpenVTKString() override
  {
    m_Document->clear();
    Stream = &m_Document->seekg(0);
    return 1;
  }

  void CloseVTKString() override { Stream = nullptr; }

  std::istream* m_Document = nullptr;
};

/// VTK reads binary STL up to the end of the file, whatever number of triangles the header promises.
vtkSmartPointer<vtkPolyData> ReadStl(const std::filesystem::path& path)
{
  constexpr std::uintmax_t kBytesPerTriangle = 50;
  struct
  {
    char title[80];
    std::uint32_t triangles;
  } header{};
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(&header), sizeof header);

  // Text has no zero byte, while the count's highest byte is zero below 16 million triangles.
  const bool binary = header.triangles >> 24 == 0;
  if (binary && std::filesystem::file_size(path) < sizeof header + header.triangles * kBytesPerTriangle)
    throw std::runtime_error("it ends before its last triangle");
  return ReadWith<vtkSTLReader>(path);
}

template <class TWriter>
void WriteWith(vtkPolyData* polyData, const std::filesystem::path& path)
{
  const VtkComplaints complaints;
  const vtkNew<TWriter> writer;
  if constexpr (requires { writer->SetFileTypeToBinary(); })
    writer->SetFileTypeToBinary();
  writer->SetFileName(path.c_str());
  writer->SetInputData(polyData);
  if (!writer->Write() || complaints.Any() || writer->GetErrorCode() != vtkErrorCode::NoError)
    throw std::runtime_error("the disk is full, or this format cannot hold the surface");
}

struct SurfaceFormat
{
  std::string_view extension;
  vtkSmartPointer<vtkPolyData> (*read)(const std::filesystem::path&);
  void (*write)(vtkPolyData*, const std::filesystem::path&);
};

constexpr SurfaceFormat kFormats[] = {
  {".vtp", ReadWith<vtkXMLPolyDataReader>, WriteWith<vtkXMLPolyDataWriter>},
  {".vtk", ReadWith<vtkPolyDataReader>, WriteWith<vtkPolyDataWriter>},
  {".stl", ReadStl, WriteWith<vtkSTLWriter>},
  {".obj", ReadWith<vtkOBJReader>, WriteWith<vtkOBJWriter>},
};

const SurfaceFormat* FindFormat(const std::filesystem::path& path)
{
  const auto* found =
    std::ranges::find(kFormats, itksys::SystemTools::LowerCase(path.extension().string()), &SurfaceFormat::extension);
  return found == std::end(kFormats) ? nullptr : found;
}

const SurfaceFormat& FormatOf(const std::filesystem::path& path)
{
  if (!HasSurfaceExtension(path))
    throw std::runtime_error("it is of no known surface format");
  return *FindFormat(path);
}

vtkSmartPointer<vtkPolyData> OnlyFilledStep(const Surface& surface)
{
  std::vector<unsigned> filled;
  for (unsigned step = 0; step < surface.GetTimeSteps(); ++step)
    if (vtkPolyData* polyData = surface.GetVtkPolyData(step); polyData && polyData->GetNumberOfPoints() > 0)
      filled.push_back(step);
  if (filled.size() != 1)
    throw std::runtime_error(VESK_TEXT("the surface has polygons in " << filled.size() << " time steps, not in one"));
  return surface.GetWorldPolyData(filled.front());
}

} // namespace

bool HasSurfaceExtension(const std::filesystem::path& path)
{
  return FindFormat(path) != nullptr;
}

Surface::Pointer ReadSurfaceFile(const std::filesystem::path& path)
{
  return WhileReading(path, [&] {
    const ClassicLocale locale;
    const vtkSmartPointer<vtkPolyData> polyData = FormatOf(path).read(path);
    if (polyData->GetNumberOfPoints() == 0 || polyData->GetNumberOfCells() == 0)
      throw std::runtime_error("it holds no surface");

    const auto surface = Surface::New();
    surface->SetVtkPolyData(polyData);
    return surface;
  });
}

vtkSmartPointer<vtkPolyData> ParsePolyDataXml(std::streambuf& document)
{
  const ClassicLocale locale;
  ClassicStream<std::istream> stream(&document);
  const vtkNew<PolyDataStreamReader> reader;
  reader->SetDocument(stream);
  return CheckedOutputOf(*reader);
}

void WriteSurfaceFile(const Surface& surface, const std::filesystem::path& path)
{
  WhileWriting(path, [&](const std::filesystem::path& draft) {
    const ClassicLocale locale;
    FormatOf(path).write(OnlyFilledStep(surface), draft);
  });
}

} // namespace vesk
