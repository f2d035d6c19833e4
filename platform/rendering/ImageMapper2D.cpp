#include "platform/rendering/ImageMapper2D.h"

#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/VtkVolume.h"

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkLookupTable.h>
#include <vtkMatrix4x4.h>

#include <cmath>

namespace vesk
{

namespace
{

constexpr float kDefaultMaskOpacity = 0.3f;

using Pixel = std::array<unsigned char, 4>;
constexpr Pixel kClear{0, 0, 0, 0};

Pixel ToPixel(const Rgba& color)
{
  const auto byte = [](double share) { return static_cast<unsigned char>(std::clamp(share, 0.0, 1.0) * 255 + 0.5); };
  return {byte(color.red), byte(color.green), byte(color.blue), byte(color.alpha)};
}

/// The image's value under each device pixel of a view; NaN where the image is not.
class Cut
{
public:
  Cut(const Image& image, unsigned timeStep, const BaseRenderer& view, bool interpolate)
  {
    const DisplayGeometry& display = view.GetDisplayGeometry();
    const Vector2D size = display.GetSizeInDisplayUnits() * display.GetDevicePixelsPerDisplayUnit();
    m_Width = static_cast<int>(std::lround(size[0]));
    m_Height = static_cast<int>(std::lround(size[1]));

    vtkNew<vtkMatrix4x4> pixelToIndex;
    pixelToIndex->DeepCopy(
      (image.GetGeometry(timeStep)->GetWorldToIndexTransform() * PixelToWorld(view)).GetHomogeneousMatrix().data());

    m_Reslice->SetInputData(VtkVolumeOf(image, timeStep));
    m_Reslice->SetResliceAxes(pixelToIndex);
    m_Reslice->SetOutputOrigin(0, 0, 0);
    m_Reslice->SetOutputSpacing(1, 1, 1);
    m_Reslice->SetOutputExtent(0, m_Width - 1, 0, m_Height - 1, 0, 0);
    m_Reslice->SetOutputScalarType(VTK_DOUBLE);
    m_Reslice->SetBackgroundLevel(std::nan(""));
    m_Reslice->SetInterpolationMode(interpolate ? VTK_RESLICE_LINEAR : VTK_RESLICE_NEAREST);
    m_Reslice->Update();
    m_Values = static_cast<const double*>(m_Reslice->GetOutput()->GetScalarPointer());
  }

  /// Beyond the edge of the view, the value at the edge.
  double At(int x, int y) const
  {
    return m_Values[std::clamp(y, 0, m_Height - 1) * m_Width + std::clamp(x, 0, m_Width - 1)];
  }

  /// A picture with `colorAt(x, y)` where the image is, and clear elsewhere.
  template <class TColorAt>
  vtkSmartPointer<vtkImageData> Colorize(TColorAt colorAt) const
  {
    const auto picture = vtkSmartPointer<vtkImageData>::New();
    picture->SetDimensions(m_Width, m_Height, 1);
    picture->AllocateScalars(VTK_UNSIGNED_CHAR, static_cast<int>(kClear.size()));
    auto* bytes = static_cast<unsigned char*>(picture->GetScalarPointer());
    for (int y = 0; y < m_Height; ++y)
      for (int x = 0; x < m_Width; ++x)
        bytes = std::ranges::copy(std::isnan(At(x, y)) ? kClear : colorAt(x, y), bytes).out;
    return picture;
  }

private:
  /// Whole numbers are the centres of device pixels.
  AffineTransform3D PixelToWorld(const BaseRenderer& view) const
  {
    const DisplayGeometry& display = view.GetDisplayGeometry();
    const Vector2D size = display.GetSizeInDisplayUnits();
    const auto worldAt = [&](int x, int y) {
      const Point2D position = MakePoint((x + 0.5) * size[0] / m_Width, (y + 0.5) * size[1] / m_Height);
      return view.GetCurrentWorldGeometry2D()->Map(display.DisplayToWorld(position));
    };
    const Point3D first = worldAt(0, 0);
    const Vector3D right = worldAt(1, 0) - first;
    const Vector3D up = worldAt(0, 1) - first;
    return {MatrixFromColumns(right, up, itk::CrossProduct(right, up)), first.GetVectorFromOrigin()};
  }

  int m_Width;
  int m_Height;
  vtkNew<vtkImageReslice> m_Reslice;
  const double* m_Values;
};

/// From 0 at the window's lower bound to 1 at its upper one. A window without width is a threshold.
double ShareOfWindow(double value, const LevelWindow& window)
{
  if (value >= window.GetUpperWindowBound())
    return 1;
  return value > window.GetLowerWindowBound() ? (value - window.GetLowerWindowBound()) / window.window : 0;
}

vtkSmartPointer<vtkImageData> GreyPicture(const Cut& cut, const DataNode& node, const BaseRenderer& view)
{
  const LevelWindow window = LevelWindowOf(node, &view);
  const Rgba tint = WithOpacity(node.GetColor(&view), node.GetOpacity(&view));
  return cut.Colorize([&](int x, int y) {
    const double grey = ShareOfWindow(cut.At(x, y), window);
    return ToPixel({grey * tint.red, grey * tint.green, grey * tint.blue, tint.alpha});
  });
}

vtkSmartPointer<vtkImageData> MaskPicture(const Cut& cut, const DataNode& node, const BaseRenderer& view)
{
  const Color color = MaskColorOf(node, &view);
  const Pixel filling =
    ToPixel(WithOpacity(color, node.GetFloatProperty("opacity", &view).value_or(kDefaultMaskOpacity)));
  const Pixel outline = ToPixel(WithOpacity(color, 1));
  const int width = static_cast<int>(std::ceil(view.GetDisplayGeometry().GetDevicePixelsPerDisplayUnit()));

  const auto isObject = [&](int x, int y) { return std::abs(cut.At(x, y)) > 0; };
  return cut.Colorize([&](int x, int y) {
    if (!isObject(x, y))
      return kClear;
    const bool inner =
      isObject(x - width, y) && isObject(x + width, y) && isObject(x, y - width) && isObject(x, y + width);
    return inner ? filling : outline;
  });
}

vtkSmartPointer<vtkImageData> LookupTablePicture(const Cut& cut, const DataNode& node, const BaseRenderer& view)
{
  constexpr double kByteValues = 256;

  vtkLookupTable* table = node.GetProperty<LookupTableProperty>("LookupTable", &view)->GetValue()->GetVtkLookupTable();
  table->Build();
  const vtkIdType entries = table->GetNumberOfTableValues();
  const LevelWindow window = LevelWindowOf(node, &view);
  const double opacity = node.GetOpacity(&view);

  // The labels 254 and 255 of a seed image are stored in signed bytes as -2 and -1.
  const bool wrapped = node.GetDataAs<Image>()->GetPixelType() == typeid(char) && window.GetLowerWindowBound() >= 0;

  return cut.Colorize([&](int x, int y) {
    const double value = wrapped && cut.At(x, y) < 0 ? cut.At(x, y) + kByteValues : cut.At(x, y);
    const auto entry = static_cast<vtkIdType>(ShareOfWindow(value, window) * static_cast<double>(entries));
    const double* color = table->GetTableValue(std::min(entry, entries - 1));
    return ToPixel({color[0], color[1], color[2], color[3] * opacity});
  });
}

bool Cuts(const Geometry2D& plane, const Geometry3D& box)
{
  unsigned cornersAbove = 0;
  for (unsigned corner = 0; corner < BoundingBox::kCorners; ++corner)
    cornersAbove += plane.SignedDistance(box.GetCornerPoint(corner)) > 0;
  return cornersAbove > 0 && cornersAbove < BoundingBox::kCorners;
}

} // namespace

void ImageMapper2D::SetDefaultProperties(DataNode* node, BaseRenderer* renderer, bool overwrite)
{
  Superclass::SetDefaultProperties(node, renderer, overwrite);
  const auto* image = node->GetDataAs<Image>();
  if (!CanShow(image))
    return;

  if (overwrite || !node->GetProperty("binary", renderer))
    node->SetBoolProperty("binary", LooksLikeMask(*image), renderer);
  if (ImageStyleOf(*node, renderer) != ImageStyle::Mask && (overwrite || !node->GetProperty("levelwindow", renderer)))
    node->SetPropertyValue("levelwindow", DefaultLevelWindow(*image), renderer);
}

void ImageMapper2D::Paint(BaseRenderer* renderer, Painter& painter)
{
  const auto* image = GetDataAs<Image>();
  if (!CanShow(image, GetTimeStep()) ||
      !Cuts(*renderer->GetCurrentWorldGeometry2D(), *image->GetGeometry(GetTimeStep())))
    return;

  const DataNode& node = *GetDataNode();
  const ImageStyle style = ImageStyleOf(node, renderer);
  const Cut cut(*image, GetTimeStep(), *renderer, /*interpolate=*/style == ImageStyle::Grey);
  switch (style)
  {
    case ImageStyle::Grey:
      return painter.DrawPicture(*GreyPicture(cut, node, *renderer));
    case ImageStyle::Mask:
      return painter.DrawPicture(*MaskPicture(cut, node, *renderer));
    case ImageStyle::LookupTable:
      return painter.DrawPicture(*LookupTablePicture(cut, node, *renderer));
  }
}

int ImageMapper2D::GetDefaultLayer(const BaseRenderer* renderer) const
{
  return ImageStyleOf(*GetDataNode(), renderer) == ImageStyle::Grey ? kScanLayer : kOverlayLayer;
}

} // namespace vesk
