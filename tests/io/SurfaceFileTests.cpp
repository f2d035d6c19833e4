#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/io/SurfaceFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <vtkCellData.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>
#include <vtkStripper.h>
#include <vtkXMLPolyDataWriter.h>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

/// A ball far from the origin with normals, grey values and their colour table on its points, a pair of labels on its
/// cells and a value in its field data: all that the checks before VTK's readers look at.
vtkSmartPointer<vtkPolyData> LabelledBall()
{
  const vtkNew<vtkSphereSource> ball;
  ball->SetCenter(-120, 40, 300);
  ball->SetRadius(14);
  ball->SetThetaResolution(17);
  ball->SetPhiResolution(9);
  const vtkNew<vtkPolyDataNormals> normals;
  normals->SetInputConnection(ball->GetOutputPort());
  normals->Update();
  const vtkSmartPointer<vtkPolyData> surface = normals->GetOutput();

  const vtkNew<vtkFloatArray> grey;
  grey->SetName("grey");
  for (vtkIdType point = 0; point < surface->GetNumberOfPoints(); ++point)
    grey->InsertNextValue(static_cast<float>(point) / 2);
  const vtkNew<vtkLookupTable> colours;
  colours->Build();
  grey->SetLookupTable(colours);
  surface->GetPointData()->SetScalars(grey);
  const vtkNew<vtkIntArray> labels;
  labels->SetName("labels");
  labels->SetNumberOfComponents(2);
  for (vtkIdType cell = 0; cell < surface->GetNumberOfCells(); ++cell)
    labels->InsertNextTuple2(static_cast<double>(cell), -static_cast<double>(cell));
  surface->GetCellData()->AddArray(labels);
  const vtkNew<vtkFloatArray> note;
  note->SetName("note");
  note->InsertNextValue(3.5f);
  surface->GetFieldData()->AddArray(note);
  return surface;
}

TEST(SurfaceFiles, EverySoundFileThatVtksWritersMakeIsReadWithAllItsPointsCellsAndArrays)
{
  const TemporaryDirectory folder;
  const vtkSmartPointer<vtkPolyData> triangles = LabelledBall();
  const vtkNew<vtkStripper> stripper;
  stripper->SetInputData(triangles);
  stripper->Update();

  for (vtkPolyData* written : {triangles.Get(), stripper->GetOutput()})
  {
    std::vector<std::string> names;
    for (const int version : {42, 51})
      for (const int type : {VTK_ASCII, VTK_BINARY})
      {
        names.push_back(VESK_TEXT("legacy" << version << (type == VTK_ASCII ? "-ascii" : "-binary") << ".vtk"));
        const vtkNew<vtkPolyDataWriter> writer;
        writer->SetInputData(written);
        writer->SetFileVersion(version);
        writer->SetFileType(type);
        writer->SetWriteArrayMetaData(true);
        writer->SetFileName((folder / names.back()).c_str());
        ASSERT_TRUE(writer->Write());
      }
    for (const int mode : {vtkXMLWriter::Ascii, vtkXMLWriter::Binary, vtkXMLWriter::Appended})
      for (const bool compressed : {false, true})
      {
        names.push_back(VESK_TEXT("xml" << mode << (compressed ? "-zlib" : "") << ".vtp"));
        const vtkNew<vtkXMLPolyDataWriter> writer;
        writer->SetInputData(written);
        writer->SetDataMode(mode);
        writer->SetCompressorType(compressed ? vtkXMLWriter::ZLIB : vtkXMLWriter::NONE);
        writer->SetEncodeAppendedData(compressed); // raw appended data, where any byte may stand, when not
        writer->SetFileName((folder / names.back()).c_str());
        ASSERT_TRUE(writer->Write());
      }

    for (const std::string& name : names)
    {
      SCOPED_TRACE(VESK_TEXT(name << " of " << written->GetNumberOfCells() << " cells"));
      Surface::Pointer read;
      ASSERT_NO_THROW(read = ReadSurfaceFile(folder / name));
      vtkPolyData* const surface = read->GetVtkPolyData();
      ASSERT_EQ(surface->GetNumberOfPoints(), written->GetNumberOfPoints());
      EXPECT_EQ(surface->GetNumberOfStrips(), written->GetNumberOfStrips());
      EXPECT_EQ(surface->GetNumberOfPolys(), written->GetNumberOfPolys());
      // VTK's legacy writer keeps six digits in ASCII.
      EXPECT_NEAR(surface->GetPoint(7)[2], written->GetPoint(7)[2], 1e-3);
      ASSERT_TRUE(surface->GetPointData()->GetArray("grey") && surface->GetPointData()->GetNormals());
      EXPECT_EQ(surface->GetPointData()->GetArray("grey")->GetTuple1(9), 4.5);
      ASSERT_TRUE(surface->GetFieldData()->GetArray("note"));
      EXPECT_EQ(surface->GetFieldData()->GetArray("note")->GetTuple1(0), 3.5);
      // The stripper leaves the cell data behind.
      if (written->GetCellData()->GetArray("labels"))
      {
        ASSERT_TRUE(surface->GetCellData()->GetArray("labels"));
        EXPECT_EQ(surface->GetCellData()->GetArray("labels")->GetComponent(written->GetNumberOfCells() - 1, 1),
                  1 - written->GetNumberOfCells());
      }
    }
  }
}

TEST(SurfaceFiles, AnObjCoordinateThatIsNoFiniteSingleIsRefusedInsteadOfReadAs0OrTheLargestFloat)
{
  const TemporaryDirectory folder;
  const auto triangle = [](const char* x) {
    return VESK_TEXT("v " << x << " 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n");
  };
  WriteFile(folder / "sound.obj", triangle("-2.5e-1"));
  const Surface::Pointer sound = ReadSurfaceFile(folder / "sound.obj");
  EXPECT_DOUBLE_EQ(sound->GetVtkPolyData()->GetPoint(0)[0], -0.25);

  for (const char* x : {"nan", "-nan", "inf", "1e400", "-4e38", "x"})
  {
    SCOPED_TRACE(x);
    WriteFile(folder / "a.obj", triangle(x));
    EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.obj"); }, ThrowsError("not a finite number"));
  }
}

TEST(SurfaceFiles, ALegacyVtkFileThatAnnouncesMoreThanItHoldsIsRefusedBeforeVtkMakesRoom)
{
  const TemporaryDirectory folder;
  const std::string header = "# vtk DataFile Version 3.0\nsurface\nASCII\nDATASET POLYDATA\n";
  const std::string points = "POINTS 3 float\n0 0 0 1 0 0 0 1 0\n";
  WriteFile(folder / "sound.vtk", header + points + "POLYGONS 1 4\n3 0 1 2\n");
  EXPECT_EQ(ReadSurfaceFile(folder / "sound.vtk")->GetVtkPolyData()->GetNumberOfPolys(), 1);

  for (const std::string& damaged :
       {header + "POINTS 1000000000000 float\n0 0 0\n", header + points + "POLYGONS 1 4000000000000\n3 0 1 2\n",
        header + points + "POLYGONS 1 4\n3 0 1 2\nPOINT_DATA 3\nFIELD data 1\nvalues 1000000 1000000 float\n0 1 2\n"})
  {
    SCOPED_TRACE(damaged);
    WriteFile(folder / "a.vtk", damaged);
    EXPECT_THAT([&] { ReadSurfaceFile(folder / "a.vtk"); }, ThrowsError("announces more"));
  }
}

} // namespace
} // namespace vesk::test
