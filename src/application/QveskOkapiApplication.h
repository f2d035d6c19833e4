#pragma once

#include "platform/framework/Plugin.h"

/// The desktop application: it runs the workbench.
class QveskOkapiApplication : public druv::IApplication
{
public:
  /// Returns when the workbench closes.
  int Start(const druv::BundleContext& context) override;
  void Stop() override {}
};
