#pragma once

#include "platform/framework/Advisors.h"

/// The application's wishes for its workbench: preferences, help, and a window that starts on the welcome page.
class QveskOkapiWorkbenchAdvisor : public druv::QtWorkbenchAdvisor
{
public:
  /// Skips what needs the preferences service or the started plug-in, where these are missing.
  void Initialize(druv::WorkbenchConfigurer& configurer) override;

  std::unique_ptr<druv::WorkbenchWindowAdvisor>
  CreateWorkbenchWindowAdvisor(druv::WorkbenchWindowConfigurer& configurer) override;

  std::string GetInitialWindowPerspectiveId() const override;
};
