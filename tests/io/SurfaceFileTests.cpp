#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/io/SurfaceFiles.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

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
