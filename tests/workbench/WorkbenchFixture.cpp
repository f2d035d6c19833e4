#include "tests/workbench/WorkbenchFixture.h"

#include "apps/workbench/Launcher.h"
#include "platform/common/Numbers.h"
#include "platform/framework/PlatformUI.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/io/ImageFiles.h"
#include "platform/qt/QveskSliceView.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace vesk::test
{
namespace
{

template <class T>
T& Required(T* found, const std::string& what)
{
  if (!found)
    throw std::runtime_error("There is no " + what);
  return *found;
}

template <class T>
T& ChildWithText(const QObject& parent, const QString& text)
{
  const QList<T*> children = parent.findChildren<T*>();
  const auto found = std::ranges::find_if(children, [&](T* child) { return child->text().remove('&') == text; });
  return Required(found == children.end() ? nullptr : *found, text.toStdString());
}

} // namespace

void WorkbenchFixture::Launch(Host::Files files, const std::function<void()>& scenario)
{
  druv::PlatformUI::CreateDisplay();
  QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  RegisterLibraries();

  Host host(std::move(files));
  m_Host = &host;
  RunWorkbench(m_Directory / "workbench.ini", host.CreateExtensions(), [&](druv::WorkbenchWindow& window) {
    m_Window = &window;
    WelcomePage(window).Click("#bttnSegmentation");
    scenario();
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
    EXPECT_EQ(m_UnansweredDialogs, 0);
  });
}

std::filesystem::path WorkbenchFixture::Write(const Image& image, const std::string& name) const
{
  WriteImageFile(image, m_Directory / name);
  return m_Directory / name;
}

QWidget& WorkbenchFixture::View(const std::string& name) const
{
  return Required(m_Window->GetActivePage().FindView(kViews + name), name);
}

QveskStdMultiWidgetEditor& WorkbenchFixture::Editor() const
{
  return Required(m_Window->findChild<QveskStdMultiWidgetEditor*>(), "editor");
}

DataNode& WorkbenchFixture::Node(const std::string& name) const
{
  return Required(GetWorkspace().GetStorage().GetNamedNode(name), name);
}

std::vector<std::string> WorkbenchFixture::ListedNodes() const
{
  std::vector<std::string> names;
  for (QTreeWidgetItemIterator item(View("datamanager").findChild<QTreeWidget*>()); *item; ++item)
    names.push_back((*item)->text(0).toStdString());
  return names;
}

std::string WorkbenchFixture::Note(const char* objectName) const
{
  return View("segmentation").findChild<QLabel*>(objectName)->text().toStdString();
}

double WorkbenchFixture::Measure(const std::string& after) const
{
  const std::string measures = Measures();
  std::string_view rest = std::string_view(measures).substr(measures.find(after + ": ") + after.size() + 1);
  return ConsumeNumber<double>(rest).value();
}

QAbstractButton& WorkbenchFixture::Button(const QString& text) const
{
  return ChildWithText<QAbstractButton>(*m_Window, text);
}

void WorkbenchFixture::Click(const QString& buttonText) const
{
  QTest::mouseClick(&Button(buttonText), Qt::LeftButton);
  Settle();
}

void WorkbenchFixture::SelectNode(const QString& name) const
{
  auto* tree = View("datamanager").findChild<QTreeWidget*>();
  QTreeWidgetItem* item = &Required(tree->findItems(name, Qt::MatchRecursive).value(0), name.toStdString());
  tree->scrollToItem(item);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  Settle();
}

void WorkbenchFixture::ChooseFromMenu(const QString& text) const
{
  ChildWithText<QAction>(*m_Window, text).trigger();
  Settle();
}

void WorkbenchFixture::DragInSlice(const std::vector<Point3D>& path, Qt::KeyboardModifiers modifiers) const
{
  Editor().GetSliceNavigator()->SetPosition(path.front());
  QveskSliceView& view = *Editor().GetSliceView(ViewDirection::Axial);
  std::vector<QPointF> pixels;
  for (const Point3D& point : path)
  {
    const Point2D display = view.GetRenderer()->WorldToDisplay(point);
    pixels.emplace_back(std::floor(display[0]), std::floor(view.height() - display[1]));
  }
  Drag(view, pixels, modifiers);
}

void WorkbenchFixture::Drag(QWidget& view, const std::vector<QPointF>& path, Qt::KeyboardModifiers modifiers)
{
  const auto send = [&](QEvent::Type type, const QPointF& position, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, position, button, held, modifiers);
    QApplication::sendEvent(&view, &event);
  };
  send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
  for (const QPointF& position : std::span(path).subspan(1))
    send(QEvent::MouseMove, position, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
  Settle();
}

template <class TDialog>
void WorkbenchFixture::WhenUp(std::function<void(TDialog&)> answer)
{
  ++m_UnansweredDialogs;
  auto* watch = new QTimer(m_Window);
  QObject::connect(watch, &QTimer::timeout, [=, this] {
    if (auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget()))
    {
      watch->stop();
      --m_UnansweredDialogs;
      answer(*dialog);
    }
  });
  watch->start(1);
}

void WorkbenchFixture::AnswerQuestion(QMessageBox::StandardButton answer)
{
  WhenUp<QMessageBox>([=](QMessageBox& box) { box.button(answer)->click(); });
}

void WorkbenchFixture::AnswerFileDialog(const std::filesystem::path& path)
{
  WhenUp<QFileDialog>([=](QDialog& dialog) {
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path.c_str());
    dialog.accept();
  });
}

std::vector<std::string> WorkbenchFixture::TakeMessages() const
{
  std::vector<std::string> texts;
  for (QMessageBox* box : m_Window->findChildren<QMessageBox*>())
    if (box->isVisible())
    {
      texts.push_back(box->text().toStdString());
      box->accept();
    }
  return texts;
}

} // namespace vesk::test
