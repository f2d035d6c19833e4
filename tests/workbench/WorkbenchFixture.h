#pragma once

#include "apps/workbench/Host.h"
#include "platform/common/Files.h"
#include "platform/data/Image.h"
#include "platform/rendering/SliceNavigator.h"
#include "tests/gui/WorkbenchDriver.h"
#include "tests/support/Environment.h"

#include <gmock/gmock.h>

#include <QMessageBox>

class QAbstractButton;

namespace vesk::test
{

/// The whole program in a real window, and a user in front of it.
class WorkbenchFixture : public testing::Test
{
protected:
  /// Opens the files, clicks "Segmentation" on the welcome page, and plays the scenario.
  void Launch(Host::Files files, const std::function<void()>& scenario);

  std::filesystem::path Write(const Image& image, const std::string& name) const;

  Workspace& GetWorkspace() const { return m_Host->GetWorkspace(); }
  QWidget& View(const std::string& name) const;
  QveskStdMultiWidgetEditor& Editor() const;

  /// Throws when there is none of that name.
  DataNode& Node(const std::string& name) const;

  /// The data manager's rows, from the top.
  std::vector<std::string> ListedNodes() const;

  /// The segmentation view's texts; empty while it shows none.
  std::string Measures() const { return Note("measures"); }
  std::string ShownWarnings() const { return Note("warnings"); }

  /// The first number after that word in the measures.
  double Measure(const std::string& after) const;

  QAbstractButton& Button(const QString& text) const;
  void Click(const QString& buttonText) const;
  void SelectNode(const QString& name) const;
  void ChooseFromMenu(const QString& text) const;

  /// Goes to the axial slice of the first point, and drags through the points there.
  void DragInSlice(const std::vector<Point3D>& path, Qt::KeyboardModifiers modifiers = {}) const;
  static void Drag(QWidget& view, const std::vector<QPointF>& path, Qt::KeyboardModifiers modifiers = {});

  /// Each answers the next dialog that blocks, once that is up.
  void AnswerQuestion(QMessageBox::StandardButton answer);
  void AnswerFileDialog(const std::filesystem::path& path);

  /// Closes the message boxes that are open, and gives their texts.
  std::vector<std::string> TakeMessages() const;

  TemporaryDirectory m_Directory;
  ScopedVariable m_OptionDirectory{"VANTOR_OPTION_DIR", (m_Directory / "options").string()};
  druv::WorkbenchWindow* m_Window = nullptr;

private:
  std::string Note(const char* objectName) const;

  template <class TDialog>
  void WhenUp(std::function<void(TDialog&)> answer);

  Host* m_Host = nullptr;
  int m_UnansweredDialogs = 0;
};

} // namespace vesk::test
