#pragma once

// An application shapes its workbench through advisors, which set their wishes on configurers.

#include "platform/framework/Object.h"

#include <memory>
#include <string>

namespace druv
{

class WorkbenchWindow;

/// Pixels.
struct Point
{
  int x = 0;
  int y = 0;
};

struct WorkbenchConfigurer
{
  /// Otherwise the workbench runs on without a window, until `Workbench::Close`.
  bool exitOnLastWindowClose = false;
};

struct WorkbenchWindowConfigurer
{
  Point initialSize{800, 600};

  /// A tool bar with the perspectives, beside their menu.
  bool showPerspectiveBar = true;
};

class WorkbenchWindowAdvisor : public Object
{
public:
  /// The configurer outlives the advisor.
  explicit WorkbenchWindowAdvisor(const WorkbenchWindowConfigurer& configurer) : m_Configurer(configurer) {}

  /// Gives the window its title, menus and bars. It has a page, but no perspective yet, and is not on show.
  virtual void PostWindowCreate(WorkbenchWindow& window) = 0;

protected:
  const WorkbenchWindowConfigurer& GetWindowConfigurer() const { return m_Configurer; }

private:
  const WorkbenchWindowConfigurer& m_Configurer;
};

class WorkbenchAdvisor : public Object
{
public:
  /// Called once, before any window is made.
  virtual void Initialize(WorkbenchConfigurer& configurer) = 0;

  virtual std::unique_ptr<WorkbenchWindowAdvisor>
  CreateWorkbenchWindowAdvisor(WorkbenchWindowConfigurer& configurer) = 0;

  virtual std::string GetInitialWindowPerspectiveId() const = 0;
};

class QtWorkbenchAdvisor : public WorkbenchAdvisor
{
public:
  /// Gives the display, if there is one, the workbench's look: dark, so that nothing outshines a scan.
  void Initialize(WorkbenchConfigurer& configurer) override;
};

} // namespace druv
