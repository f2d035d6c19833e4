#include "platform/qt/QveskToolGUI.h"

#include <QCoreApplication>

QveskToolGUI* QveskToolGUI::CreateFor(vesk::Tool* tool, QWidget& parent)
{
  if (!tool)
    return nullptr;

  const std::string name = std::string("Qvesk") + tool->GetNameOfClass() + "GUI";
  const std::vector<Pointer> panels = vesk::CreateAll<QveskToolGUI>(name.c_str());
  if (panels.empty())
    return nullptr;

  QveskToolGUI* panel = panels.front();
  panel->setParent(&parent);
  panel->SetTool(tool);
  return panel;
}

QveskToolGUI::~QveskToolGUI()
{
  StopListening();
}

void QveskToolGUI::SetTool(vesk::Tool* tool)
{
  StopListening();
  m_Tool = tool;
  if (m_Tool)
    m_Tool->GUIProcessEventsMessage.AddListener(this, [] { QCoreApplication::processEvents(); });
  emit NewToolAssociated(tool);
}

void QveskToolGUI::UnRegister() const noexcept
{
  if (--m_ReferenceCount <= 0 && !parent())
    delete this;
}

void QveskToolGUI::StopListening()
{
  if (m_Tool)
    m_Tool->GUIProcessEventsMessage.RemoveListeners(this);
}
