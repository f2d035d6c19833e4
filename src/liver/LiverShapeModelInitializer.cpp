#include "liver/LiverShapeModelInitializer.h"

#include "liver/LiverPresegmentation.h"
#include "liver/MaskRegistration.h"
#include "mesh/Overlap.h"
#include "mesh/SurfaceToImageFilter.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Numbers.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"

#include <itkIndexRange.h>

namespace vesk
{
namespace
{

using Mask = LiverShapeModelInitializer::Mask;

/// A rough mask of this volume belongs to a liver that a model of 2562 landmarks matches at this scale.
constexpr double kReferenceVolumeMM3 = 630636.0;
constexpr double kReferenceScale = 3000.0;

constexpr unsigned int kShapeParameters = 10;
constexpr unsigned int kRegistrationSubsampling = 4;
constexpr const char* kDebugDirectory = "c:/temp/LiverSMInit/";

std::string Millilitres(double volumeMM3)
{
  return FormatFixed(volumeMM3 / 1000, volumeMM3 < 10'000 ? 1 : 0) + " ml";
}

/// Of a mask that is not empty.
Point3D Centroid(const Mask& mask)
{
  Vector3D sum(0.0);
  double count = 0;
  for (const auto& index : itk::ImageRegionIndexRange<3>(mask.GetBufferedRegion()))
  {
    if (mask.GetPixel(index) == 0)
      continue;
    sum += mask.TransformIndexToPhysicalPoint<double>(index).GetVectorFromOrigin();
    ++count;
  }
  return MakePoint(0, 0, 0) + sum / count;
}

} // namespace

void LiverShapeModelInitializer::InitializeShapeModel()
{
  if (!m_Image)
    VESK_THROW("LiverShapeModelInitializer: Image not initialized!");
  if (!m_ShapeModel)
    VESK_THROW("No shape model has been specified!");
  if (!m_ShapeModel->GetShapeModel())
    VESK_THROW("Shape model has not been initialized!");

  GeneratePresegmentation();
  PlaceAtCentroid();
  const auto* maskToModel = RegisterShapeModelToBinaryImage(m_ShapeModel, m_WorkingPresegmentation);
  m_ShapeModel->TransformModel(AffineTransform3D{maskToModel->GetMatrix(), maskToModel->GetOffset()}.GetInverse());
}

Mask* LiverShapeModelInitializer::GetPresegmentation()
{
  if (!m_Presegmentation && m_WorkingPresegmentation)
    m_Presegmentation = Resample(*m_WorkingPresegmentation, *m_InputGrid);
  return m_Presegmentation;
}

template <class TImage>
void LiverShapeModelInitializer::WriteDebugImage(const itk::SmartPointer<TImage>& image, const char* fileName) const
{
  if (m_DebugImageOutput)
    WriteImageFile(*ITKImageImport(image), std::string(kDebugDirectory) + fileName);
}

void LiverShapeModelInitializer::GeneratePresegmentation()
{
  using namespace presegmentation;

  const auto ct = CastToItkImage<CtImage>(m_Image);
  VESK_INFO << " DONE!";
  WriteDebugImage(ct, "orig.mhd");

  const auto image = MakeWorkingImage(*ct);
  const Torso torso = AnalyzeTorsoAndLungs(*image);
  WriteDebugImage(torso.lungs, "lungs.mhd");
  if (!torso.slices)
    VESK_THROW("Dataset not evaluable (needs to be CT and contain the lungs): the largest air space inside the body "
               "holds "
               << Millilitres(torso.largestAirSpace) << ", and a lung needs at least "
               << Millilitres(kSmallestLungMM3));

  const auto region = AnalyzeRibCage(*image, *torso.body, *torso.slices);
  const double sliceThickness = image->GetSpacing()[2];
  if (!region)
    VESK_THROW("Dataset not evaluable (no rib cage found at the base of the lungs): no bone above 300 HU inside the "
               "body in the "
               << FormatFixed((torso.slices->narrowing - torso.slices->bottom + 1) * sliceThickness, 0)
               << " mm below where the lungs narrow");

  const auto greyRange = AnalyzeLiverGrayscaleRange(*image, *region);
  if (!greyRange)
    VESK_THROW("Dataset not evaluable (no soft tissue found below the right lung): no voxel above -10 HU where the "
               "liver's dome should lie");

  const RoughLiver rough = SegmentLiver(*image, *region, torso.slices->narrowing, *greyRange);
  const auto& liver = rough.mask;
  WriteDebugImage(liver, "liverPreSeg.mhd");
  if (MaskVolume(*liver) == 0)
    VESK_THROW("Dataset not evaluable (no liver found below the right lung): the largest homogeneous piece of tissue "
               "from "
               << greyRange->lower << " to " << greyRange->upper << " HU holds " << Millilitres(rough.largestCore)
               << ", and the liver's needs at least " << Millilitres(kSmallestLiverCoreMM3));

  m_WorkingPresegmentation = liver;
  m_Presegmentation = nullptr;
  m_InputGrid = Grid::New();
  m_InputGrid->CopyInformation(ct);
}

void LiverShapeModelInitializer::PlaceAtCentroid()
{
  const double volume = MaskVolume(*m_WorkingPresegmentation);
  if (volume == 0)
    VESK_THROW("Pre-segmentation empty!");

  const Point3D centroid = Centroid(*m_WorkingPresegmentation);
  VESK_INFO << "Pre-segmentation centroid (world coordinates): " << centroid;
  VESK_INFO << "PRELIMINARY SHAPE MODEL INITIALIZATION WITH CENTROID\n\n";

  const auto pose = ShapeModelData::TransformType::New();
  pose->SetTranslation(centroid.GetVectorFromOrigin());
  pose->Scale(kReferenceScale * std::cbrt(volume / kReferenceVolumeMM3), /*pre=*/true);

  m_ShapeModel->GetShapeModel()->ResetShape(kShapeParameters);
  m_ShapeModel->SetModelTransform(pose);
  m_ShapeModel->InitPolyData();
}

itk::VersorRigid3DTransform<double>*
LiverShapeModelInitializer::RegisterShapeModelToBinaryImage(ShapeModelData* shapeModel, const Mask* binaryImage)
{
  const auto fixed = Resample(*binaryImage, *Subsampled(*binaryImage, kRegistrationSubsampling));

  const auto rasteriser = SurfaceToImageFilter::New();
  rasteriser->SetInput(shapeModel);
  rasteriser->SetImage(ITKImageImport(fixed));
  rasteriser->MakeOutputBinaryOn();
  rasteriser->Update();

  RegisterMasks(*fixed, *ImageToItk<Mask>(rasteriser->GetOutput()), *m_RegistrationTransform);
  return m_RegistrationTransform;
}

} // namespace vesk
