#include "platform/framework/WorkbenchPage.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchWindow.h"

#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace druv
{
namespace
{

constexpr int kSashPixels = 3;
constexpr int kCloseButtonPixels = 16;

/// Tabs as slim headings, since a column of the page holds up to five of them.
constexpr char kTabStyle[] = R"(
  QTabBar { background: palette(base); qproperty-drawBase: 0; }
  QTabBar::tab { padding: 3px 10px; color: #9aa0a8; background: palette(base); }
  QTabBar::tab:selected { color: palette(window-text); background: palette(window); })";

QTabWidget* CreateTabs(QWidget* parent)
{
  auto* tabs = new QTabWidget(parent);
  tabs->setDocumentMode(true);
  tabs->tabBar()->setExpanding(false);
  tabs->tabBar()->setStyleSheet(kTabStyle);
  return tabs;
}

/// The style's own cross is black, whatever the palette.
QToolButton* CreateCloseButton(QTabWidget& tabs, QWidget* content)
{
  auto* button = new QToolButton;
  button->setText("×");
  button->setToolTip("Close");
  button->setAutoRaise(true);
  button->setFixedSize(kCloseButtonPixels, kCloseButtonPixels);
  QObject::connect(button, &QToolButton::clicked, &tabs,
                   [&tabs, content] { Q_EMIT tabs.tabCloseRequested(tabs.indexOf(content)); });
  return button;
}

void AddTab(QTabWidget& tabs, QWidget* content, const QString& name, bool closable)
{
  const int index = tabs.addTab(content, name);
  if (closable)
    tabs.tabBar()->setTabButton(index, QTabBar::RightSide, CreateCloseButton(tabs, content));
}

QWidget* CreateNotice(const QString& text)
{
  auto* notice = new QLabel(text);
  notice->setAlignment(Qt::AlignCenter);
  notice->setEnabled(false);
  notice->setMargin(4);
  return notice;
}

/// False, with a record in the log, when `step` threw.
bool Attempt(const std::string& what, const std::function<void()>& step)
{
  try
  {
    step();
    return true;
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "Cannot open " << what << ": " << vesk::MessageOf(error);
    return false;
  }
}

} // namespace

WorkbenchPage::WorkbenchPage(WorkbenchWindow& window)
  : QWidget(&window), m_Window(window), m_EditorArea(CreateTabs(this))
{
  (new QVBoxLayout(this))->setContentsMargins(0, 0, 0, 0);
  connect(m_EditorArea, &QTabWidget::tabCloseRequested, this, &WorkbenchPage::CloseIntro);
}

WorkbenchPage::~WorkbenchPage()
{
  // Views serve the editors, so they go first.
  for (const auto& [id, view] : m_Views)
    delete view;
}

const Extensions& WorkbenchPage::GetExtensions() const
{
  return m_Window.GetWorkbench().GetExtensions();
}

void WorkbenchPage::SetPerspective(const PerspectiveDescriptor& perspective)
{
  if (&perspective == m_Perspective)
    return;

  const auto createLayout = [&] {
    PageLayout layout;
    perspective.createFactory()->CreateInitialLayout(layout);
    m_Layouts.emplace(perspective.id, std::move(layout));
  };
  if (!m_Layouts.contains(perspective.id) && !Attempt(perspective.id, createLayout))
    return;

  m_Perspective = &perspective;
  Arrange(m_Layouts.at(perspective.id));
  Q_EMIT PerspectiveChanged();
}

// The parts never leave the window on their way: an OpenGL widget that did would lose its context.
void WorkbenchPage::Arrange(PageLayout& pageLayout)
{
  for (const auto& [id, view] : m_Views)
    view->setParent(this);
  m_EditorArea->setParent(this);
  if (m_Arrangement)
  {
    m_Arrangement->hide();
    m_Arrangement->deleteLater();
  }

  m_Arrangement = new QWidget(this);
  auto* frame = new QVBoxLayout(m_Arrangement);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(CreateAreaWidget(pageLayout, pageLayout.GetRoot()));
  layout()->addWidget(m_Arrangement);
  m_EditorArea->show();
  m_Arrangement->show();
}

QWidget* WorkbenchPage::CreateAreaWidget(PageLayout& layout, PageLayout::Area& area)
{
  if (area.first)
    return CreateSplitter(layout, area);
  return area.id == layout.GetEditorArea() ? m_EditorArea : CreateFolderWidget(area.folder);
}

QWidget* WorkbenchPage::CreateSplitter(PageLayout& layout, PageLayout::Area& area)
{
  auto* splitter = new QSplitter(area.orientation, m_Arrangement);
  splitter->setHandleWidth(kSashPixels);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(CreateAreaWidget(layout, *area.first));
  splitter->addWidget(CreateAreaWidget(layout, *area.second));

  // The sizes are weights, as long as none is below a minimum size.
  constexpr int kWhole = 100'000;
  const int first = static_cast<int>(area.ratio * kWhole);
  splitter->setSizes({first, kWhole - first});

  connect(splitter, &QSplitter::splitterMoved, this, [splitter, &area] {
    const QList<int> sizes = splitter->sizes();
    area.ratio = static_cast<double>(sizes[0]) / (sizes[0] + sizes[1]);
  });
  return splitter;
}

QWidget* WorkbenchPage::CreateFolderWidget(FolderLayout& folder)
{
  QTabWidget* tabs = CreateTabs(m_Arrangement);
  for (const ViewLayout& view : folder.views)
    AddTab(*tabs, GetOrCreateView(view.id), GetViewName(view.id), view.closable);
  if (folder.views.empty())
    tabs->hide();

  connect(tabs, &QTabWidget::tabCloseRequested, this, [this, &folder](int index) {
    folder.views.erase(std::next(folder.views.begin(), index));
    Arrange(m_Layouts.at(m_Perspective->id));
  });
  return tabs;
}

QWidget* WorkbenchPage::GetOrCreateView(const std::string& viewId)
{
  QWidget*& view = m_Views[viewId];
  if (view)
    return view;

  const auto descriptor = GetExtensions().views.find(viewId);
  if (descriptor == GetExtensions().views.end() || !descriptor->second.create)
    view = CreateNotice("This view is not installed.");
  else if (!Attempt(viewId, [&] { view = descriptor->second.create(m_Window); }))
    view = CreateNotice("This view could not be opened.");
  return view;
}

QString WorkbenchPage::GetViewName(const std::string& viewId) const
{
  const auto descriptor = GetExtensions().views.find(viewId);
  return descriptor == GetExtensions().views.end() ? QString::fromStdString(viewId) : descriptor->second.name;
}

QWidget* WorkbenchPage::FindView(const std::string& viewId) const
{
  const auto found = m_Views.find(viewId);
  return found != m_Views.end() && m_Arrangement->isAncestorOf(found->second) ? found->second : nullptr;
}

void WorkbenchPage::ActivateView(const std::string& viewId)
{
  QWidget* view = FindView(viewId);
  if (!view)
    return;
  for (QTabWidget* folder : m_Arrangement->findChildren<QTabWidget*>())
    if (folder->indexOf(view) >= 0)
      folder->setCurrentWidget(view);
  view->setFocus();
}

QWidget* WorkbenchPage::OpenEditor(const IEditorInput::Pointer& input, const std::string& editorId)
{
  const auto open = std::ranges::find_if(
    m_Editors, [&](const Editor& editor) { return editor.id == editorId && editor.input->Equals(*input); });
  QWidget* widget = open == m_Editors.end() ? nullptr : open->widget;

  const auto create = [&] {
    const auto factory = GetExtensions().editors.find(editorId);
    if (factory == GetExtensions().editors.end())
      VESK_THROW_FROM("WorkbenchPage", "This editor is not installed.");
    widget = factory->second(*input);
    m_Editors.push_back({editorId, input, widget});
    AddTab(*m_EditorArea, widget, input->GetName(), /*closable=*/false);
  };
  if (widget || Attempt(editorId, create))
    m_EditorArea->setCurrentWidget(widget);
  return widget;
}

QWidget* WorkbenchPage::FindEditor(const std::string& editorId) const
{
  const auto found = std::ranges::find(m_Editors, editorId, &Editor::id);
  return found == m_Editors.end() ? nullptr : found->widget;
}

void WorkbenchPage::ShowIntro()
{
  const auto create = [this] {
    auto widget = std::make_unique<QWidget>();
    std::unique_ptr<IIntroPart> intro = GetExtensions().createIntro();
    intro->Init(IntroSite(m_Window));
    intro->CreatePartControl(widget.get());

    m_Intro = std::move(intro);
    m_IntroWidget = widget.release();
    AddTab(*m_EditorArea, m_IntroWidget, m_Intro->GetPartName(), /*closable=*/true);
  };
  if (m_Intro || (GetExtensions().createIntro && Attempt("the intro", create)))
    m_EditorArea->setCurrentWidget(m_IntroWidget);
}

void WorkbenchPage::CloseIntro()
{
  m_Intro.reset();
  delete std::exchange(m_IntroWidget, nullptr);
}

} // namespace druv
