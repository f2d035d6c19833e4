#include "apps/workbench/PerspectiveSwitcherView.h"

#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace vesk
{

PerspectiveSwitcherView::PerspectiveSwitcherView(druv::WorkbenchWindow& window)
{
  druv::WorkbenchPage* page = &window.GetActivePage();
  const auto offered = window.GetOfferedPerspectives();

  auto* list = new QComboBox;
  for (const druv::PerspectiveDescriptor* perspective : offered)
    list->addItem(perspective->name, QString::fromStdString(perspective->id));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->addWidget(list, 0, Qt::AlignTop);

  connect(list, qOverload<int>(&QComboBox::activated), page, [=](int index) { page->SetPerspective(*offered[index]); });
  connect(page, &druv::WorkbenchPage::PerspectiveChanged, list,
          [=] { list->setCurrentIndex(list->findData(QString::fromStdString(page->GetPerspective()->id))); });
}

} // namespace vesk
