#pragma once

#include "platform/framework/Extensions.h"
#include "platform/framework/PageLayout.h"

#include <QWidget>

class QTabWidget;

namespace druv
{

/// The inside of a window: the editor area, whose tabs are the intro and the editors, and around it the views of the
/// current perspective. A view is made when it is first shown, and then moves from one perspective to the next.
///
/// Nothing here throws: a contribution that fails is logged, and the page stays as it was.
class WorkbenchPage : public QWidget
{
  Q_OBJECT

public:
  explicit WorkbenchPage(WorkbenchWindow& window);
  ~WorkbenchPage() override;

  /// Null until one is set.
  const PerspectiveDescriptor* GetPerspective() const { return m_Perspective; }

  /// A perspective comes back as the user left it.
  void SetPerspective(const PerspectiveDescriptor& perspective);

  /// Brings the editor of that id and input to the front, and makes it first if need be. Null when that fails.
  QWidget* OpenEditor(const IEditorInput::Pointer& input, const std::string& editorId);

  /// Null when no editor of that id is open.
  QWidget* FindEditor(const std::string& editorId) const;

  /// Null unless the view is part of the current perspective.
  QWidget* FindView(const std::string& viewId) const;

  /// Brings a view of the current perspective to the front of its folder.
  void ActivateView(const std::string& viewId);

  /// Brings the intro to the front, and makes it first if need be.
  void ShowIntro();
  void CloseIntro();
  bool HasIntro() const { return m_Intro != nullptr; }

Q_SIGNALS:
  void PerspectiveChanged();

private:
  struct Editor
  {
    std::string id;
    IEditorInput::Pointer input;
    QWidget* widget;
  };

  const Extensions& GetExtensions() const;

  void Arrange(PageLayout& layout);
  QWidget* CreateAreaWidget(PageLayout& layout, PageLayout::Area& area);
  QWidget* CreateSplitter(PageLayout& layout, PageLayout::Area& area);
  QWidget* CreateFolderWidget(FolderLayout& folder);
  QWidget* GetOrCreateView(const std::string& viewId);
  QString GetViewName(const std::string& viewId) const;

  WorkbenchWindow& m_Window;
  const PerspectiveDescriptor* m_Perspective = nullptr;
  std::map<std::string, PageLayout> m_Layouts; ///< by perspective id
  std::map<std::string, QWidget*> m_Views;     ///< by view id
  std::vector<Editor> m_Editors;

  QTabWidget* m_EditorArea;
  QWidget* m_Arrangement = nullptr; ///< the splitters and folders of the current perspective

  std::unique_ptr<IIntroPart> m_Intro;
  QWidget* m_IntroWidget = nullptr;
};

} // namespace druv
