#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/io/SurfaceFiles.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <vtkAlgorithm.h>
#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCharArray.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkInformation.h>
#include <vtkInformationStringKey.h>
#include <vtkInformationStringVectorKey.h>
#include <vtkIntArray.h>
#include <vtkLongArray.h>
#include <vtkLongLongArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkShortArray.h>
#include <vtkSignedCharArray.h>
#include <vtkStringArray.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedIntArray.h>
#include <vtkUnsignedLongArray.h>
#include <vtkUnsignedLongLongArray.h>
#include <vtkUnsignedShortArray.h>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

template <class TArray>
void AddArray(vtkFieldData& data, const char* name, int components, vtkIdType tuples)
{
  const vtkNew<TArray> array;
  array->SetName(name);
  array->SetNumberOfComponents(components);
  array->SetNumberOfTuples(tuples);
  for (vtkIdType value = 0; value < array->GetNumberOfValues(); ++value)
    array->SetVariantValue(value, vtkVariant((value * 37 + components) % 101 - (array->GetDataTypeMin() < 0 ? 50 : 0)));
  data.AddArray(array);
}

/// Eight points of a box far from the origin, with a vertex, a polyline, two triangles, a quad and a strip, and every
/// kind of point and cell data that VTK's legacy writer keeps, in values of every type: texts whose lengths take one,
/// two and four bytes, components with names, a colour table, and colours.
vtkSmartPointer<vtkPolyData> EveryKindOfData()
{
  const auto box = vtkSmartPointer<vtkPolyData>::New();
  const vtkNew<vtkPoints> points;
  for (int corner = 0; corner < 8; ++corner)
    points->InsertNextPoint(-212.35 + 0.7 * (corner & 1), 81.5 + 0.7 * (corner >> 1 & 1), 1240 + 5.0 * (corner >> 2));
  box->SetPoints(points);
  const auto cells = [](std::initializer_list<std::initializer_list<vtkIdType>> lists) {
    const auto array = vtkSmartPointer<vtkCellArray>::New();
    for (const auto& ids : lists)
      array->InsertNextCell(ids);
    return array;
  };
  box->SetVerts(cells({{7}}));
  box->SetLines(cells({{0, 1, 3, 2}}));
  box->SetPolys(cells({{0, 1, 5}, {0, 5, 4}, {2, 3, 7, 6}}));
  box->SetStrips(cells({{0, 2, 4, 6}}));

  vtkPointData& pointData = *box->GetPointData();
  AddArray<vtkFloatArray>(pointData, "grey", 2, 8);
  const vtkNew<vtkLookupTable> colours;
  colours->SetNumberOfTableValues(5);
  colours->Build();
  pointData.GetArray("grey")->SetLookupTable(colours);
  AddArray<vtkFloatArray>(pointData, "normals", 3, 8);
  AddArray<vtkDoubleArray>(pointData, "texture", 2, 8);
  AddArray<vtkDoubleArray>(pointData, "flow", 3, 8);
  AddArray<vtkFloatArray>(pointData, "stress", 9, 8);
  AddArray<vtkIdTypeArray>(pointData, "ids", 1, 8);
  for (const auto& [name, attribute] : {std::pair{"grey", vtkDataSetAttributes::SCALARS},
                                        {"normals", vtkDataSetAttributes::NORMALS},
                                        {"texture", vtkDataSetAttributes::TCOORDS},
                                        {"flow", vtkDataSetAttributes::VECTORS},
                                        {"stress", vtkDataSetAttributes::TENSORS},
                                        {"ids", vtkDataSetAttributes::GLOBALIDS}})
    pointData.SetActiveAttribute(name, attribute);
  AddArray<vtkBitArray>(pointData, "bits", 3, 8);
  AddArray<vtkCharArray>(pointData, "chars", 1, 8);
  AddArray<vtkSignedCharArray>(pointData, "signed chars", 1, 8);
  AddArray<vtkShortArray>(pointData, "shorts", 2, 8);
  AddArray<vtkUnsignedShortArray>(pointData, "unsigned shorts", 1, 8);
  AddArray<vtkUnsignedIntArray>(pointData, "unsigned ints", 1, 8);
  AddArray<vtkLongArray>(pointData, "longs", 1, 8);
  AddArray<vtkUnsignedLongArray>(pointData, "unsigned longs", 1, 8);
  AddArray<vtkLongLongArray>(pointData, "long longs", 1, 8);
  AddArray<vtkUnsignedLongLongArray>(pointData, "unsigned long longs", 1, 8);
  vtkUnsignedLongLongArray::SafeDownCast(pointData.GetArray("unsigned long longs"))->SetValue(3, ~0ULL);
  AddArray<vtkDoubleArray>(pointData, "position", 3, 8);
  pointData.GetArray("position")->SetComponentName(0, "left");
  pointData.GetArray("position")->SetComponentName(2, "head");
  // Keys of information, as a unit, a range that has been asked for, and a list of texts, which takes a line for each.
  vtkInformation& keys = *pointData.GetArray("position")->GetInformation();
  keys.Set(vtkDataArray::UNITS_LABEL(), "mm");
  pointData.GetArray("position")->GetRange(-1);
  keys.Append(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPolyData");
  keys.Append(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtk Image Data");

  vtkCellData& cellData = *box->GetCellData();
  AddArray<vtkUnsignedCharArray>(cellData, "tint", 4, 6);
  cellData.SetActiveScalars("tint");
  AddArray<vtkIntArray>(cellData, "labels", 2, 6);
  const vtkNew<vtkStringArray> notes;
  notes->SetName("notes");
  for (const std::size_t length : {0, 5, 63, 64, 16383, 16384})
    notes->InsertNextValue(std::string(length, 'a' + length % 26) + (length == 5 ? " % \n" : ""));
  cellData.AddArray(notes);

  AddArray<vtkDoubleArray>(*box->GetFieldData(), "volume", 1, 1);
  AddArray<vtkIntArray>(*box->GetFieldData(), "stamp", 3, 2);
  return box;
}

void ExpectSameArrays(vtkFieldData& read, vtkFieldData& expected)
{
  ASSERT_EQ(read.GetNumberOfArrays(), expected.GetNumberOfArrays());
  for (int index = 0; index < expected.GetNumberOfArrays(); ++index)
  {
    vtkAbstractArray& want = *expected.GetAbstractArray(index);
    SCOPED_TRACE(want.GetName());
    vtkAbstractArray* const got = read.GetAbstractArray(want.GetName());
    ASSERT_TRUE(got);
    ASSERT_EQ(got->GetDataType(), want.GetDataType());
    ASSERT_EQ(got->GetNumberOfComponents(), want.GetNumberOfComponents());
    ASSERT_EQ(got->GetNumberOfValues(), want.GetNumberOfValues());
    for (vtkIdType value = 0; value < want.GetNumberOfValues(); ++value)
      EXPECT_EQ(got->GetVariantValue(value).ToString(), want.GetVariantValue(value).ToString()) << value;
    for (int component = 0; component < want.GetNumberOfComponents(); ++component)
      EXPECT_STREQ(got->GetComponentName(component), want.GetComponentName(component));
  }
}

TEST(LegacySurfaceFiles, EveryKindOfDataThatVtksWriterKeepsIsReadAsVtksReaderReadsIt)
{
  const TemporaryDirectory folder;
  const vtkSmartPointer<vtkPolyData> written = EveryKindOfData();
  for (const int version : {42, 51})
    for (const int type : {VTK_ASCII, VTK_BINARY})
    {
      const std::filesystem::path path =
        folder / VESK_TEXT(version << (type == VTK_ASCII ? "-ascii" : "-binary") << ".vtk");
      SCOPED_TRACE(path.filename().string());
      const vtkNew<vtkPolyDataWriter> writer;
      writer->SetInputData(written);
      writer->SetFileVersion(version);
      writer->SetFileType(type);
      writer->SetWriteArrayMetaData(true);
      writer->SetFileName(path.c_str());
      ASSERT_TRUE(writer->Write());
      const std::string bytes = ReadFile(path);
      for (const char* section :
           {"VERTICES", "LINES", "POLYGONS", "TRIANGLE_STRIPS", "SCALARS grey float 2", "LOOKUP_TABLE lookup_table 5",
            "COLOR_SCALARS", "NORMALS", "TEXTURE_COORDINATES", "VECTORS", "TENSORS", "GLOBAL_IDS", "bit", "string",
            "COMPONENT_NAMES", "INFORMATION 3", "DATA 2\nvtkPolyData\n"})
        EXPECT_THAT(bytes, HasSubstr(section));

      const vtkNew<vtkPolyDataReader> reader;
      reader->SetFileName(path.c_str());
      reader->Update();
      vtkPolyData& expected = *reader->GetOutput();
      Surface::Pointer read;
      ASSERT_NO_THROW(read = ReadSurfaceFile(path));
      vtkPolyData& surface = *read->GetVtkPolyData();

      ASSERT_EQ(surface.GetNumberOfPoints(), 8);
      EXPECT_EQ(surface.GetNumberOfCells(), 6);
      for (vtkIdType cell = 0; cell < 6; ++cell)
      {
        const vtkNew<vtkIdList> ids, wanted;
        surface.GetCellPoints(cell, ids);
        written->GetCellPoints(cell, wanted);
        EXPECT_EQ(std::vector(ids->begin(), ids->end()), std::vector(wanted->begin(), wanted->end())) << cell;
      }
      for (vtkIdType point = 0; point < 8; ++point)
        for (int axis = 0; axis < 3; ++axis)
          EXPECT_NEAR(surface.GetPoint(point)[axis], written->GetPoint(point)[axis], 1e-3);
      ExpectSameArrays(*surface.GetPointData(), *expected.GetPointData());
      ExpectSameArrays(*surface.GetCellData(), *expected.GetCellData());
      ExpectSameArrays(*surface.GetFieldData(), *expected.GetFieldData());
      EXPECT_EQ(surface.GetPointData()->GetNumberOfArrays(), written->GetPointData()->GetNumberOfArrays());
      EXPECT_EQ(surface.GetCellData()->GetNumberOfArrays(), written->GetCellData()->GetNumberOfArrays());
      EXPECT_EQ(surface.GetFieldData()->GetNumberOfArrays(), written->GetFieldData()->GetNumberOfArrays());
    }
}

/// The values of a section, as a file keeps them after the line that announces them.
template <class T>
std::string Values(std::initializer_list<T> values, bool binary)
{
  std::string text;
  for (const T value : values)
    text += binary ? BytesOf(value, std::endian::big) : FormatNumber(value) + ' ';
  return text + '\n';
}

/// A square of 0.7 mm, far from the origin, in two triangles; `cells` replaces them.
std::string Square(bool binary, int version, const std::string& cells = {}, const std::string& rest = {})
{
  const std::string header =
    VESK_TEXT("# vtk DataFile Version " << version / 10 << '.' << version % 10 << "\nsquare\n"
                                        << (binary ? "BINARY" : "ASCII") << "\nDATASET POLYDATA\nPOINTS 4 float\n");
  const std::string points =
    Values<float>({-212.5f, 81.5f, 1240, -211.8f, 81.5f, 1240, -211.8f, 82.2f, 1240, -212.5f, 82.2f, 1240}, binary);
  const std::string triangles = version < 50
                                  ? "POLYGONS 2 8\n" + Values<std::int32_t>({3, 0, 1, 2, 3, 0, 2, 3}, binary)
                                  : "POLYGONS 3 6\nOFFSETS vtktypeint64\n" + Values<std::int64_t>({0, 3, 6}, binary) +
                                      "CONNECTIVITY vtktypeint64\n" + Values<std::int64_t>({0, 1, 2, 0, 2, 3}, binary);
  return header + points + (cells.empty() ? triangles : cells) + rest;
}

TEST(LegacySurfaceFiles, ADamagedCellListOrDataThatCountOtherPointsOrCellsAreRefusedNamingTheFault)
{
  const TemporaryDirectory folder;
  for (const bool binary : {false, true})
    for (const int version : {42, 51})
    {
      WriteFile(folder / "sound.vtk", Square(binary, version));
      const Surface::Pointer sound = ReadSurfaceFile(folder / "sound.vtk");
      EXPECT_EQ(sound->GetVtkPolyData()->GetNumberOfPolys(), 2);
      EXPECT_FLOAT_EQ(sound->GetVtkPolyData()->GetPoint(2)[1], 82.2f);
    }

  struct Case
  {
    int version;
    std::string cells, rest, fault;
  };
  const auto counted = [](const char* header, std::initializer_list<std::int32_t> values, bool binary) {
    return header + Values(values, binary);
  };
  const auto offsets = [](std::initializer_list<std::int64_t> starts, std::initializer_list<std::int64_t> ids,
                          bool binary, const char* type = "vtktypeint64") {
    return VESK_TEXT("POLYGONS " << starts.size() << ' ' << ids.size() << "\nOFFSETS " << type << '\n') +
           Values(starts, binary) + "CONNECTIVITY vtktypeint64\n" + Values(ids, binary);
  };
  const std::string scalars = "POINT_DATA 4\nSCALARS grey float 0\nLOOKUP_TABLE default\n";
  for (const bool binary : {false, true})
  {
    const std::string grey = Values<float>({1, 2, 3, 4}, binary);
    const Case cases[] = {
      {42, counted("POLYGONS 2 8\n", {3, 0, 1, 2, 5, 0, 2, 3}, binary), "", "the last cell of its POLYGONS runs past"},
      {42, counted("POLYGONS 2 8\n", {3, 0, 1, 2, -1, 0, 2, 3}, binary), "", "a cell of its POLYGONS has -1 points"},
      {42, counted("POLYGONS 2 8\n", {3, 0, 1, 2, 3, 0, 2, 9}, binary), "",
       "its POLYGONS name the point 9, but it holds 4 points"},
      {42, counted("LINES 1 3\n", {2, 0, -2}, binary), "", "its LINES name the point -2"},
      {42, counted("POLYGONS 3 8\n", {3, 0, 1, 2, 3, 0, 2, 3}, binary), "",
       "its POLYGONS hold 2 cells, not the 3 that they state"},
      {42, counted("TRIANGLE_STRIPS 1 2000000000\n", {4, 0, 1, 3, 2}, binary), "", "announces more"},
      {42, counted("VERTICES -1 2\n", {1, 0}, binary), "", "its number of VERTICES is -1, which is no count"},
      {51, offsets({1, 3, 6}, {0, 1, 2, 0, 2, 3}, binary), "", "the offsets of its POLYGONS do not rise from 0"},
      {51, offsets({0, 4, 3}, {0, 1, 2, 0, 2, 3}, binary), "", "do not rise from 0 to their 6 ids"},
      {51, offsets({0, 3, 5}, {0, 1, 2, 0, 2, 3}, binary), "", "do not rise from 0 to their 6 ids"},
      {51, offsets({0, 3, 6}, {0, 1, 2, 0, 2, 4}, binary), "", "its POLYGONS name the point 4, but it holds 4 points"},
      {51, offsets({0, 3, 6}, {0, 1, 2, 0, 2, 3}, binary, "float"), "", "are of type float, not of whole numbers"},
      {42, "", "POINT_DATA 5\n", "its POINT_DATA counts 5 points, but it holds 4"},
      {51, "", "CELL_DATA 3\n", "its CELL_DATA counts 3 cells, but it holds 2"},
      {42, "", "POINT_DATA 4\nFIELD FieldData 1\ngrey 1 2 float\n" + Values<float>({1, 2}, binary),
       "its array grey has 2 tuples, but its POINT_DATA counts 4"},
      {51, "", scalars + grey, "its SCALARS grey has no components"},
      {42, "", "POINT_DATA 4\nNORMALS n float\n" + grey, "announces more"},
      {42, "", "POINT_DATA 4\nSCALARS grey flaot\nLOOKUP_TABLE default\n" + grey, "of the unknown type flaot"},
      {42, "", "POINT_DATA 4\nGREY grey float\n" + grey, "its POINT_DATA hold GREY, which is no kind of point"},
      // VTK's reader would read on past the metadata, up to a line that it takes for empty.
      {42, "", "POINT_DATA 4\nFIELD FieldData 1\ngrey 1 4 float\n" + grey + "METADATA\nCOMPONENT_NAMES\nx\ny\n\n",
       "the metadata of one of its arrays are damaged"},
    };
    for (const auto& [version, cells, rest, fault] : cases)
    {
      SCOPED_TRACE(Square(binary, version, cells, rest));
      WriteFile(folder / "a.vtk", Square(binary, version, cells, rest));
      EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.vtk"); }, ThrowsError(fault));
    }
  }

  // VTK takes the ids of a version without a dot as counted ones.
  std::string noVersion = Square(true, 51);
  WriteFile(folder / "a.vtk", noVersion.replace(noVersion.find("5.1"), 3, "16777216"));
  EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.vtk"); }, ThrowsError("its header names no version"));
  WriteFile(folder / "a.vtk", Square(false, 42, "POLYGONS 1 4\n3 0 1 x\n"));
  EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.vtk"); }, ThrowsError("its POLYGONS hold x, which is no whole number"));
}

/// Point data of the square: a field array of two components, with what follows its values.
std::string PairsThen(const std::string& after)
{
  return "POINT_DATA 4\nFIELD FieldData 1\npair 2 4 float\n1 2 3 4 5 6 7 8" + after;
}

TEST(LegacySurfaceFiles, MetadataThatVtksReaderTakesIsReadAsItReadsItAndAnyOtherIsRefusedBeforeIt)
{
  const TemporaryDirectory folder;
  const std::string names = "METADATA\nCOMPONENT_NAMES\nleft\nright\n";
  const std::string normals = "NORMALS up float\n0 0 1 0 0 1 0 0 1 0 0 1\n";
  const auto crlf = [](std::string text) {
    for (std::size_t end = text.find('\n'); end != text.npos; end = text.find('\n', end + 2))
      text.insert(end, "\r");
    return text;
  };
  struct Layout
  {
    const char* what;
    std::string file;
    int pointArrays;
  };
  const Layout sound[] = {
    {"the file ends after the names", Square(false, 42, {}, PairsThen("\n" + names)), 1},
    {"the file ends without a newline", Square(false, 51, {}, PairsThen("\n" + names.substr(0, names.size() - 1))), 1},
    {"blank lines before the metadata, and words in small letters",
     Square(false, 42, {}, PairsThen("\n\n  \nmetadata\ncomponent_names\nleft\nright\n\n" + normals)), 2},
    {"CRLF line ends", crlf(Square(false, 51, {}, PairsThen("\n" + names + "\n" + normals))), 2},
    {"metadata of the points and of the cells' ids",
     Square(false, 51).replace(Square(false, 51).find("POLYGONS"), 0,
                               "METADATA\nINFORMATION 1\nNAME L2_NORM_RANGE LOCATION vtkDataArray\nDATA 2 1 2\n\n") +
       "METADATA\nINFORMATION 1\nNAME UNITS_LABEL LOCATION vtkDataArray\nDATA mm\n",
     0},
  };
  for (const auto& [what, file, pointArrays] : sound)
  {
    SCOPED_TRACE(what);
    WriteFile(folder / "a.vtk", file);
    Surface::Pointer read;
    ASSERT_NO_THROW(read = ReadSurfaceFile(folder / "a.vtk"));
    const vtkNew<vtkPolyDataReader> reader;
    reader->SetFileName((folder / "a.vtk").c_str());
    reader->Update();
    vtkPointData& pointData = *read->GetVtkPolyData()->GetPointData();
    ASSERT_EQ(pointData.GetNumberOfArrays(), pointArrays);
    ExpectSameArrays(pointData, *reader->GetOutput()->GetPointData());
    if (pointArrays > 0)
    {
      EXPECT_STREQ(pointData.GetAbstractArray("pair")->GetComponentName(1), "right");
    }
  }

  // VTK's reader takes METADATA only at the head of a line, and reads a line for each text of a list of texts, an
  // empty one too. Where the walk read either otherwise, VTK would go on to make room for 2 x 10^9 values unchecked.
  const std::string room = "FIELD more 1\nbig 9 2000000000 double\n";
  const std::pair<std::string, const char*> damaged[] = {
    {"POINT_DATA 4\nFIELD FieldData 2\npair 2 4 float\n1 2 3 4 5 6 7 8 METADATA 9 2000000000 double\n"
     "COMPONENT_NAMES\nleft\n\nnext 1 4 float\n1 2 3 4\n",
     "it announces more points, cells or values than it holds"},
    {PairsThen("\nMETADATA\nINFORMATION 1\nNAME INPUT_REQUIRED_DATA_TYPE LOCATION vtkAlgorithm\nDATA 1\n\n"
               "FIELD notes 1\nnote 1 4 string\na\n\n" +
               room),
     "the metadata of one of its arrays are damaged"},
    {PairsThen("\nMETADATA\nINFORMATION 1\nNAME NO_SUCH_KEY LOCATION vtkDataArray\nDATA 1\n\n"),
     "the metadata of one of its arrays are damaged"},
    {"POINT_DATA 4\nSCALARS grey float 1\nLOOKUP_TABLE grey\n1 2 3 4\nLOOKUP_TABLE grey 1\n0 0 0 1\n" + names + "\n",
     "its POINT_DATA hold METADATA, which is no kind of point or cell data"},
  };
  for (const auto& [rest, fault] : damaged)
  {
    SCOPED_TRACE(rest);
    WriteFile(folder / "a.vtk", Square(false, 42, {}, rest));
    EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.vtk"); }, ThrowsError(fault));
  }
}

} // namespace
} // namespace vesk::test
