#include "platform/io/SurfaceFiles.h"

#include "platform/io/ClassicLocale.h"
#include "platform/io/FileErrors.h"
#include "platform/io/LegacyPolyDataCheck.h"
#include "platform/io/PolyDataXmlReader.h"

#include <itksys/SystemTools.hxx>
#include <vtkDataArrayRange.h>
#include <vtkErrorCode.h>
#include <vtkFloatArray.h>
#include <vtkOBJReader.h>
#include <vtkOBJWriter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkSTLReader.h>
#include <vtkSTLWriter.h>
#include <vtkStringOutputWindow.h>
#include <vtkXMLPolyDataWriter.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <span>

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

/// VTK's bounds pass over what is not a number, so such a point would show only in a volume or a distance.
bool HasOnlyFinitePoints(vtkPolyData& polyData)
{
  const auto isFinite = [](double coordinate) { return std::isfinite(coordinate); };
  if (!polyData.GetPoints())
    return true;
  if (auto* floats = vtkFloatArray::SafeDownCast(polyData.GetPoints()->GetData()))
    return std::ranges::all_of(std::span(floats->GetPointer(0), floats->GetNumberOfValues()), isFinite);
  const auto coordinates = vtk::DataArrayValueRange(polyData.GetPoints()->GetData());
  return std::all_of(coordinates.begin(), coordinates.end(), isFinite);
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
  if (!HasOnlyFinitePoints(*reader.GetOutput()))
    throw std::runtime_error("one of its points is not finite");
  return reader.GetOutput();
}

template <class TReader>
vtkSmartPointer<vtkPolyData> ReadWith(const std::filesystem::path& path)
{
  const vtkNew<TReader> reader;
  reader->SetFileName(path.c_str());
  return CheckedOutputOf(*reader);
}

/// VTK's parser keeps the elements as a tree, and deletes it by recursion, so a file chooses the depth of the stack.
/// Its surfaces are a few elements deep. Raw appended data, where any byte may stand, comes after the last element.
bool IsNestedShallowly(std::istream& document)
{
  constexpr int kDeepestNesting = 64;
  int depth = 0;
  for (char next = 0; document.get(next);)
  {
    if (next != '<')
      continue;
    std::string tag;
    for (char quote = 0; document.get(next) && (quote || next != '>'); tag += next)
      if (next == '"' || next == '\'')
        quote = quote == next ? 0 : (quote ? quote : next);
    if (tag.starts_with("AppendedData"))
      break;
    if (tag.starts_with('/'))
      --depth;
    else if (!tag.starts_with('?') && !tag.starts_with('!') && !tag.ends_with('/') && ++depth > kDeepestNesting)
      return false;
  }
  return true;
}

vtkSmartPointer<vtkPolyData> ReadVtp(const std::filesystem::path& path)
{
  ClassicStream<std::ifstream> file(path, std::ios::binary);
  return ParsePolyDataXml(*file.rdbuf());
}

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

  // Text has no zero byte, while the count's highest byte is zero below 16 million triangles. VTK goes by the second
  // test alone, and makes room for as many as the count says.
  const bool binary = header.triangles >> 24 == 0 ||
                      itksys::SystemTools::DetectFileType(path.c_str()) == itksys::SystemTools::FileTypeBinary;
  if (binary && std::filesystem::file_size(path) < sizeof header + header.triangles * kBytesPerTriangle)
    throw std::runtime_error("it ends before its last triangle");
  return ReadWith<vtkSTLReader>(path);
}

vtkSmartPointer<vtkPolyData> ReadLegacyVtk(const std::filesystem::path& path)
{
  ClassicStream<std::ifstream> file(path, std::ios::binary);
  CheckLegacyPolyData(file);
  return ReadWith<vtkPolyDataReader>(path);
}

/// Whether a corner such as "7/2/-1" names a point, texture coordinate and normal among those counted so far.
bool IsKnownObjCorner(std::string_view corner, const std::array<long long, 3>& counts)
{
  for (const long long count : counts)
  {
    const std::string_view index = corner.substr(0, corner.find('/'));
    corner.remove_prefix(std::min(index.size() + 1, corner.size()));
    if (const auto number = ParseNumber<int>(index).value_or(0);
        !index.empty() && (number == 0 || number > count || number < -count))
      return false;
  }
  return true;
}

/// VTK reads a coordinate of "nan" as 0, and one beyond single precision as the largest float.
bool HasFiniteCoordinates(InputText& words)
{
  for (std::string word; words >> word && word != "\\";)
    if (const auto coordinate = ParseNumber<double>(word);
        !coordinate || !(std::abs(*coordinate) <= std::numeric_limits<float>::max()))
      return false;
  return true;
}

/// VTK looks up the points and normals of a face before anyone can check that there are such.
vtkSmartPointer<vtkPolyData> ReadObj(const std::filesystem::path& path)
{
  constexpr std::array<std::string_view, 3> kLists = {"v", "vt", "vn"};
  std::array<long long, 3> counts{};
  ClassicStream<std::ifstream> file(path);
  std::string keyword;
  bool isContinued = false;
  for (std::string line; std::getline(file, line); isContinued = Trim(line).ends_with('\\'))
  {
    InputText words(line.substr(0, line.find('#')));
    if (!isContinued && !(words >> keyword))
      continue;
    const auto list = std::ranges::find(kLists, keyword);
    if (list != kLists.end() && !isContinued)
      ++counts[list - kLists.begin()];
    if (list != kLists.end() && !HasFiniteCoordinates(words))
      throw std::runtime_error("one of its coordinates is not a finite number");
    for (std::string corner; keyword == "f" && words >> corner;)
      if (corner != "\\" && !IsKnownObjCorner(corner, counts))
        throw std::runtime_error("its cells refer to points that it does not hold");
  }
  return ReadWith<vtkOBJReader>(path);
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
  {".vtp", ReadVtp, WriteWith<vtkXMLPolyDataWriter>},
  {".vtk", ReadLegacyVtk, WriteWith<vtkPolyDataWriter>},
  {".stl", ReadStl, WriteWith<vtkSTLWriter>},
  {".obj", ReadObj, WriteWith<vtkOBJWriter>},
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
  if (!IsNestedShallowly(stream))
    throw std::runtime_error("its elements are nested too deeply for a surface");
  stream.clear();
  stream.seekg(0);
  const vtkNew<PolyDataXmlReader> reader;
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
