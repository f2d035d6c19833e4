#pragma once

#include "objectfactory/TabularObjectFactory.h"

namespace vesk
{

/// The first half of RegisterQXCoreObjectFactory, which is the one to call.
void RegisterZQCoreObjectFactory();

/// Stands for the vessel trees and the liver-planning scenes.
///
/// The first instance of a process registers their readers. Later ones have the vessel-tree writer, but no patterns.
class ZQCoreObjectFactory : public TabularObjectFactory
{
public:
  VESK_CLASS(ZQCoreObjectFactory, TabularObjectFactory);
  VESK_NEW();

  /// Makes a vessel tree visible as tubes, coloured by the default scheme.
  void SetDefaultProperties(DataNode* node) override;

protected:
  ZQCoreObjectFactory();

  static void RegisterIOFactories();
  void CreateFileExtensionsMap();
};

} // namespace vesk
