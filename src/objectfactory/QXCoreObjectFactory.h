#pragma once

#include "objectfactory/TabularObjectFactory.h"

namespace vesk
{

class Event;

/// Makes this library's readers, writers, mappers, default properties and file patterns known to the workbench. Further
/// calls do nothing. For the GUI thread.
///
/// The ultrasound reader is not among them: see GEFileIOFactory.
void RegisterQXCoreObjectFactory();

/// Stands for the curves, and for the contour, scrambled surface, complex image and picture files.
///
/// The first instance of a process registers their factories. Later ones have neither a writer nor patterns.
class QXCoreObjectFactory : public TabularObjectFactory
{
public:
  VESK_CLASS(QXCoreObjectFactory, TabularObjectFactory);
  VESK_NEW();

  /// For parametric curves only.
  void SetDefaultProperties(DataNode* node) override;

  /// A hook for subclasses: this factory maps no events.
  virtual void MapEvent(const Event*, int /*eventId*/) {}

protected:
  QXCoreObjectFactory();

  void CreateFileExtensionsMap();
};

} // namespace vesk
