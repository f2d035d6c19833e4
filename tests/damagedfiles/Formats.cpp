#include "tests/damagedfiles/Formats.h"

#include "application/VesselTreeSerializers.h"
#include "batch/TransformApplier.h"
#include "cardiac/circle/PointSetToCircleFitting.h"
#include "formats/images/GEFileReader.h"
#include "formats/transform/XMLTransformsIO.h"
#include "objectfactory/QXCoreObjectFactory.h"
#include "platform/common/Xml.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/ImageFiles.h"
#include "platform/io/SurfaceFiles.h"
#include "shapemodel/ModelFiles.h"
#include "shapemodel/StatisticalShapeModel3D.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/images/ObliqueImage.h"
#include "tests/images/RleDicom.h"
#include "tests/modelcontents/SmallModel.h"
#include "tests/support/Environment.h"

#include <itkGDCMImageIO.h>
#include <itkImageFileWriter.h>
#include <itkMetaDataObject.h>
#include <vtkAlgorithm.h>
#include <vtkBitArray.h>
#include <vtkCellData.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkInformation.h>
#include <vtkInformationStringKey.h>
#include <vtkInformationStringVectorKey.h>
#include <vtkIntArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkStringArray.h>

namespace vesk::test
{
namespace
{

using Path = std::filesystem::path;

constexpr char kVesselTree[] = R"(QUOR-VUB 2000 Tree
{
  { t f 1 2 1  1 -1 2 [ 0 0 0 8 ] [ 0 0 30 7.5 ] }
  <
    { t f 5 2 3  2 -1 3 [ 0 0 30 7.5 ] [ -4 1 36 6 ] [ -9 0 42 5 ] }
    <
      { f t 6 3 4  4 3 2 [ -9 0 42 5 ] [ -9 8 50 2 ] } -
    > |
    { t f 7 2 2  3 -1 2 [ 0 0 30 7.5 ] [ 9 0 42 5 ] } -
  >
}
)";

constexpr char kCurveModel[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<curve_model_file file_version="0.1">
<header number_of_time_steps="3">
<coordinate_system time_step="0"><cs_origin x="0" y="0" z="0"/><cs_xaxis x="1" y="0" z="0"/>
  <cs_yaxis x="0" y="1" z="0"/><cs_zaxis x="0" y="0" z="1"/></coordinate_system>
<coordinate_system time_step="2"><cs_origin x="0.5" y="0" z="12"/><cs_xaxis x="0" y="1" z="0"/>
  <cs_yaxis x="-1" y="0" z="0"/><cs_zaxis x="0" y="0" z="1"/></coordinate_system>
</header>
<template curve_anchor0="0" curve_anchor1="1"><curve curve_closed="1">
  <sub_point x="0" y="0" z="0"/>
  <sub_point x="1" y="0" z="0"/>
  <curve_segment><support_point x="0.5" y="0.25" z="0"/></curve_segment>
  <curve_segment><support_point x="0.5" y="-0.25" z="0"/></curve_segment>
</curve><curve curve_closed="0">
  <starting_point x="0" y="0" z="1"/><end_point x="1" y="0" z="1"/>
  <curve_segment/>
</curve></template>
<curve_model time_step="0" curve_anchor0="0" curve_anchor1="1"><curve curve_closed="1">
  <sub_point x="10" y="0" z="0"/>
  <sub_point x="30" y="0" z="0"/>
  <curve_segment>
    <curve_property scalar="0" delimiters="0.25 0.5">
      <curve_property scalar="4" delimiters=""/>
      <curve_property scalar="5" delimiters="0.5"/>
    </curve_property>
    <support_point x="20" y="5" z="0"/>
  </curve_segment>
  <curve_segment><support_point x="20" y="-5" z="0"/></curve_segment>
</curve><curve curve_closed="0">
  <starting_point x="10" y="0" z="20"/><end_point x="30" y="0" z="20"/>
  <curve_segment/>
</curve></curve_model>
<parameter index="1" parameter="-3"/>
</curve_model_file>
)";

constexpr char kSubdivisionCurve[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<subdivision_curve_file file_version="0.1">
<header number_of_time_steps="2" number_of_subdivisions="3" curve_closed="1"></header>
<curve time_step="0"><control_point x="1" y="2" z="3" scalar="1"/></curve>
<curve time_step="1">
  <control_point x="0.15" y="0" z="0" scalar="7"/>
  <control_point x="4" y="0" z="0" scalar="0"/>
  <control_point x="4" y="3" z="0" scalar="0"/>
  <control_point x="0" y="3" z="1" scalar="2"/>
</curve>
</subdivision_curve_file>
)";

constexpr char kContour[] = R"(<?xml version="1.0" ?>
<Version Writer="Vantor" FileVersion="1" />
<Contour closed="true" selected="false" width="1.5">
  <Point x="12.5" y="-0.25" z="7" />
  <Point x="14" y="3" z="7" />
  <Point x="9" y="4.5" z="7" />
</Contour>
)";

constexpr char kTransforms[] = R"(<?xml version="1.0" ?>
<Poses>
<Transform TransformType="QuaternionTransform">
  <Translation x="1" y="2" z="3" />
  <Quaternion x="0" y="0" z="0.707107" r="0.707107" />
</Transform>
<Transform TransformType="MatrixTransform">
  <VnlMatrix d11="0" d12="-2" d13="0.1" d21="2" d22="0" d23="0" d31="0" d32="0.3" d33="2" />
  <Translation x="-4" y="0.5" z="60" />
</Transform>
</Poses>
)";

constexpr char kScene[] = R"(<?xml version="1.0" ?>
<Version FileVersion="1"/>
<SceneObject DependenyUID="3"><Source UID="2"/><Source UID="1"/></SceneObject>
<SceneObject DependenyUID="2" file="a.mvs" type="Scene"><Source UID="1"/></SceneObject>
<SceneObject DependenyUID="4"><Source UID="1"/></SceneObject>
<SceneObject DependenyUID="1">
<PropertyList RenderWindow="axial"><IntProperty name="layer" value="3"/></PropertyList>
<PropertyList>
  <StringProperty name="name" value="Leber &amp; Gef&#xE4;&#223;e"/>
  <BoolProperty name="visible" value="true"/>
  <FloatProperty name="opacity" value="0.5"/><DoubleProperty name="volume" value="1500.25"/>
  <Vector3DProperty name="vector" x="0.1" y="2" z="3"/><ColorProperty name="color" R="1" G="0.5" B="0"/>
  <GroupTagProperty name="group"/><VesselTreeLookupTableProperty name="vessels"/>
  <LevelWindowProperty name="levelwindow" fixed="true">
    <CurrentSettings level="40.5" window="400"/><DefaultSettings level="50" window="350"/>
    <CurrentRange min="-1024" max="3071"/><DefaultRange min="0" max="1"/>
  </LevelWindowProperty>
  <LookupTableProperty name="table" NumberOfColors="3" Scale="1" Ramp="0">
    <HueRange min="0" max="0.7"/><AlphaRange min="1" max="0.2"/><TableRange min="1" max="100"/>
    <Table><RgbaColor R="1" G="0.2" B="0" A="0.6"/><RgbaColor R="0" G="0" B="1" A="1"/></Table>
  </LookupTableProperty>
  <ResectionProposalDescriptorProperty name="proposal" ResectionProposalName="Right lobe">
    <LabelDescriptor Label="1" Name="Tumour" ResectionType="Resected" Volume="2.5" SurfaceOutputIndex="4">
      <Color R="1" G="0" B="0.5"/>
    </LabelDescriptor>
  </ResectionProposalDescriptorProperty>
</PropertyList>
</SceneObject>
)";

constexpr char kLookupTable[] = R"(<VesselTreeLookupTable>
<ColorForActive r="1" g="1" b="0" a="1"/>
<ColorForInvisible r="0" g="0" b="0" a="0"/>
<ColorForUnknown r="0.5" g="0.5" b="0.5" a="1"/>
<ColorByType size="2">
  <rgba r="1" g="0" b="0" a="1" index="0"/>
  <rgba r="0.2" g="0.54" b="1" a="1" index="1"/>
</ColorByType>
<ColorBySegment size="9"><rgba r="0" g="1" b="0" a="1" index="7"/></ColorBySegment>
<ColorByResectionStatus size="0"/>
</VesselTreeLookupTable>
)";

constexpr char kAffineParameters[] = "[0.9, 0.1, 0, -0.1, 0.9, 0, 0, 0, 1.1, 5, -2.5, 10]\n";

constexpr char kCirclePoints[] = R"(time;valid;quality;x;y;z
0.1;1;0.9;15;0;2
0.2;1;0.9;10.6;10.6;2.1
0.3;0;0.1;0;0;0
0.4;1;0.9;0;15;2
0.5;1;0.8;-10.6;10.6;1.9
0.6;1;0.9;-15;0;2
0.7;1;0.9;-10.6;-10.6;2
0.8;1;0.9;0;-15;2
)";

constexpr std::string_view kVesselTreeEnd = "\n}\n";
constexpr std::string_view kVtpEnd = "==\n  </AppendedData>\n</VTKFile>\n";

// One number may ask for 2^24 colours, or for 10 million curve points, before a reader refuses it.
constexpr std::int64_t kLargestColorTableBytes = 80 * kMegabyte;
constexpr std::int64_t kLargestCurveBytes = 400 * kMegabyte;

template <const char* Text>
std::string Spelled()
{
  return Text;
}

template <VtpEncoding Encoding>
std::string SmallSurface()
{
  const vtkSmartPointer<vtkPolyData> sphere = Sphere(3);
  const vtkNew<vtkIntArray> field;
  field->SetName("organ");
  field->InsertNextValue(7);
  sphere->GetFieldData()->AddArray(field);
  return VtpFile(sphere, Encoding);
}

template <auto Write, auto MakeContents>
std::string Written()
{
  const TemporaryDirectory directory;
  Write(directory / "file", MakeContents());
  return ReadFile(directory / "file");
}

template <Literal Extension>
std::string SmallImageFile()
{
  const TemporaryDirectory directory;
  const Path path = directory / (Literal("file") + Extension).text;
  WriteImageFile(*ObliqueImage({4, 3, 2}), path);
  return ReadFile(path);
}

/// A picture of 6 x 4 pixels, with grey values from 0 to 230, as ITK writes it.
template <Literal Extension>
std::string SmallPicture()
{
  using Picture = itk::Image<unsigned char, 2>;
  const auto picture = Picture::New();
  picture->SetRegions(Picture::SizeType{{6, 4}});
  picture->Allocate();
  for (unsigned pixel = 0; pixel < 24; ++pixel)
    picture->GetBufferPointer()[pixel] = static_cast<unsigned char>(10 * pixel);
  const TemporaryDirectory directory;
  const Path path = directory / (Literal("file") + Extension).text;
  itk::WriteImage(picture, path.string());
  return ReadFile(path);
}

/// A CT slice of 6 x 4 pixels, 0.5 mm apart, whose pixel data are compressed so.
template <itk::GDCMImageIOEnums::Compression Compression>
std::string SmallDicomSlice()
{
  using Slice = itk::Image<short, 3>;
  const auto slice = Slice::New();
  slice->SetRegions(Slice::SizeType{{6, 4, 1}});
  slice->Allocate();
  for (unsigned pixel = 0; pixel < 24; ++pixel)
    slice->GetBufferPointer()[pixel] = static_cast<short>(40 * pixel - 500);
  slice->SetSpacing(0.5);

  const auto format = itk::GDCMImageIO::New();
  format->KeepOriginalUIDOn();
  format->SetCompressionType(Compression);
  for (const auto& [tag, text] :
       {std::pair{"0008|0060", "CT"}, {"0028|0004", "MONOCHROME2"}, {"0020|000d", "1.2.3"}, {"0020|000e", "1.2.3.4"}})
    itk::EncapsulateMetaData<std::string>(format->GetMetaDataDictionary(), tag, text);
  const TemporaryDirectory directory;
  const auto writer = itk::ImageFileWriter<Slice>::New();
  writer->SetInput(slice);
  writer->SetImageIO(format);
  writer->UseInputMetaDataDictionaryOff();
  writer->SetUseCompression(true);
  writer->SetFileName(directory / "file.dcm");
  writer->Update();
  return ReadFile(directory / "file.dcm");
}

/// The same slice, whose pixels GDCM has coded in RLE.
std::string SmallRleSlice()
{
  const TemporaryDirectory directory;
  WriteFile(directory / "file.dcm", SmallDicomSlice<itk::GDCMImageIOEnums::Compression::JPEG>());
  return AsRle(directory / "file.dcm");
}

/// Three frames of a slice, each of which GDCM has coded in a fragment of its own.
template <std::string (*Code)(const std::filesystem::path&)>
std::string CodedFrames()
{
  const TemporaryDirectory directory;
  WriteFile(directory / "file.dcm", GreyFrames());
  return Code(directory / "file.dcm");
}

/// A NRRD image with many fields of its own, as programs keep their notes in them.
std::string NrrdWithFields()
{
  std::string file = SmallImageFile<".nrrd">();
  std::string fields;
  for (int field = 0; field < 40; ++field)
    fields += VESK_TEXT("Segment" << field << "_Name:=segment " << field << '\n');
  return file.insert(file.find("\n\n") + 1, fields);
}

/// A CT block of 4 x 3 x 2 voxels along the axes, which is all that the format keeps.
std::string SmallVtkImage()
{
  using Block = itk::Image<short, 3>;
  const auto block = Block::New();
  block->SetRegions(Block::SizeType{{4, 3, 2}});
  block->Allocate();
  for (unsigned voxel = 0; voxel < 24; ++voxel)
    block->GetBufferPointer()[voxel] = static_cast<short>(50 * voxel - 1000);
  block->SetSpacing(itk::Vector<double, 3>(std::array{0.7, 0.7, 3.0}.data()));
  block->SetOrigin(itk::Point<double, 3>(std::array{-180.0, 95.5, 1240.0}.data()));
  const TemporaryDirectory directory;
  itk::WriteImage(block, (directory / "file.vtk").string());
  return ReadFile(directory / "file.vtk");
}

/// A slice in the plane z = 0, which a file keeps with two axes.
std::string SmallNiftiSlice()
{
  const auto slice = Image::New();
  slice->Initialize(PixelType::Of<short>(), {4, 3});
  slice->GetGeometry()->SetSpacing(MakeVector(0.5, 0.75, 1));
  const TemporaryDirectory directory;
  WriteImageFile(*slice, directory / "file.nii");
  return ReadFile(directory / "file.nii");
}

template <Literal Extension>
std::string SmallSurfaceFile()
{
  const auto surface = Surface::New();
  surface->SetVtkPolyData(Sphere(3));
  const TemporaryDirectory directory;
  const Path path = directory / (Literal("file") + Extension).text;
  WriteSurfaceFile(*surface, path);
  return ReadFile(path);
}

/// A small ball as VTK's legacy writer keeps it: normals, grey values with their colour table, texture coordinates and
/// bits on its points, a pair of labels with a component's name, a unit and a list of texts on each cell, and a text in
/// the field data.
/// Files before version 5 keep each cell's number of points before its ids. Nothing marks the end of such a file, so
/// one that is cut between two sections is a good file.
template <int Version, int Type>
std::string LegacySurface()
{
  const vtkSmartPointer<vtkPolyData> ball = Sphere(3);
  const vtkNew<vtkFloatArray> grey;
  grey->SetName("grey");
  for (vtkIdType point = 0; point < ball->GetNumberOfPoints(); ++point)
    grey->InsertNextValue(0.5f * static_cast<float>(point));
  const vtkNew<vtkLookupTable> colours;
  colours->SetNumberOfTableValues(4);
  colours->Build();
  grey->SetLookupTable(colours);
  ball->GetPointData()->SetScalars(grey);
  const vtkNew<vtkIntArray> labels;
  labels->SetName("labels");
  labels->SetNumberOfComponents(2);
  for (vtkIdType cell = 0; cell < ball->GetNumberOfCells(); ++cell)
    labels->InsertNextTuple2(static_cast<double>(cell), 7);
  labels->SetComponentName(1, "organ");
  labels->GetInformation()->Set(vtkDataArray::UNITS_LABEL(), "ml");
  labels->GetInformation()->Append(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkPolyData");
  labels->GetInformation()->Append(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "");
  ball->GetCellData()->AddArray(labels);
  const vtkNew<vtkFloatArray> texture;
  texture->SetName("texture");
  texture->SetNumberOfComponents(2);
  const vtkNew<vtkBitArray> seen;
  seen->SetName("seen");
  for (vtkIdType point = 0; point < ball->GetNumberOfPoints(); ++point)
  {
    texture->InsertNextTuple2(0.25 * static_cast<double>(point), 1);
    seen->InsertNextValue(static_cast<int>(point % 2));
  }
  ball->GetPointData()->SetTCoords(texture);
  ball->GetPointData()->AddArray(seen);
  const vtkNew<vtkStringArray> organ;
  organ->SetName("organ");
  organ->InsertNextValue("liver");
  ball->GetFieldData()->AddArray(organ);

  const TemporaryDirectory directory;
  const vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputData(ball);
  writer->SetFileVersion(Version);
  writer->SetFileType(Type);
  writer->SetFileName((directory / "file.vtk").c_str());
  writer->Write();
  return ReadFile(directory / "file.vtk");
}

template <class TError = itk::ExceptionObject>
bool Succeeds(const auto& action)
{
  try
  {
    action();
    return true;
  }
  catch (const TError&)
  {
    return false;
  }
}

void RequireFinite(const auto& numbers)
{
  if (!std::ranges::all_of(numbers, [](double number) { return std::isfinite(number); }))
    throw std::logic_error("A number that is not finite was loaded.");
}

/// As the workbench does.
bool Open(const Path& path)
{
  RegisterQXCoreObjectFactory();
  GEFileIOFactory::RegisterOneFactory();

  const auto storage = DataStorage::New();
  const auto factory = DataNodeFactory::New();
  factory->SetFileName(path);
  factory->SetDataStorage(storage);
  if (!Succeeds([&] { factory->Update(); }))
    return false;

  for (const DataNode::Pointer& node : factory->GetOutputs())
    RequireFinite(node->GetData()->GetUpdatedTimeSlicedGeometry()->GetBoundingBox().GetBounds());
  return true;
}

/// With this key a file is its own document, so that the numbers in it can be found and changed.
bool OpenWithKeyZero(const Path& path)
{
  const ScopedVariable key("VANTOR_SURFACE_KEY", "0");
  return Open(path);
}

bool LoadTransforms(const Path& path)
{
  const auto io = XMLTransformsIO::New();
  XMLTransformsIO::RigidTransformList transforms;
  if (!io->OpenDocument(path) || !Succeeds([&] { io->ParseTransforms(transforms, "Poses"); }))
    return false;

  for (const auto& transform : transforms)
    RequireFinite(transform->TransformPoint(MakePoint(1, 2, 3)));
  return true;
}

bool LoadLookupTable(const Path& path)
{
  TiXmlDocument document;
  BaseProperty::Pointer property;
  const auto deserializer = VesselTreeLookupTablePropertyDeserializer::New();
  return Succeeds([&] { LoadXml(document, path); }) &&
         Succeeds<std::out_of_range>([&] { property = deserializer->Deserialize(document.RootElement()); }) && property;
}

bool LoadAffineParameters(const Path& path)
{
  struct Applier : itk::TransformApplier
  {
    using TransformApplier::ReadAffineParameters;
  };
  const itk::Array<double> parameters = Applier::ReadAffineParameters(path.parent_path(), "Scan");
  RequireFinite(parameters);
  return !parameters.empty();
}

bool LoadCirclePoints(const Path& path)
{
  const auto fitting = itk::PointSetToCircleFitting::New();
  fitting->SetPointSet(path, /*columnsBeforeFlag=*/1, /*columnsAfterFlag=*/1);
  itk::PointSetToCircleFitting::PointListType points;
  fitting->GetPointSetAsVector(points);
  for (const auto& point : points)
    RequireFinite(point);
  return !points.empty();
}

bool LoadShape(const Path& path)
{
  const auto model = itk::StatisticalShapeModel3D::New();
  if (!model->LoadShapeData(path))
    return false;
  model->CreateMesh();
  RequireFinite(model->GetShapeVector());
  return true;
}

bool LoadAppearance(const Path& path)
{
  return itk::StatisticalShapeModel3D::New()->LoadAppearanceData(path);
}

} // namespace

std::vector<Format> Formats()
{
  return {
    {"VesselTree", "a.ves", Spelled<kVesselTree>, Open, kVesselTreeEnd.size(), kLargestColorTableBytes},
    {"CurveModel", "a.vcm", Spelled<kCurveModel>, Open, 0, kLargestCurveBytes},
    {"SubdivisionCurve", "a.vsc", Spelled<kSubdivisionCurve>, Open, 0, kLargestCurveBytes},
    {"Contour", "a.vtc", Spelled<kContour>, Open},
    {"ScrambledAsciiSurface", "a.uri", SmallSurface<VtpEncoding::Ascii>, OpenWithKeyZero, kVtpEnd.size()},
    {"ScrambledRawSurface", "a.uri", SmallSurface<VtpEncoding::RawAppended>, OpenWithKeyZero, kVtpEnd.size()},
    {"ScrambledCompressedSurface", "a.uri", SmallSurface<VtpEncoding::CompressedBase64>, OpenWithKeyZero,
     kVtpEnd.size()},
    {"ScrambledInlineSurface", "a.uri", SmallSurface<VtpEncoding::CompressedInline>, OpenWithKeyZero},
    {"Transforms", "a.xml", Spelled<kTransforms>, LoadTransforms},
    {"ComplexImage", "a.df", [] { return SmallDFFile(); }, Open},
    {"Ultrasound", "a.vol", [] { return SmallKretzFile(7); }, Open},
    {"Pictures", "a.rhi", [] { return RHIFile(3); }, Open, kOpenEnded},
    {"Scene", "a.mvs", Spelled<kScene>, Open, kOpenEnded, kLargestColorTableBytes},
    {"LookupTable", "a.xml", Spelled<kLookupTable>, LoadLookupTable},
    {"AffineParameters", "AffineScan.txt", Spelled<kAffineParameters>, LoadAffineParameters},
    {"CirclePoints", "a.txt", Spelled<kCirclePoints>, LoadCirclePoints, kOpenEnded},
    {"Shape", "a.ssm", Written<[](auto path, auto contents) { WriteShapeFile(path, contents); }, Icosahedron>,
     LoadShape},
    {"Appearance", "a.bap",
     Written<[](auto path, auto contents) { WriteAppearanceFile(path, contents); }, VariedAppearance>, LoadAppearance},
    {"MetaImage", "a.mha", SmallImageFile<".mha">, Open},
    {"Nrrd", "a.nrrd", SmallImageFile<".nrrd">, Open},
    {"Nifti", "a.nii", SmallImageFile<".nii">, Open},
    {"VtkImage", "a.vtk", SmallVtkImage, Open},
    {"NiftiSlice", "a.nii", SmallNiftiSlice, Open},
    {"Stl", "a.stl", SmallSurfaceFile<".stl">, Open},
    {"Obj", "a.obj", SmallSurfaceFile<".obj">, Open, kOpenEnded},
    {"Vtp", "a.vtp", SmallSurfaceFile<".vtp">, Open, kVtpEnd.size()},
    {"LegacyVtkBinary", "a.vtk", LegacySurface<42, VTK_BINARY>, Open, kOpenEnded},
    {"LegacyVtkOffsetsBinary", "a.vtk", LegacySurface<51, VTK_BINARY>, Open, kOpenEnded},
    {"LegacyVtkAscii", "a.vtk", LegacySurface<42, VTK_ASCII>, Open, kOpenEnded},
    {"LegacyVtkOffsetsAscii", "a.vtk", LegacySurface<51, VTK_ASCII>, Open, kOpenEnded},
    {"NrrdWithFields", "a.nrrd", NrrdWithFields, Open},
    {"Png", "a.png", SmallPicture<".png">, Open},
    {"Jpeg", "a.jpg", SmallPicture<".jpg">, Open},
    {"DicomJpeg", "a.dcm", SmallDicomSlice<itk::GDCMImageIOEnums::Compression::JPEG>, Open},
    {"DicomRle", "a.dcm", SmallRleSlice, Open},
    {"DicomJpegFrames", "a.dcm", CodedFrames<AsLosslessJpeg>, Open},
    {"DicomJpegLsFrames", "a.dcm", CodedFrames<AsJpegLs>, Open},
    {"DicomJpeg2000Frames", "a.dcm", CodedFrames<AsJpeg2000>, Open},
    {"DicomDose", "a.dcm", [] { return RtDose("0\\2.5\\5"); }, Open},
  };
}

} // namespace vesk::test
