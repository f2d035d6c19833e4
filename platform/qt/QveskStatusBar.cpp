#include "platform/qt/QveskStatusBar.h"

#include "platform/pipeline/ProgressBar.h"
#include "platform/pipeline/StatusBar.h"

#include <QProgressBar>

namespace
{

constexpr QSize kProgressPixels{180, 14};

} // namespace

QveskStatusBar::QveskStatusBar(QWidget* parent) : QStatusBar(parent), m_Progress(new QProgressBar)
{
  // Work on the GUI thread leaves no time for a new layout, so the bar keeps its place while it is hidden.
  QSizePolicy policy = m_Progress->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  m_Progress->setSizePolicy(policy);
  m_Progress->setFixedSize(kProgressPixels);
  addPermanentWidget(m_Progress);
  m_Progress->hide();
  setSizeGripEnabled(false);

  vesk::StatusBar::GetInstance()->TextChanged.AddListener(this, &QveskStatusBar::ShowText);
  vesk::ProgressBar::GetInstance()->ProgressChanged.AddListener(this, &QveskStatusBar::ShowProgress);
}

QveskStatusBar::~QveskStatusBar()
{
  vesk::StatusBar::GetInstance()->TextChanged.RemoveListeners(this);
  vesk::ProgressBar::GetInstance()->ProgressChanged.RemoveListeners(this);
}

void QveskStatusBar::ShowText(const std::string& text)
{
  showMessage(QString::fromStdString(text));
}

void QveskStatusBar::ShowProgress(unsigned done, unsigned total)
{
  m_Progress->setVisible(done < total);
  m_Progress->setRange(0, static_cast<int>(total));
  m_Progress->setValue(static_cast<int>(done));
}
