#pragma once

#include <QStatusBar>

class QProgressBar;

/// Shows the toolkit's status line and the progress of its work.
class QveskStatusBar : public QStatusBar
{
public:
  explicit QveskStatusBar(QWidget* parent = nullptr);
  ~QveskStatusBar() override;

private:
  void ShowText(const std::string& text);
  void ShowProgress(unsigned done, unsigned total);

  QProgressBar* m_Progress;
};
