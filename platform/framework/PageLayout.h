#pragma once

#include "platform/framework/Object.h"

#include <Qt>
#include <list>
#include <memory>
#include <string>

namespace druv
{

/// How one view is shown in one perspective.
struct ViewLayout
{
  std::string id;
  bool closable = true;
};

/// Views that share one place, as tabs.
struct FolderLayout
{
  std::list<ViewLayout> views;

  void AddView(const std::string& viewId) { views.push_back({viewId}); }
};

/// Lays out a perspective by splitting, again and again, the space of a part that is already there: the editor area, a
/// view or a folder. Naming a part that is not there throws `itk::ExceptionObject`.
class IPageLayout
{
public:
  enum Relationship
  {
    LEFT,
    RIGHT,
    TOP,
    BOTTOM
  };

  /// The id of the part that is there at first.
  virtual std::string GetEditorArea() const = 0;

  /// `ratio` is the share of the left or upper side of the split, whether that is the new part or the old one. No part
  /// gets less than its minimum size.
  virtual void AddView(const std::string& viewId, bool closable, Relationship side, float ratio,
                       const std::string& referenceId) = 0;
  virtual FolderLayout& CreateFolder(const std::string& folderId, Relationship side, float ratio,
                                     const std::string& referenceId) = 0;

  virtual ViewLayout& GetViewLayout(const std::string& viewId) = 0;

protected:
  ~IPageLayout() = default;
};

class IPerspectiveFactory : public Object
{
public:
  /// Called when a window first shows the perspective.
  virtual void CreateInitialLayout(IPageLayout& layout) = 0;
};

/// The layout as a tree of splits.
class PageLayout final : public IPageLayout
{
public:
  /// A rectangle of the page: split in two if it has halves, and otherwise a folder or the editor area.
  struct Area
  {
    std::string id;
    FolderLayout folder;

    Qt::Orientation orientation = Qt::Horizontal;
    double ratio = 0;
    std::unique_ptr<Area> first, second;
  };

  PageLayout();

  Area& GetRoot() { return *m_Root; }

  std::string GetEditorArea() const override;
  void AddView(const std::string& viewId, bool closable, Relationship side, float ratio,
               const std::string& referenceId) override;
  FolderLayout& CreateFolder(const std::string& folderId, Relationship side, float ratio,
                             const std::string& referenceId) override;
  ViewLayout& GetViewLayout(const std::string& viewId) override;

private:
  std::unique_ptr<Area> m_Root;
};

} // namespace druv
