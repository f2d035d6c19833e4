#pragma once

#include "platform/framework/Parts.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace druv
{

class IPerspectiveFactory;

/// A named arrangement of views around the editor area.
struct PerspectiveDescriptor
{
  std::string id;
  QString name;
  std::function<std::unique_ptr<IPerspectiveFactory>()> createFactory;
};

class PerspectiveRegistry
{
public:
  /// Descriptors that were found earlier become invalid, so all are added before a workbench runs.
  void Add(PerspectiveDescriptor perspective) { m_Perspectives.push_back(std::move(perspective)); }

  /// In the order in which they were added.
  const std::vector<PerspectiveDescriptor>& GetPerspectives() const { return m_Perspectives; }

  /// Null for an unknown id.
  const PerspectiveDescriptor* FindPerspectiveWithId(std::string_view id) const
  {
    const auto found = std::ranges::find(m_Perspectives, id, &PerspectiveDescriptor::id);
    return found == m_Perspectives.end() ? nullptr : &*found;
  }

private:
  std::vector<PerspectiveDescriptor> m_Perspectives;
};

struct ViewDescriptor
{
  QString name;

  /// Called once for each window; the page owns the result. Empty for a view that is known but not installed.
  std::function<QWidget*(WorkbenchWindow&)> create;
};

/// The page owns the result.
using EditorFactory = std::function<QWidget*(const IEditorInput&)>;

/// Everything that the plug-in and the program around it contribute to the workbench.
struct Extensions
{
  PerspectiveRegistry perspectives;
  std::map<std::string, ViewDescriptor> views;  ///< by id
  std::map<std::string, EditorFactory> editors; ///< by id

  /// Empty when there is no intro.
  std::function<std::unique_ptr<IIntroPart>()> createIntro;

  /// If set, called for each window once it is on show, with its advisor's menus, its perspective and its intro.
  std::function<void(WorkbenchWindow&)> windowOpened;
};

} // namespace druv
