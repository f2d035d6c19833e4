#pragma once

#include "cardiac/bullseye/BullsEye.h"

#include <vtkInteractorObserver.h>

#include <array>
#include <optional>

class vtkScalarsToColors;

/// Draws a bull's-eye: the segments in the colours of the time step that they show, their outlines, and on request
/// their means, centred on their segments, and a colour scale beside the plot's right edge, in the plot's own units.
/// All settings take effect at the next enabling.
///
/// Disabling removes *all* props from the current renderer, so the widget needs a renderer of its own.
class vtkVeskBullsEyeWidget : public vtkInteractorObserver
{
public:
  static vtkVeskBullsEyeWidget* New();
  vtkTypeMacro(vtkVeskBullsEyeWidget, vtkInteractorObserver);

  /// Reports a VTK error without an interactor or a bull's-eye. Without a current renderer it takes the one under the
  /// interactor's last event.
  void SetEnabled(int enabling) override;

  void SetBullsEye(vesk::BullsEye::Pointer bullsEye) { m_BullsEye = bullsEye; }
  /// Until this is called the colours span the samples of the bull's-eye, or 0 to 1 if it has none.
  void SetValueRange(double minimum, double maximum) { m_FixedRange = {minimum, maximum}; }

  void ShowMeanValuesOn() { m_ShowMeanValues = true; }
  void ShowMeanValuesOff() { m_ShowMeanValues = false; }
  void ShowScalarBarOn() { m_ShowScalarBar = true; }
  void ShowScalarBarOff() { m_ShowScalarBar = false; }

  /// Shared by the segments and the scale. Null before the first enabling, and the same one ever after.
  vtkScalarsToColors* GetLookupTable() const;

protected:
  vtkVeskBullsEyeWidget();
  ~vtkVeskBullsEyeWidget() override;

private:
  using Range = std::array<double, 2>;

  Range ValueRange() const;
  void AddProps();

  vesk::BullsEye::Pointer m_BullsEye;
  vtkSmartPointer<vtkScalarsToColors> m_LookupTable;
  std::optional<Range> m_FixedRange;
  bool m_ShowMeanValues = false;
  bool m_ShowScalarBar = true;
};
