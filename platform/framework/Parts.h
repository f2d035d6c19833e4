#pragma once

// The things that fill a workbench page, apart from the views, which are plain widgets.

#include "platform/framework/Object.h"

#include <QString>
#include <memory>
#include <optional>

class QWidget;

namespace druv
{

class Workbench;
class WorkbenchPage;
class WorkbenchWindow;

/// What an editor shows.
class IEditorInput : public Object
{
public:
  using Pointer = std::shared_ptr<const IEditorInput>;

  /// For the editor's tab.
  virtual QString GetName() const = 0;

  /// Equal inputs share one editor.
  virtual bool Equals(const IEditorInput& other) const = 0;
};

/// Where an intro lives. Page, window and workbench all outlive the intro.
class IntroSite
{
public:
  explicit IntroSite(WorkbenchWindow& window) : m_Window(&window) {}

  WorkbenchWindow& GetWorkbenchWindow() const { return *m_Window; }
  WorkbenchPage& GetPage() const;
  Workbench& GetWorkbench() const;

private:
  WorkbenchWindow* m_Window;
};

/// The page that greets the user. It is destroyed when the user closes it, or the workbench.
class IIntroPart : public Object
{
public:
  /// Called before `CreatePartControl`.
  virtual void Init(const IntroSite& site) = 0;

  /// Null before `Init`.
  virtual const IntroSite* GetIntroSite() const = 0;

  /// For its tab.
  virtual QString GetPartName() const = 0;

  /// Fills `parent`, which is empty and belongs to the page.
  virtual void CreatePartControl(QWidget* parent) = 0;
};

class IntroPart : public IIntroPart
{
public:
  void Init(const IntroSite& site) override { m_Site = site; }
  const IntroSite* GetIntroSite() const override { return m_Site ? &*m_Site : nullptr; }
  QString GetPartName() const override { return "Welcome"; }

private:
  std::optional<IntroSite> m_Site;
};

class QtIntroPart : public IntroPart
{
public:
  void CreatePartControl(QWidget* parent) final { CreateQtPartControl(parent); }

  virtual void CreateQtPartControl(QWidget* parent) = 0;
};

} // namespace druv
