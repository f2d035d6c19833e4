#include "platform/framework/PageLayout.h"

#include "platform/common/Error.h"

#include <algorithm>

namespace druv
{
namespace
{

using Area = PageLayout::Area;

constexpr char kEditorArea[] = "org.druve.ui.editors";

ViewLayout* FindView(Area& area, const std::string& viewId)
{
  const auto found = std::ranges::find(area.folder.views, viewId, &ViewLayout::id);
  return found == area.folder.views.end() ? nullptr : &*found;
}

/// The owner of the unsplit area that is the part, or holds it; null when there is none.
std::unique_ptr<Area>* FindPart(std::unique_ptr<Area>& area, const std::string& partId)
{
  if (!area->first)
    return area->id == partId || FindView(*area, partId) ? &area : nullptr;
  std::unique_ptr<Area>* found = FindPart(area->first, partId);
  return found ? found : FindPart(area->second, partId);
}

} // namespace

PageLayout::PageLayout() : m_Root(std::make_unique<Area>())
{
  m_Root->id = kEditorArea;
}

std::string PageLayout::GetEditorArea() const
{
  return kEditorArea;
}

void PageLayout::AddView(const std::string& viewId, bool closable, Relationship side, float ratio,
                         const std::string& referenceId)
{
  CreateFolder(viewId, side, ratio, referenceId).views.push_back({viewId, closable});
}

FolderLayout& PageLayout::CreateFolder(const std::string& folderId, Relationship side, float ratio,
                                       const std::string& referenceId)
{
  std::unique_ptr<Area>* reference = FindPart(m_Root, referenceId);
  if (!reference)
    VESK_THROW_FROM("PageLayout", "There is no part " << referenceId << " to put " << folderId << " beside.");

  auto split = std::make_unique<Area>();
  split->orientation = side == LEFT || side == RIGHT ? Qt::Horizontal : Qt::Vertical;
  split->ratio = ratio;
  split->first = std::move(*reference);
  split->second = std::make_unique<Area>();

  Area& added = *split->second;
  added.id = folderId;
  if (side == LEFT || side == TOP)
    std::swap(split->first, split->second);
  *reference = std::move(split);
  return added.folder;
}

ViewLayout& PageLayout::GetViewLayout(const std::string& viewId)
{
  std::unique_ptr<Area>* area = FindPart(m_Root, viewId);
  ViewLayout* view = area ? FindView(**area, viewId) : nullptr;
  if (!view)
    VESK_THROW_FROM("PageLayout", "There is no view " << viewId << ".");
  return *view;
}

} // namespace druv
